/*
 * Asks for the name under which a driver setting is saved. The caller's request travels through
 * the frame as d.param; Accept trims and checks the typed name, and only a name without a refusal
 * reaches the record and the request. The check box is tied to its bit of DriverSetting_Pinfof by
 * the control table alone.
 */
#include "sheets/dialogs/setting_name_dlg.h"

#include <cwchar>
#include <iterator>

#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"
#include "sheets/dialogs/setting_name_values.h"

namespace qelt {
namespace {

constexpr int kNameEdit = 2111;
// Larger than kSettingNameLimit, so that an overlong name can be typed and answered with its
// warning, and blanks that will be trimmed do not use up the room.
constexpr int kTypedChars = 95;

const ControlRow kControls[] = {
    {2110, 10305},
    {kNameEdit, 0, 0, true},
    {2112, 10306, 0, true, BitOf(QELT_FIELD(priv.DriverSetting_Pinfof), 1)},
    {IDOK, 10307},
    {IDCANCEL, 10308},
    {kHelpButton, 10309},
};

void Init(Dialog& d) {
    SendDlgItemMessageW(d.window, kNameEdit, EM_LIMITTEXT, kTypedChars, 0);
}

// The dialog stays open with the refusal's warning until the name may be saved.
bool Accept(Dialog& d) {
    auto* request = static_cast<SettingNameRequest*>(d.param);
    const std::wstring name = TrimSettingName(ControlText(d.window, kNameEdit, kTypedChars + 1));
    if (UINT refusal = SettingNameRefusal(name, request->listed)) {
        WarningBox(d.window, d.strings, refusal, MB_OK, 0);
        // WM_NEXTDLGCTL moves the focus through the dialog manager, which also keeps the default
        // button right, unlike a bare SetFocus.
        SendMessageW(d.window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(d.window, kNameEdit)), TRUE);
        return false;
    }
    PrivateSettings& p = d.Priv();
    // wcsncpy writes no terminator when the name fills the count, so the cleared last element ends
    // the string.
    wmemset(p.szDriverSettingName, 0, std::size(p.szDriverSettingName));
    wcsncpy(p.szDriverSettingName, name.c_str(), std::size(p.szDriverSettingName) - 1);
    request->name = name;
    return true;
}

const DialogDescription kSettingNameDialog = {
    .kind = DialogKind::kModal,
    .templateId = 2100,
    .title = 10304,
    .controls = kControls,
    .init = Init,
    .accept = Accept,
};

}  // namespace

INT_PTR CALLBACK SettingNameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FrameMessage(dialog, message, wParam, lParam, kSettingNameDialog);
}

bool RunSettingNameDialog(HWND page, SheetContext* context, SettingNameRequest* request) {
    DialogOpen open;
    open.context = context;
    open.param = request;
    return RunFrameDialog(page, kSettingNameDialog, SettingNameDlgProc, open) == IDOK;
}

}  // namespace qelt
