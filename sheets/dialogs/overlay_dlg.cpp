/*
 * Runs two nested dialogs: one puts overlays into the slots of the current record, the other edits
 * the definitions those slots refer to. Both are descriptions handed to the dialog frame, which
 * calls back into the functions here. Ids tie the parts together: list rows carry them, slots
 * store them, and 0 stands for no overlay. Slot changes go into the record at once, and Cancel
 * undoes them from a snapshot. Definition changes are published to the context after each add,
 * modify or delete and saved when the definition dialog closes, so a later Cancel in the overlay
 * dialog keeps them.
 */
#include "sheets/dialogs/overlay_dlg.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "controls/bitmap_control.h"
#include "resources/resource_lookup.h"
#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"
#include "sheets/dialogs/overlay_values.h"
#include "sheets/overlay_list.h"
#include "sheets/settings_groups.h"

namespace qelt {
namespace {

enum OverlayControl : int {
    kPrintOverlays = 1310,
    kSelectedList = 1312,
    kAddButton = 1313,
    kRemoveButton = 1314,
    kDefinedList = 1321,
    kDefineButton = 1322,
    kTestPrintButton = 1323,
};
enum DefineControl : int {
    kDefinitionList = 1411,
    kAddDefinition = 1412,
    kDeleteDefinition = 1413,
    kModifyDefinition = 1414,
    kNameEdit = 1421,
    kFormsEdit = 1423,
    kPagesList = 1425,
    kCustomPagesEdit = 1427,
};
constexpr int kAddPicture = 290;
constexpr int kRemovePicture = 291;
constexpr UINT kNameColumn = 8507;
constexpr UINT kPagesColumn = 8508;
constexpr UINT kFirstPageSelection = 8400;  // 8400 + selection 0..4
constexpr UINT kSentText = 8903;
constexpr UINT kSentCaption = 8904;
constexpr UINT kNotSentText = 8717;
constexpr UINT kPendingChanges = 4313;
constexpr DWORD kOverlayTopic = 5171;
constexpr DWORD kDefineTopic = 5225;

// The length is bounded by the field, so a name that fills it without a terminator is still read
// correctly.
std::wstring NameOf(const OverlayDefinition& d) {
    return std::wstring(d.name, wcsnlen(d.name, std::size(d.name)));
}

template <size_t N>
void CopyText(const std::wstring& text, wchar_t (&field)[N]) {
    // One place is kept for the terminator, so a text longer than the field is cut to N - 1
    // characters.
    size_t n = std::min(text.size(), N - 1);
    std::copy_n(text.data(), n, field);
    field[n] = L'\0';
}

// --- list views of overlays ----------------------------------------------------------------

// Two columns, name and pages, added once: (width x 6 - 24) / 10 for the name, the rest less 4.
void AddColumns(HWND list, HMODULE strings) {
    // A header that already has columns means an earlier call did the work; going on would insert
    // a second pair.
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    if (header && SendMessageW(header, HDM_GETITEMCOUNT, 0, 0) > 0)
        return;
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    RECT r = {};
    GetClientRect(list, &r);
    const int width = r.right - r.left;
    // A client width of 400 gives 237 for the name and 400 - 237 - 4 = 159 for the pages.
    const int first = (width * 6 - 24) / 10;
    const int widths[] = {first, width - first - 4};
    const UINT titles[] = {kNameColumn, kPagesColumn};
    for (int i = 0; i < 2; ++i) {
        std::wstring title = StringText(strings, titles[i]);
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.cx = widths[i];
        column.pszText = title.data();
        column.iSubItem = i;
        SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
}

// A custom selection shows its own page text. Other values are capped at 4, so a number out of
// range in a definition still maps to one of the strings from 8400 to 8404.
std::wstring PagesText(const OverlayDefinition& d, HMODULE strings) {
    if (d.pages == kCustomPageSelection)
        return std::wstring(d.customPages, wcsnlen(d.customPages, std::size(d.customPages)));
    return StringText(strings, kFirstPageSelection + std::min<uint32_t>(d.pages, 4));
}

// Rebuilds the whole list, so the selection is lost and callers that need it must set it again.
// Each row keeps the definition's id in its lParam and not the pointer, which therefore has to
// stay valid only during this call. Redraw is off meanwhile and the list is repainted once at the
// end.
void FillOverlayList(HWND list, HMODULE strings, const std::vector<const OverlayDefinition*>& rows) {
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    int at = 0;
    for (const OverlayDefinition* d : rows) {
        std::wstring name = NameOf(*d), pages = PagesText(*d, strings);
        LVITEMW item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = at;
        item.pszText = name.data();
        item.lParam = static_cast<LPARAM>(d->id);
        // The insert message returns the row's real position, which the pages text below needs in
        // order to land on the same row.
        at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        LVITEMW sub = {};
        sub.iSubItem = 1;
        sub.pszText = pages.data();
        SendMessageW(list, LVM_SETITEMTEXTW, at, reinterpret_cast<LPARAM>(&sub));
        ++at;
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// Returns 0 when the row cannot be read, the same value that stands for no overlay elsewhere.
uint32_t IdOfRow(HWND list, int row) {
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    return SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) ? static_cast<uint32_t>(item.lParam)
                                                                                : 0;
}

std::vector<uint32_t> SelectedIds(HWND list) {
    std::vector<uint32_t> ids;
    // The search looks after the given row, so it starts at -1 to include row 0; the message
    // returns -1 when no selected row is left, which ends the loop.
    for (int row = -1; (row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, row, LVNI_SELECTED))) >= 0;)
        ids.push_back(IdOfRow(list, row));
    return ids;
}

// Visits every row and sets its state either way, so any earlier selection is removed along with
// selecting the match. An id that no row carries, such as 0, just clears the selection. Each
// change makes the list send LVN_ITEMCHANGED, to which the dialogs here react.
void SelectRowOf(HWND list, uint32_t id) {
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        LVITEMW state = {};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = IdOfRow(list, row) == id ? LVIS_SELECTED | LVIS_FOCUSED : 0;
        SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
        if (state.state)
            SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
    }
}

int InformationBox(HWND owner, HMODULE strings, UINT text, UINT caption) {
    return MessageBoxW(owner, StringText(strings, text).c_str(), StringText(strings, caption).c_str(),
                       MB_OK | MB_ICONINFORMATION);
}

// --- the definition dialog ------------------------------------------------------------------

// What the overlay dialog hands its definition dialog: the definition to show first (id 0: none).
struct DefineRequest {
    uint32_t working = 0;
};

// The definition dialog works on its own copy of the definitions. Changes to that copy reach the
// context through PublishDefinitions.
struct DefineState : DialogState {
    std::vector<OverlayDefinition> definitions;
    // The id of the definition that Modify and Delete act on; 0 when there is none.
    uint32_t selected = 0;
    // Set by user input in the editors and cleared when they are loaded or their content is
    // stored.
    bool edited = false;
    // True while code writes the editors. Setting an edit's text sends EN_CHANGE just as typing
    // does, and DefineCommand ignores it while this is set.
    bool filling = false;
};

DefineState& DefineOf(Dialog& d) {
    return d.State<DefineState>();
}

// The row pointers refer into the definitions vector and are used before it can change. Selecting
// the row again at the end raises the list's notification, through which DefineMessage loads that
// definition into the editors.
void FillDefinitionList(Dialog& d) {
    DefineState& s = DefineOf(d);
    std::vector<const OverlayDefinition*> rows;
    for (const OverlayDefinition& def : s.definitions)
        rows.push_back(&def);
    FillOverlayList(GetDlgItem(d.window, kDefinitionList), d.strings, rows);
    SelectRowOf(GetDlgItem(d.window, kDefinitionList), s.selected);
}

// A null definition empties the editors. Without the filling flag, the texts set here would count
// as edits, and the custom pages text could also change the page selection. The edited flag is
// cleared last because the editors now match what is stored.
void ShowDefinition(Dialog& d, const OverlayDefinition* def) {
    DefineState& s = DefineOf(d);
    s.filling = true;
    SetDlgItemTextW(d.window, kNameEdit, def ? NameOf(*def).c_str() : L"");
    SetDlgItemTextW(d.window, kFormsEdit, def ? def->forms : L"");
    SelectItemData(d.window, kPagesList, def ? std::min<uint32_t>(def->pages, 4) : 0);
    SetDlgItemTextW(d.window, kCustomPagesEdit, def ? def->customPages : L"");
    s.filling = false;
    s.edited = false;
}

// Call this after each change of the selection or the edited flag: CloseDefinitions reads the
// enabled state of the Modify button to learn whether changes are pending.
void UpdateDefineButtons(Dialog& d) {
    DefineState& s = DefineOf(d);
    EnableControl(d.window, kDeleteDefinition, s.selected != 0);
    EnableControl(d.window, kModifyDefinition, s.selected != 0 && s.edited);
}

// The editors checked in order, each refusal with its message and the focus on its field; the
// normal forms are written back. False at the first error.
bool ReadEditors(Dialog& d, OverlayDefinition* out) {
    struct Refusal {
        UINT message;
        UINT caption;
        int field;
    };
    auto refuse = [&](const Refusal& r) {
        WarningBox(d.window, d.strings, r.message, MB_OK, r.caption);
        SetFocus(GetDlgItem(d.window, r.field));
        return false;
    };
    std::wstring name = ControlText(d.window, kNameEdit, 64);
    // The check functions return 0 for an accepted text, otherwise the id of the message to show.
    if (UINT m = CheckOverlayName(name))
        return refuse({m, kCaptionNameError, kNameEdit});
    std::wstring forms;
    if (UINT m = NormalizeFormNumbers(ControlText(d.window, kFormsEdit, 32), &forms))
        return refuse({m, kCaptionFormsError, kFormsEdit});
    std::wstring pages;
    if (UINT m = NormalizeCustomPages(ControlText(d.window, kCustomPagesEdit, 256), &pages))
        return refuse({m, kCaptionPagesError, kCustomPagesEdit});
    LPARAM selection = 0;
    SelectedItemData(d.window, kPagesList, &selection);
    // This check needs both the list choice and the normalized page text, so it comes after the
    // text has passed on its own. A mismatch puts the focus on the page text.
    if (UINT m = CheckPageSelection(static_cast<uint32_t>(selection), pages))
        return refuse({m, kCaptionPagesError, kCustomPagesEdit});
    DefineState& s = DefineOf(d);
    // Writing the normal forms back must not look like typing, or the buttons and the page
    // selection would react to it.
    s.filling = true;
    SetDlgItemTextW(d.window, kFormsEdit, forms.c_str());
    SetDlgItemTextW(d.window, kCustomPagesEdit, pages.c_str());
    s.filling = false;
    // The output is touched only after every check has passed, so a refusal leaves the caller's
    // definition unchanged. The id is not set here and stays the caller's concern.
    CopyText(name, out->name);
    CopyText(forms, out->forms);
    out->pages = static_cast<uint32_t>(selection);
    CopyText(pages, out->customPages);
    return true;
}

// The context gets the new set first, then the list and the buttons follow. Nothing is saved at
// this point; that happens in CloseDefinitions.
void PublishDefinitions(Dialog& d) {
    SetOverlayDefinitions(d.context, DefineOf(d).definitions);
    FillDefinitionList(d);
    UpdateDefineButtons(d);
}

void OnAddDefinition(Dialog& d) {
    DefineState& s = DefineOf(d);
    uint32_t id = LowestFreeOverlayId(s.definitions);
    // The limit and the free id are checked before the editors are read, so the user is not asked
    // to correct fields for a definition that could not be added anyway.
    if (s.definitions.size() >= kMaxOverlayDefinitions || id == 0) {
        WarningBox(d.window, d.strings, kMsgTooManyDefined);
        return;
    }
    OverlayDefinition def = {};
    if (!ReadEditors(d, &def))
        return;
    def.id = id;
    s.definitions.push_back(def);
    // The new definition becomes the selected one, so the refill in PublishDefinitions highlights
    // its row.
    s.selected = id;
    s.edited = false;
    PublishDefinitions(d);
}

// False means only that the editors were refused. A selection that matches no definition counts as
// done, so it does not keep the dialog open when CloseDefinitions calls this.
bool ApplyModify(Dialog& d) {
    DefineState& s = DefineOf(d);
    auto it = std::find_if(s.definitions.begin(), s.definitions.end(),
                           [&](const OverlayDefinition& def) { return def.id == s.selected; });
    if (it == s.definitions.end())
        return true;
    // The editors are read into a copy that starts from the stored definition, which keeps its id,
    // so slots holding that id go on referring to it.
    OverlayDefinition changed = *it;
    if (!ReadEditors(d, &changed))
        return false;
    *it = changed;
    s.edited = false;
    PublishDefinitions(d);
    return true;
}

void OnDeleteDefinition(Dialog& d) {
    DefineState& s = DefineOf(d);
    if (!s.selected)
        return;
    uint32_t (&slots)[kOverlaySlots] = d.record->priv.dwOverlayIds;
    // A definition that the record uses is deleted only after a Yes, and its id is taken out of
    // the slots first, so no slot is left naming a definition that is gone.
    if (std::find(std::begin(slots), std::end(slots), s.selected) != std::end(slots)) {
        if (WarningBox(d.window, d.strings, kMsgDeleteSelected, MB_YESNO) != IDYES)
            return;
        RemoveFromSlots(slots, s.selected);
    }
    std::erase_if(s.definitions, [&](const OverlayDefinition& def) { return def.id == s.selected; });
    // The selected id is needed for the erase above and must be 0 before the refill, so that no
    // row is selected and both Modify and Delete are disabled.
    s.selected = 0;
    ShowDefinition(d, nullptr);
    PublishDefinitions(d);
}

// OK or Cancel: pending changes first (applied on Yes, refused ones keep the dialog), then the
// definitions go to the file either way.
bool CloseDefinitions(Dialog& d) {
    // The conditions run in order: the question appears only when Modify is enabled, and the
    // changes are applied only on Yes. After No the pending edits are dropped, but definitions
    // published earlier are still saved.
    if (IsWindowEnabled(GetDlgItem(d.window, kModifyDefinition)) &&
        WarningBox(d.window, d.strings, kPendingChanges, MB_YESNO) == IDYES && !ApplyModify(d))
        return false;
    SaveOverlayDefinitions(d.context);
    return true;
}

std::unique_ptr<DialogState> NewDefineState(Dialog& d) {
    auto s = std::make_unique<DefineState>();
    s->definitions = OverlayDefinitionsOf(d.context);
    // A requested id that is no longer defined becomes 0, so the dialog then opens with empty
    // editors.
    if (const auto* request = static_cast<const DefineRequest*>(d.param))
        s->selected = FindOverlay(s->definitions, request->working) ? request->working : 0;
    return s;
}

void InitDefine(Dialog& d) {
    // The three limits are each one less than the sizes ReadEditors passes for the same fields: 63
    // and 64, 31 and 32, 255 and 256.
    SendDlgItemMessageW(d.window, kNameEdit, EM_LIMITTEXT, 63, 0);
    SendDlgItemMessageW(d.window, kFormsEdit, EM_LIMITTEXT, 31, 0);
    SendDlgItemMessageW(d.window, kCustomPagesEdit, EM_LIMITTEXT, 255, 0);
    static constexpr StringItem kSelections[] = {
        {0, kFirstPageSelection},     {1, kFirstPageSelection + 1}, {2, kFirstPageSelection + 2},
        {3, kFirstPageSelection + 3}, {4, kFirstPageSelection + 4},
    };
    FillStringList(d.window, kPagesList, d.strings, kSelections, 0);
    // The columns must exist before the list is filled, because each row also sets a text in the
    // second one.
    AddColumns(GetDlgItem(d.window, kDefinitionList), d.strings);
    DefineState& s = DefineOf(d);
    FillDefinitionList(d);
    ShowDefinition(d, FindOverlay(s.definitions, s.selected));
    UpdateDefineButtons(d);
}

bool DefineCommand(Dialog& d, int id, int code, LPARAM) {
    DefineState& s = DefineOf(d);
    switch (id) {
        case kNameEdit:
        case kFormsEdit:
        case kCustomPagesEdit:
            // Only real typing goes on from here; other notifications of the edits, and changes
            // made by code, are reported as handled without effect.
            if (code != EN_CHANGE || s.filling)
                return true;
            s.edited = true;
            if (id == kCustomPagesEdit) {
                // Typed pages choose the custom selection; emptied pages leave it.
                const bool empty = GetWindowTextLengthW(GetDlgItem(d.window, id)) == 0;
                LPARAM selection = 0;
                SelectedItemData(d.window, kPagesList, &selection);
                if (!empty)
                    SelectItemData(d.window, kPagesList, kCustomPageSelection);
                else if (selection == kCustomPageSelection)
                    SelectItemData(d.window, kPagesList, 0);
            }
            UpdateDefineButtons(d);
            return true;
        case kPagesList:
            if (code == CBN_SELCHANGE) {
                LPARAM selection = 0;
                SelectedItemData(d.window, kPagesList, &selection);
                // The page text belongs to the custom selection alone, so any other choice empties
                // it. The flag keeps that clearing from being handled as typing.
                s.filling = true;
                if (selection != kCustomPageSelection)
                    SetDlgItemTextW(d.window, kCustomPagesEdit, L"");
                s.filling = false;
                s.edited = true;
                UpdateDefineButtons(d);
            }
            return true;
        case kAddDefinition:
            if (code == BN_CLICKED)
                OnAddDefinition(d);
            return true;
        case kModifyDefinition:
            if (code == BN_CLICKED)
                ApplyModify(d);
            return true;
        case kDeleteDefinition:
            if (code == BN_CLICKED)
                OnDeleteDefinition(d);
            return true;
        case IDCANCEL:
            // The definitions are kept and written as on OK; the dialog only closes.
            if (CloseDefinitions(d))
                EndDialog(d.window, IDCANCEL);
            return true;
        default:
            return false;
    }
}

bool DefineMessage(Dialog& d, UINT message, WPARAM, LPARAM lParam, INT_PTR*) {
    if (message != WM_NOTIFY)
        return false;
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
    // Moving the selection notifies once for the row that loses it and once for the row that gains
    // it; only the latter matters. When a row is merely deselected, the selected id stays, so the
    // buttons go on acting on the definition still shown in the editors.
    if (nm->hdr.idFrom != kDefinitionList || nm->hdr.code != LVN_ITEMCHANGED || !(nm->uNewState & LVIS_SELECTED))
        return false;
    DefineState& s = DefineOf(d);
    // The notification carries the row's lParam, which is the id FillOverlayList stored. Loading
    // that definition replaces whatever is in the editors, including edits not yet applied.
    s.selected = static_cast<uint32_t>(nm->lParam);
    ShowDefinition(d, FindOverlay(s.definitions, s.selected));
    UpdateDefineButtons(d);
    return true;
}

const ControlRow kDefineControls[] = {
    {1410, 8600, kDefineTopic},
    {kDefinitionList, 0, kDefineTopic, true},
    {kAddDefinition, 8601, kDefineTopic, true},
    {kDeleteDefinition, 8602, kDefineTopic, true},
    {kModifyDefinition, 8608, kDefineTopic, true},
    {1420, 8603, kDefineTopic},
    {kNameEdit, 0, kDefineTopic, true},
    {1422, 8604, kDefineTopic},
    {kFormsEdit, 0, kDefineTopic, true},
    {1424, 8605, kDefineTopic},
    {kPagesList, 0, kDefineTopic, true},
    {1426, 8606, kDefineTopic},
    {kCustomPagesEdit, 0, kDefineTopic, true},
    {1428, 8610, kDefineTopic},
    {IDOK, 8607},
    {kHelpButton, 2209},
};

// OK comes to CloseDefinitions through the accept step and Cancel through DefineCommand, so both
// ask about pending edits and save in the same way.
const DialogDescription kDefineDialog = {
    .kind = DialogKind::kModal,
    .templateId = 1400,
    .title = 8609,
    .topic = kDefineTopic,
    .controls = kDefineControls,
    .flags = kModalNoSnapshot,
    .newState = NewDefineState,
    .init = InitDefine,
    .command = DefineCommand,
    .accept = CloseDefinitions,
    .message = DefineMessage,
};

// --- the overlay dialog ---------------------------------------------------------------------

struct OverlayState : DialogState {
    // Taken when the state is created and read again only by CancelOverlays.
    OverlaySlotSnapshot snapshot;
};

// Add and Test print depend on the list of definitions, Remove on the list of chosen overlays.
// Test print is enabled for several rows too; OnTestPrint then asks for exactly one.
void UpdateOverlayButtons(Dialog& d) {
    const bool definedChosen = SendDlgItemMessageW(d.window, kDefinedList, LVM_GETSELECTEDCOUNT, 0, 0) > 0;
    const bool selectedChosen = SendDlgItemMessageW(d.window, kSelectedList, LVM_GETSELECTEDCOUNT, 0, 0) > 0;
    EnableControl(d.window, kAddButton, definedChosen);
    EnableControl(d.window, kRemoveButton, selectedChosen);
    EnableControl(d.window, kTestPrintButton, definedChosen);
    // The picture buttons are told separately to look disabled. The loop reads the window state,
    // so it must come after the EnableControl calls.
    for (int id : {kAddButton, kRemoveButton})
        SendDlgItemMessageW(d.window, id, kBmpSetDisabled, !IsWindowEnabled(GetDlgItem(d.window, id)), 1);
}

// The definitions are held in a local vector because both row lists point into it until the lists
// are filled. Chosen overlays appear in slot order. A slot whose id finds no definition gets no
// row, but its value in the record is left as it is.
void FillOverlays(Dialog& d) {
    std::vector<OverlayDefinition> definitions = OverlayDefinitionsOf(d.context);
    std::vector<const OverlayDefinition*> selected, defined;
    for (uint32_t id : d.record->priv.dwOverlayIds) {
        if (const OverlayDefinition* def = FindOverlay(definitions, id))
            selected.push_back(def);
    }
    for (const OverlayDefinition& def : definitions)
        defined.push_back(&def);
    FillOverlayList(GetDlgItem(d.window, kSelectedList), d.strings, selected);
    FillOverlayList(GetDlgItem(d.window, kDefinedList), d.strings, defined);
    SetCheck(d.window, kPrintOverlays, d.record->priv.wOverlayMode & 1);
    UpdateOverlayButtons(d);
}

std::unique_ptr<DialogState> NewOverlayState(Dialog& d) {
    auto s = std::make_unique<OverlayState>();
    s->snapshot = SnapshotSlots(d.record->priv.dwOverlayIds, static_cast<uint16_t>(d.record->priv.wOverlayMode),
                                OverlayDefinitionsOf(d.context));
    return s;
}

// Sets up just the parts that stay the same while the dialog is open; the rows come from
// FillOverlays, which runs again after each change.
void InitOverlays(Dialog& d) {
    AddColumns(GetDlgItem(d.window, kDefinedList), d.strings);
    AddColumns(GetDlgItem(d.window, kSelectedList), d.strings);
    SetPicture(d.window, kAddButton, d.dialogs, kAddPicture);
    SetPicture(d.window, kRemoveButton, d.dialogs, kRemovePicture);
}

void OnAdd(Dialog& d) {
    HWND defined = GetDlgItem(d.window, kDefinedList);
    std::vector<uint32_t> chosen = SelectedIds(defined);
    // All chosen ids go to the slots in one call, and a nonzero result is the id of the message to
    // show. After a refusal the lists are not refilled and no change is reported.
    if (UINT refusal = AddToSlots(d.record->priv.dwOverlayIds, chosen)) {
        WarningBox(d.window, d.strings, refusal);
        return;
    }
    SelectRowOf(defined, 0);
    FillOverlays(d);
    Changed(d);
}

void OnRemove(Dialog& d) {
    // The ids are collected before the first removal, and the list is refilled only after the last
    // one, so the rows still match while they are read.
    for (uint32_t id : SelectedIds(GetDlgItem(d.window, kSelectedList)))
        RemoveFromSlots(d.record->priv.dwOverlayIds, id);
    FillOverlays(d);
    Changed(d);
}

// The definition dialog gets the same record because deleting a definition can also clear slots in
// it. The request may live on the stack since the dialog is modal. The lists are refilled whatever
// the result, as definitions are kept after OK and Cancel alike.
void OpenDefinitions(Dialog& d, uint32_t working) {
    DefineRequest request{working};
    RunFrameDialog(d.window, kDefineDialog, OverlayDefineProc,
                   {.context = d.context, .record = d.record, .strings = d.strings, .dialogs = d.dialogs,
                    .param = &request});
    FillOverlays(d);
}

void OnTestPrint(Dialog& d) {
    std::vector<uint32_t> chosen = SelectedIds(GetDlgItem(d.window, kDefinedList));
    if (chosen.size() != 1) {
        WarningBox(d.window, d.strings, kMsgTestPrintNeedsOne);
        return;
    }
    if (OverlayTestPrint(d.context, chosen[0]))
        InformationBox(d.window, d.strings, kSentText, kSentCaption);
    else
        WarningBox(d.window, d.strings, kNotSentText);
}

bool OverlayCommand(Dialog& d, int id, int code, LPARAM) {
    if (code != BN_CLICKED && code != 0)
        return false;
    switch (id) {
        case kAddButton:
            return OnAdd(d), true;
        case kRemoveButton:
            return OnRemove(d), true;
        case kPrintOverlays:
            // Only bit 0 is flipped, so the other bits of the mode survive: 3 becomes 2. The box
            // is then set from the record, which keeps the two in step.
            d.record->priv.wOverlayMode = static_cast<int16_t>(d.record->priv.wOverlayMode ^ 1);
            SetCheck(d.window, kPrintOverlays, d.record->priv.wOverlayMode & 1);
            Changed(d);
            return true;
        case kDefineButton:
            // The id 0 opens the dialog with no definition chosen, while a double click below
            // passes the id of its row.
            OpenDefinitions(d, 0);
            Changed(d);
            return true;
        case kTestPrintButton:
            return OnTestPrint(d), true;
        case kDefaultsButton:
            // The restored values go into the record, so the lists and the box are filled from it
            // again before the change is reported as a restore.
            RestoreOverlayMode(d.context, kFromUserDefaults);
            FillOverlays(d);
            Changed(d, SettingChange::kRestore);
            return true;
        default:
            return false;
    }
}

bool OverlayMessage(Dialog& d, UINT message, WPARAM, LPARAM lParam, INT_PTR*) {
    if (message != WM_NOTIFY)
        return false;
    const auto* nm = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
    if (nm->hdr.idFrom != kDefinedList && nm->hdr.idFrom != kSelectedList)
        return false;
    // Refilling a list also raises these notifications; the handler only updates buttons and never
    // refills, so it cannot set off a loop.
    if (nm->hdr.code == LVN_ITEMCHANGED) {
        UpdateOverlayButtons(d);
        return true;
    }
    // A double click beside the rows reports item -1 and opens nothing.
    if (nm->hdr.code == NM_DBLCLK && nm->hdr.idFrom == kDefinedList && nm->iItem >= 0) {
        OpenDefinitions(d, IdOfRow(GetDlgItem(d.window, kDefinedList), nm->iItem));
        return true;
    }
    return false;
}

// Cancel: the definitions as the file has them, and each slot back where its overlay still
// stands under the same name; the mode as it was.
void CancelOverlays(Dialog& d) {
    // Loading must come first, because RestoreSlots compares the snapshot with the definitions as
    // they stand after it. Definitions saved when the definition dialog closed are part of what is
    // loaded.
    LoadOverlayDefinitions(d.context);
    const OverlayState& s = d.State<OverlayState>();
    RestoreSlots(s.snapshot, OverlayDefinitionsOf(d.context), d.record->priv.dwOverlayIds);
    // The snapshot holds the mode unsigned; the cast returns the same 16 bits to the signed field.
    d.record->priv.wOverlayMode = static_cast<int16_t>(s.snapshot.mode);
}

const ControlRow kOverlayControls[] = {
    {kPrintOverlays, 8500, kOverlayTopic, true},
    {1311, 8501, kOverlayTopic},
    {kSelectedList, 0, kOverlayTopic, true},
    {kAddButton, 8502, kOverlayTopic, true},
    {kRemoveButton, 8503, kOverlayTopic, true},
    {1320, 8504, kOverlayTopic},
    {kDefinedList, 0, kOverlayTopic, true},
    {kDefineButton, 8505, kOverlayTopic, true},
    {kTestPrintButton, 8506, kOverlayTopic, true},
    {140, 9601, kOverlayTopic},
    {kSettingList, 0, kOverlayTopic, true},
    {kSettingSave, 9602, kOverlayTopic, true},
    {kSettingDelete, 9603, kOverlayTopic, true},
    {kDefaultsButton, 2207, kOverlayTopic, true},
    {kAllDefaultsButton, 2208, kOverlayTopic, true},
    {IDOK, 2210},
    {IDCANCEL, 2211},
    {kHelpButton, 2209},
};

// There is no accept step: slots and mode are already in the record as the user acts, and the
// definition dialog saves its own changes.
const DialogDescription kOverlayDialog = {
    .kind = DialogKind::kModal,
    .templateId = 1300,
    .title = 2010,
    .topic = kOverlayTopic,
    .controls = kOverlayControls,
    // The Cancel rule keeps slots whose definitions stand; the rest of the record is the frame's.
    .newState = NewOverlayState,
    .init = InitOverlays,
    .fill = FillOverlays,
    .command = OverlayCommand,
    .cancel = CancelOverlays,
    .message = OverlayMessage,
};

}  // namespace

extern "C" INT_PTR CALLBACK OverlayDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FrameMessage(dialog, message, wParam, lParam, kOverlayDialog);
}

// The dialog procedures differ only in the description they pass on; the frame does the dispatch
// and calls the functions named there.
INT_PTR CALLBACK OverlayDefineProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FrameMessage(dialog, message, wParam, lParam, kDefineDialog);
}

INT_PTR OpenOverlayDialog(HWND owner, SheetContext* context) {
    return RunFrameDialog(owner, kOverlayDialog, OverlayDlgProc, {.context = context});
}

}  // namespace qelt
