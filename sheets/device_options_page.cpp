// The printer sheet's page of installed options (template 400): the tray count, the units the
// printer has, the printer's picture following them, the query of the printer through the
// network option module, and the printing-environment, switch and About dialogs. Every change
// edits the sheet's working record; Apply stores it as the printer's default with its options.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <iterator>
#include <memory>
#include <vector>

#include "model/option_store.h"
#include "model/paper_tables.h"
#include "resources/installed_options.h"
#include "resources/resource_lookup.h"
#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"
#include "sheets/dialogs/device_dialogs.h"
#include "sheets/dialogs/device_options_values.h"
#include "sheets/tab_pages.h"

namespace qelt {
namespace {

enum PageControl : int {
    kPicture = 420,
    kTrayEdit = 412,
    kTraySpin = 413,
    kDuplexBox = 414,
    kHardDiskBox = 415,
    kFinisherBox = 417,
    kFeederBox = 418,
    kCardAuthBox = 419,
    kQueryGroup = 430,
    kOptionList = 431,
    kQueryButton = 432,
    kQueryStatus = 433,
    kEnvironmentButton = 440,
    kSwitchButton = 443,
    kCardOnly = 446,
    kCardOrPassword = 448,
    kSecondTrayBox = 2749,
    kExtraSourceBox = 2750,
};

constexpr DWORD kPageTopic = 5312;
constexpr UINT kColumnTitles[] = {10004, 10005};
constexpr UINT kNotAsked = 12415;
constexpr UINT kAsked = 12416;
constexpr int kSecondTraySource = 2;  // the sources the two source boxes stand for
constexpr int kExtraSource = 6;
constexpr int kModelWithoutFinisher = 0;

// The page's controls: label string, popup help topic, and whether a read-only sheet disables it.
const ControlRow kControls[] = {
    {410, 12400},
    {411, 12401, 5320},
    {kTrayEdit, 0, 5320, true},
    {kTraySpin, 0, 5320, true},
    {kDuplexBox, 12402, 5321, true},
    {kFeederBox, 12403, 5322, true},
    {kHardDiskBox, 12404, 5323, true},
    {kCardAuthBox, 12405, 5324, true},
    {kCardOnly, 12406, 5324, true},
    {kCardOrPassword, 12407, 5324, true},
    {kFinisherBox, 12408, 5325, true},
    {kSecondTrayBox, 12409, 5326, true},
    {kExtraSourceBox, 12410, 5327, true},
    {kQueryGroup, 12411},
    {kQueryButton, 12412, 5328, true},
    {kOptionList, 0, 5328},
    {kEnvironmentButton, 12413, 5309, true},
    {kSwitchButton, 12414, 5329, true},
    {kAboutButton, 7700, 5311},
    {kPicture, 0, 5330},
};

// What the page keeps while it lives.
struct PageState : DialogState {
    NetworkOptionModule network;  // held for the page's lifetime
    bool serves = false;          // the module serves this printer
    bool settingText = false;     // the page corrects the tray edit itself
    UINT status = 0;              // what the last query said
    std::vector<OptionRow> rows;  // the printer's option list from the last query
};

// The rows of the units column, top to bottom as the template has them.
constexpr int kUnitRows[] = {kDuplexBox,      kFeederBox,   kHardDiskBox,   kCardAuthBox,   kCardOnly,
                             kCardOrPassword, kFinisherBox, kSecondTrayBox, kExtraSourceBox};
constexpr int kUnitsGroup = 410;

// Whether the model has the row: units it hides and sources it lacks have none.
bool HasRow(const SheetContext& c, int id) {
    const UserDefaults& ud = c.model.userDefaults;
    switch (id) {
    case kDuplexBox:
        return !ud.UDHideDuplex;
    case kHardDiskBox:
        return !ud.UDHideHDD;
    case kCardAuthBox:
    case kCardOnly:
    case kCardOrPassword:
        return !ud.UDHideHDD || ud.UDHdd;  // card authentication needs the disk
    case kFinisherBox:
        return c.model.info.wModelID != kModelWithoutFinisher;
    case kSecondTrayBox:
        return SourceIndexOfId(c.model.info, kSecondTraySource) >= 0;
    case kExtraSourceBox:
        return SourceIndexOfId(c.model.info, kExtraSource) >= 0;
    default:
        return true;
    }
}

// Enables a control of a row the model has while the sheet may change the printer.
void Enable(HWND page, const SheetContext& c, int id, bool on) {
    EnableControl(page, id, on && c.canEdit && HasRow(c, id));
}

RECT RectIn(HWND page, int id) {
    RECT r = {};
    GetWindowRect(GetDlgItem(page, id), &r);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The rows the model has close up from the top of the column, and the group ends below the last.
void LayOutUnits(HWND page, const SheetContext& c) {
    RECT slots[std::size(kUnitRows)];
    for (size_t i = 0; i < std::size(kUnitRows); ++i)
        slots[i] = RectIn(page, kUnitRows[i]);
    const RECT lastSlot = slots[std::size(kUnitRows) - 1];
    const RECT group = RectIn(page, kUnitsGroup);
    const LONG margin = group.bottom - lastSlot.bottom;
    size_t next = 0;
    for (int id : kUnitRows) {
        HWND control = GetDlgItem(page, id);
        if (!HasRow(c, id)) {
            ShowEnable(page, id, false);
            continue;
        }
        const RECT at = RectIn(page, id);
        SetWindowPos(control, nullptr, at.left, slots[next].top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ++next;
    }
    if (next == 0)
        return;
    const LONG bottom = slots[next - 1].bottom + margin;
    SetWindowPos(GetDlgItem(page, kUnitsGroup), nullptr, 0, 0, group.right - group.left, bottom - group.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int MostTrays(const SheetContext& c) {
    return c.model.info.wModelID == kModelWithoutFinisher ? 3 : 5;
}

void ShowPicture(HWND page, const SheetContext& c) {
    const PrivateSettings& p = c.currentRecord->priv;
    SetPicture(page, kPicture, c.dialogModule,
               DeviceOptionsPicture(c.model.info.wModelID, static_cast<uint16_t>(p.DeviceOption),
                                    static_cast<uint16_t>(p.SourceOption)));
}

void FillOptionList(HWND page, const PageState& state) {
    HWND list = GetDlgItem(page, kOptionList);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    int index = 0;
    for (const OptionRow& row : state.rows) {
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = index++;
        item.pszText = const_cast<wchar_t*>(row.first.c_str());
        const int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        LVITEMW value = {};
        value.iSubItem = 1;
        value.pszText = const_cast<wchar_t*>(row.second.c_str());
        SendMessageW(list, LVM_SETITEMTEXTW, at, reinterpret_cast<LPARAM>(&value));
    }
}

void Fill(Dialog& d) {
    HWND page = d.window;
    SheetContext* c = d.context;
    PageState* state = &d.State<PageState>();
    const PrivateSettings& p = c->currentRecord->priv;
    const auto device = static_cast<uint16_t>(p.DeviceOption);
    const auto source = static_cast<uint16_t>(p.SourceOption);
    SetDlgItemInt(page, kTrayEdit, static_cast<UINT>(OptionalTrays(source) + 1), FALSE);
    SetCheck(page, kDuplexBox, device & option::kDuplexUnit);
    SetCheck(page, kFeederBox, device & option::kFeeder);
    const bool hardDisk = device & option::kHardDisk;
    const bool card = hardDisk && (device & option::kCardAuth);
    SetCheck(page, kHardDiskBox, hardDisk);
    SetCheck(page, kCardAuthBox, card);
    Enable(page, *c, kCardAuthBox, hardDisk);
    CheckRadioButton(page, kCardOnly, kCardOrPassword, (device & option::kCardOrPassword) ? kCardOrPassword : kCardOnly);
    Enable(page, *c, kCardOnly, card);
    Enable(page, *c, kCardOrPassword, card);
    SetCheck(page, kFinisherBox, device & option::kFinisher);
    const bool environment = p.EnableEnv != 0;
    ShowControl(page, kEnvironmentButton, environment);
    Enable(page, *c, kEnvironmentButton, environment);
    SetCheck(page, kSecondTrayBox, source & kSourceTray2);
    Enable(page, *c, kSecondTrayBox, true);
    SetCheck(page, kExtraSourceBox, source & kSourceExtra);
    Enable(page, *c, kExtraSourceBox, true);
    for (int id : {int{kQueryGroup}, int{kOptionList}, int{kQueryButton}})
        ShowControl(page, id, state->network.loaded());
    Enable(page, *c, kQueryButton, state->serves);
    ShowControl(page, kQueryStatus, state->network.loaded() && state->status);
    if (state->status)
        SetDlgItemTextW(page, kQueryStatus, LoadLanguageText(c->stringModule, state->status).c_str());
    FillOptionList(page, *state);
    ShowPicture(page, *c);
}

std::unique_ptr<DialogState> NewState(Dialog& d) {
    auto state = std::make_unique<PageState>();
    if (d.context && state->network.Load())
        state->serves = state->network.Serves(d.context->printerName);
    return state;
}

void Init(Dialog& d) {
    HWND page = d.window;
    SheetContext* c = d.context;
    LayOutUnits(page, *c);
    SendDlgItemMessageW(page, kTraySpin, UDM_SETRANGE32, 1, MostTrays(*c));
    SendDlgItemMessageW(page, kTrayEdit, EM_LIMITTEXT, 1, 0);
    HWND list = GetDlgItem(page, kOptionList);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    RECT client = {};
    GetClientRect(list, &client);
    for (int i = 0; i < 2; ++i) {
        std::wstring title = LoadLanguageText(c->stringModule, kColumnTitles[i]);
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = title.data();
        column.cx = (client.right - client.left - 4) / 2;
        column.iSubItem = i;
        SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
}

// The count typed into the tray edit: optional trays + 1, within what the model allows.
void OnTrayCount(HWND page, SheetContext* c, PageState* state) {
    BOOL read = FALSE;
    const int typed = static_cast<int>(GetDlgItemInt(page, kTrayEdit, &read, FALSE));
    if (!read)
        return;  // an empty edit waits for the digit
    PrivateSettings& p = c->currentRecord->priv;
    const int previous = OptionalTrays(static_cast<uint16_t>(p.SourceOption)) + 1;
    const int n = TrayCountEntered(typed, previous, MostTrays(*c), p.DeviceOption & option::kFeeder,
                                   c->model.info.wFinisherType);
    p.SourceOption = static_cast<int16_t>(n - 1);
    if (n != typed) {
        state->settingText = true;
        SetDlgItemInt(page, kTrayEdit, static_cast<UINT>(n), FALSE);
        SendDlgItemMessageW(page, kTrayEdit, EM_SETSEL, 1, 1);
        state->settingText = false;
    }
}

void SetUnit(SettingsRecord* r, uint16_t bit, DeviceUnit unit, uint16_t now) {
    if ((static_cast<uint16_t>(r->priv.DeviceOption) & bit) != (now & bit))
        SetDeviceUnit(r, unit, now & bit);
}

// Button 432: the printer asked through the network module, with the page as the owner of
// whatever the module shows. Its report replaces the units and trays of the record, with what
// follows from each change.
void OnQueryPrinter(HWND page, SheetContext* c, PageState* state) {
    state->status = kNotAsked;
    OptionReport report;
    if (state->network.Read(c->printerName, page))
        report = ReadOptionDataFile(state->network.DataFile(c->printerName), c->printerName);
    if (report.answered) {
        SettingsRecord* r = c->currentRecord;
        const DeviceOptions now =
            DecodeInstalled(report.installed, c->model,
                            {static_cast<uint16_t>(r->priv.DeviceOption), static_cast<uint16_t>(r->priv.SourceOption)});
        const auto device = static_cast<uint16_t>(now.deviceOption);
        SetUnit(r, option::kDuplexUnit, DeviceUnit::DuplexUnit, device);
        SetUnit(r, option::kHardDisk, DeviceUnit::HardDisk, device);
        SetUnit(r, option::kFinisher, DeviceUnit::Finisher, device);
        r->priv.SourceOption = static_cast<int16_t>(now.sourceOption);
        state->rows = report.rows;
        state->status = kAsked;
    }
}

bool Command(Dialog& d, int id, int code, LPARAM) {
    HWND page = d.window;
    SheetContext* c = d.context;
    PageState* state = &d.State<PageState>();
    if (!c || state->settingText)
        return false;
    SettingsRecord* r = c->currentRecord;
    PrivateSettings& p = r->priv;
    auto unit = [&](DeviceUnit u) { SetDeviceUnit(r, u, IsChecked(page, id)); };
    switch (id) {
    case kTrayEdit:
        if (code != EN_CHANGE)
            return false;
        OnTrayCount(page, c, state);
        break;
    case kDuplexBox:
        unit(DeviceUnit::DuplexUnit);
        break;
    case kHardDiskBox:
        unit(DeviceUnit::HardDisk);
        break;
    case kFinisherBox:
        unit(DeviceUnit::Finisher);
        break;
    case kFeederBox:
        unit(DeviceUnit::Feeder);
        break;
    case kCardAuthBox:
        unit(DeviceUnit::CardAuth);
        break;
    case kCardOnly:
    case kCardOrPassword:
        SetDeviceUnit(r, DeviceUnit::CardOrPassword, id == kCardOrPassword);
        break;
    case kSecondTrayBox:
        p.SourceOption = static_cast<int16_t>(static_cast<uint16_t>(p.SourceOption) ^ kSourceTray2);
        break;
    case kExtraSourceBox:
        p.SourceOption = static_cast<int16_t>(static_cast<uint16_t>(p.SourceOption) ^ kSourceExtra);
        break;
    case kQueryButton:
        OnQueryPrinter(page, c, state);
        break;
    case kEnvironmentButton:
        if (RunEnvironmentDialog(page, c) != IDOK)
            return true;
        break;
    case kSwitchButton:
        if (RunOptionSwitchDialog(page, c) != IDOK)
            return true;
        break;
    default:
        return false;
    }
    if (id != kTrayEdit)
        Refill(d);
    else
        ShowPicture(page, *c);
    Changed(d);
    return true;
}

const DialogDescription kDevicePage = {
    .kind = DialogKind::kPage,
    .templateId = 400,
    .topic = kPageTopic,
    .controls = kControls,
    .newState = NewState,
    .init = Init,
    .fill = Fill,
    .command = Command,
};

}  // namespace

INT_PTR CALLBACK DeviceOptionsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return FrameMessage(page, message, wParam, lParam, kDevicePage);
}

}  // namespace qelt
