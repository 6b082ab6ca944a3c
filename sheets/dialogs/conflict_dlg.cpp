#include "sheets/dialogs/conflict_dlg.h"

#include <commctrl.h>

#include <memory>
#include <string>

#include "platform/unique.h"
#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"

namespace qelt {
namespace {

constexpr UINT kIdsConflictFormat = 9200;
constexpr UINT kColumnTitles[] = {9201, 9202, 9203};
constexpr int kColumnPercent[] = {40, 30, 30};
constexpr int kConflictBitmap = 294;

// What the opener passes.
struct ConflictRequest {
    UINT changeNameId;
    const std::vector<ConflictRow>* rows;
};

struct ConflictState : DialogState {
    UniqueGdi<HBITMAP> picture;
};

const ControlRow kControls[] = {
    {kConflictPicture},
    {kConflictText},
    {kConflictListLabel, 9217},
    {kConflictList},
    {IDOK, 2210},
    {IDCANCEL, 2211},
};

// The format string comes from an outside module: its first "%s" is replaced as text, never
// used as a printf format.
std::wstring FillFirstPlaceholder(std::wstring format, const std::wstring& value) {
    size_t at = format.find(L"%s");
    if (at == std::wstring::npos)
        return format;
    return format.replace(at, 2, value);
}

void AddColumns(HWND list, HMODULE strings) {
    RECT client = {};
    GetClientRect(list, &client);
    int width = client.right - client.left - 4;
    for (int i = 0; i < 3; ++i) {
        std::wstring title = StringText(strings, kColumnTitles[i]);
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

std::unique_ptr<DialogState> NewState(Dialog&) {
    return std::make_unique<ConflictState>();
}

// The picture is drawn for 96 DPI; on other screens it is scaled as the dialog units are.
HBITMAP ScaledPicture(HMODULE module, int id, HWND dialog) {
    HBITMAP picture = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    HDC dc = GetDC(dialog);
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc)
        ReleaseDC(dialog, dc);
    BITMAP info = {};
    if (!picture || dpi == 96 || !GetObjectW(picture, sizeof info, &info))
        return picture;
    return static_cast<HBITMAP>(CopyImage(picture, IMAGE_BITMAP, MulDiv(info.bmWidth, dpi, 96),
                                          MulDiv(info.bmHeight, dpi, 96), LR_COPYDELETEORG));
}

void Init(Dialog& d) {
    const auto& request = *static_cast<const ConflictRequest*>(d.param);
    const std::wstring text =
        FillFirstPlaceholder(StringText(d.strings, kIdsConflictFormat), StringText(d.strings, request.changeNameId));
    SetDlgItemTextW(d.window, kConflictText, text.c_str());
    auto& picture = d.State<ConflictState>().picture;
    picture.reset(ScaledPicture(d.dialogs, kConflictBitmap, d.window));
    if (picture)
        SendDlgItemMessageW(d.window, kConflictPicture, STM_SETIMAGE, IMAGE_BITMAP,
                            reinterpret_cast<LPARAM>(picture.get()));
    HWND list = GetDlgItem(d.window, kConflictList);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    AddColumns(list, d.strings);
    AddRows(list, *request.rows);
}

const DialogDescription kConflictDialog = {
    .kind = DialogKind::kModal,
    .templateId = kConflictDialogId,
    .title = kWarningCaptionString,
    .controls = kControls,
    .newState = NewState,
    .init = Init,
};

}  // namespace

INT_PTR CALLBACK ConflictDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FrameMessage(dialog, message, wParam, lParam, kConflictDialog);
}

INT_PTR RunConflictDialog(HWND owner,
                          HMODULE dialogModule,
                          HMODULE stringModule,
                          UINT changeNameId,
                          const std::vector<ConflictRow>& rows) {
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&init);
    ConflictRequest request{changeNameId, &rows};
    DialogOpen open;
    open.strings = stringModule;
    open.dialogs = dialogModule;
    open.param = &request;
    return RunFrameDialog(owner, kConflictDialog, ConflictDlgProc, open);
}

}  // namespace qelt
