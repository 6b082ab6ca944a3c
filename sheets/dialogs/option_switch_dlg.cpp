// Dialog 3500: one switch of the record (wOption3500) with its picture; Cancel puts it back.
#include "controls/bitmap_control.h"
#include "resources/resource_lookup.h"
#include "sheets/dialogs/device_dialogs.h"
#include "sheets/page_frame.h"

namespace qelt {
namespace {

constexpr UINT kTitleString = 2019;
constexpr int kSwitchBitmap = 392;
constexpr LabelEntry kLabels[] = {{kSwitchBox, 12440}, {IDOK, 12430}, {IDCANCEL, 12431}};

struct SwitchDialog {
    SheetContext* context;
    int16_t before;
};

INT_PTR CALLBACK OptionSwitchDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* d = reinterpret_cast<SwitchDialog*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        StartSheetDialog(dialog, *d->context, kTitleString, kLabels, ARRAYSIZE(kLabels));
        SendDlgItemMessageW(dialog, kSwitchPicture, kBmpSetPicture, reinterpret_cast<WPARAM>(d->context->dialogModule),
                            kSwitchBitmap);
        CheckDlgButton(dialog, kSwitchBox, d->before ? BST_CHECKED : BST_UNCHECKED);
        EnableWindow(GetDlgItem(dialog, kSwitchBox), d->context->canEdit != 0);
        return TRUE;
    }
    auto* d = reinterpret_cast<SwitchDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!d || message != WM_COMMAND)
        return FALSE;
    PrivateSettings& p = d->context->currentRecord->priv;
    switch (LOWORD(wParam)) {
    case kSwitchBox:
        p.wOption3500 = IsDlgButtonChecked(dialog, kSwitchBox) == BST_CHECKED ? 1 : 0;
        return TRUE;
    case IDOK:
        EndDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL:
        p.wOption3500 = d->before;
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

INT_PTR RunOptionSwitchDialog(HWND owner, SheetContext* c) {
    if (!c || !c->currentRecord)
        return IDCANCEL;
    SwitchDialog d{c, c->currentRecord->priv.wOption3500};
    const INT_PTR result =
        DialogFromModule(c->dialogModule, kSwitchDialogId, owner, OptionSwitchDlgProc, reinterpret_cast<LPARAM>(&d));
    return result == IDOK ? IDOK : IDCANCEL;
}

}  // namespace qelt
