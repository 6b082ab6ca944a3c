#include "sheets/conflict_dlg.h"

#include <commctrl.h>

#include <string>

#include "platform/unique.h"
#include "resources/resource_lookup.h"

namespace qelt {
namespace {

constexpr UINT kIdsWarningCaption = 3801;
constexpr UINT kIdsOk = 2210;
constexpr UINT kIdsCancel = 2211;
constexpr UINT kIdsConflictFormat = 9200;
constexpr UINT kColumnTitles[] = {9201, 9202, 9203};
constexpr int kColumnPercent[] = {40, 30, 30};
constexpr int kConflictBitmap = 294;

// Lives in RunConflictDialog's frame for the whole modal run. The rows are borrowed from the
// caller; the picture is owned here, so the bitmap is released after the dialog has closed and no
// longer draws it.
struct ConflictDialog {
    HMODULE dialogModule;
    HMODULE stringModule;
    int changeKind;
    const std::vector<ConflictRow>* rows;
    UniqueGdi<HBITMAP> picture;
};

// The format string comes from an outside module: its first "%s" is replaced as text, never
// used as a printf format.
std::wstring FillFirstPlaceholder(std::wstring format, const std::wstring& value) {
    // With the value "Duplex", "Change %s: %s" becomes "Change Duplex: %s"; a text without a
    // placeholder comes back unchanged.
    size_t at = format.find(L"%s");
    if (at == std::wstring::npos)
        return format;
    return format.replace(at, 2, value);
}

void AddColumns(HWND list, HMODULE strings) {
    RECT client = {};
    GetClientRect(list, &client);
    // Four pixels stay free, and the division rounds down, so the columns never exceed the client
    // width: 404 pixels give 400, split into 160, 120 and 120.
    int width = client.right - client.left - 4;
    for (int i = 0; i < 3; ++i) {
        std::wstring title = LoadLanguageText(strings, kColumnTitles[i]);
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = title.data();
        column.cx = width * kColumnPercent[i] / 100;
        column.iSubItem = i;
        SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
}

void AddRows(HWND list, const std::vector<ConflictRow>& rows) {
    int index = 0;
    for (const ConflictRow& row : rows) {
        const std::wstring* texts[] = {&row.name, &row.current, &row.proposed};
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = index;
        item.pszText = const_cast<wchar_t*>(texts[0]->c_str());
        // The list reports where it put the row; the other two cells use that position, not the
        // requested one, which may differ in a sorting list.
        int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        for (int column = 1; column < 3; ++column) {
            LVITEMW sub = {};
            sub.iSubItem = column;
            sub.pszText = const_cast<wchar_t*>(texts[column]->c_str());
            SendMessageW(list, LVM_SETITEMTEXTW, at, reinterpret_cast<LPARAM>(&sub));
        }
        ++index;
    }
}

void OnInitDialog(HWND dialog, ConflictDialog* d) {
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(d));
    SetWindowTextW(dialog, LoadLanguageText(d->stringModule, kIdsWarningCaption).c_str());
    SetDlgItemTextW(dialog, IDOK, LoadLanguageText(d->stringModule, kIdsOk).c_str());
    SetDlgItemTextW(dialog, IDCANCEL, LoadLanguageText(d->stringModule, kIdsCancel).c_str());
    std::wstring kindName = LoadLanguageText(d->stringModule, static_cast<UINT>(ChangeKindNameId(d->changeKind)));
    std::wstring text = FillFirstPlaceholder(LoadLanguageText(d->stringModule, kIdsConflictFormat), kindName);
    SetDlgItemTextW(dialog, kConflictText, text.c_str());
    d->picture.reset(static_cast<HBITMAP>(
        LoadImageW(d->dialogModule, MAKEINTRESOURCEW(kConflictBitmap), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
    if (d->picture)
        SendDlgItemMessageW(dialog, kConflictPicture, STM_SETIMAGE, IMAGE_BITMAP,
                            reinterpret_cast<LPARAM>(d->picture.get()));
    HWND list = GetDlgItem(dialog, kConflictList);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    AddColumns(list, d->stringModule);
    AddRows(list, *d->rows);
}

INT_PTR CALLBACK ConflictDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog(dialog, reinterpret_cast<ConflictDialog*>(lParam));
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

INT_PTR RunConflictDialog(HWND owner,
                          HMODULE dialogModule,
                          HMODULE stringModule,
                          int changeKind,
                          const std::vector<ConflictRow>& rows) {
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&init);
    ConflictDialog d{dialogModule, stringModule, changeKind, &rows, {}};
    INT_PTR result =
        DialogFromModule(dialogModule, kConflictDialogId, owner, ConflictDlgProc, reinterpret_cast<LPARAM>(&d));
    // Everything but IDOK counts as a refusal, including the values a dialog that could not be
    // created returns.
    return result == IDOK ? IDOK : IDCANCEL;
}

}  // namespace qelt
