// Dialog 3500: one switch of the record (wOption3500) with its picture; Cancel puts it back.
#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"
#include "sheets/dialogs/device_dialogs.h"

namespace qelt {
namespace {

constexpr UINT kTitleString = 2019;
constexpr int kSwitchBitmap = 392;

// The switch box is tied to its record field by the binding in its row, and the description below
// names no command handler.
const ControlRow kControls[] = {
    {kSwitchBox, 12440, 0, true, BitOf(QELT_FIELD(priv.wOption3500), 1)},
    {IDOK, 12430},
    {IDCANCEL, 12431},
};

void Init(Dialog& d) {
    SetPicture(d.window, kSwitchPicture, d.dialogs, kSwitchBitmap);
}

const DialogDescription kSwitchDialog = {
    .kind = DialogKind::kModal,
    .templateId = kSwitchDialogId,
    .title = kTitleString,
    .controls = kControls,
    .init = Init,
};

INT_PTR CALLBACK OptionSwitchDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FrameMessage(dialog, message, wParam, lParam, kSwitchDialog);
}

}  // namespace

// Without a context or a current record this returns IDCANCEL before any window is made, so the
// caller sees the same result as when the user cancels.
INT_PTR RunOptionSwitchDialog(HWND owner, SheetContext* c) {
    if (!c || !c->currentRecord)
        return IDCANCEL;
    return RunFrameDialog(owner, kSwitchDialog, OptionSwitchDlgProc, {.context = c});
}

}  // namespace qelt
