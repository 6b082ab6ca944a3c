/*
 * Drives each page and modal dialog from its DialogDescription table. WM_INITDIALOG hangs a
 * FrameWindow on the window, sets it up and fills it once; later messages find that state through
 * the window property and do nothing without it. A click or list choice goes straight into the
 * settings record, while typed numbers wait until the page is left or OK is pressed. Pages share
 * the context's current record, so each keeps a copy of what it last showed and refills when the
 * two differ. A modal dialog edits its record in place, undoes it from a snapshot on Cancel, and
 * reports changes to its owner page after OK.
 */
#include "sheets/dialog_frame.h"

#include <prsht.h>

#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>

#include "controls/bitmap_control.h"
#include "platform/profile.h"
#include "platform/shell_open.h"
#include "resources/resource_lookup.h"
#include "sheets/dialog_kit.h"
#include "sheets/dialogs/about_dlg.h"
#include "sheets/sheet_ui.h"

namespace qelt {
namespace {

// FrameOf casts whatever is stored under this name to a FrameWindow, so no other code may set a
// property with the same name on these windows.
constexpr wchar_t kFrameProperty[] = L"QeltDialogFrame";
constexpr int kLogoPicture = 330;

// How a modal dialog was opened, and what it reports back to its opener.
struct Launch {
    DialogOpen open;
    // Read by RunFrameDialog only after the dialog closed with IDOK.
    bool changed = false;
    SettingChange kind = SettingChange::kRestore;
};

// The frame's state of one open dialog: the dialog the handlers see and what the frame itself
// keeps. Lives from WM_INITDIALOG to WM_NCDESTROY in a window property.
struct FrameWindow {
    // Handlers and DialogOf callers work on this very object, so their references end with
    // WM_NCDESTROY.
    Dialog d;
    // Points at a local of RunFrameDialog and is valid only while that call runs; null for pages.
    Launch* launch = nullptr;                  // modal dialogs
    std::unique_ptr<SettingsRecord> snapshot;  // modal dialogs: the record as it was at the start
    // Set while Refill writes into the controls. The notifications those writes cause come back as
    // WM_COMMAND, and OnCommand drops them so that they don't count as user input.
    bool filling = false;
    bool keepSettingList = false;  // a refill after a selection keeps the selector as it is
    ArrowMemory arrows;
    // Pages: the record as the page shows it (taken at each fill and when the page is left), and
    // whether a dialog opened from the page changed the record while the page was active. An
    // activation refills the page only when the record differs from what it shows.
    std::unique_ptr<SettingsRecord> shown;
    // Set by RunFrameDialog and cleared by Refill. While it is set, NoteShown leaves the old copy
    // alone, so the next activation still sees the page as stale.
    bool dialogChanged = false;
    uint32_t fills = 0;
};

// Null for a window without the property, which covers foreign windows as well as messages that
// arrive before WM_INITDIALOG.
FrameWindow* FrameOf(HWND window) {
    return static_cast<FrameWindow*>(GetPropW(window, kFrameProperty));
}

uint32_t MeasureOf(const Dialog& d) {
    return d.context ? d.context->measureSystem : 0;
}

// The first row with the id wins, so a control's binding must be in its first row to receive
// commands.
const ControlRow* RowOf(const DialogDescription& description, int control) {
    for (const ControlRow& row : description.controls)
        if (row.control == control)
            return &row;
    return nullptr;
}

// Rows without a topic are passed over, so a control listed twice gets its first nonzero topic; 0
// means there is none.
DWORD HelpTopicOfControl(const DialogDescription& description, int control) {
    for (const ControlRow& row : description.controls)
        if (row.control == control && row.help)
            return row.help;
    return 0;
}

BOOL CALLBACK SetFontOnChild(HWND child, LPARAM font) {
    SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    // EnumChildWindows goes on only while the callback returns TRUE.
    return TRUE;
}

void SetTexts(const Dialog& d) {
    // Pages are left out because their caption is the tab, which belongs to the sheet.
    if (d.description->title && !d.isPage) {
        wchar_t title[256] = {};
        LoadLanguageString(d.strings, d.description->title, title, static_cast<int>(std::size(title)));
        SetWindowTextW(d.window, title);
    }
    for (const ControlRow& row : d.description->controls) {
        // Rows without a string keep the template's text, and controls that the template lacks are
        // skipped.
        HWND control = row.text ? GetDlgItem(d.window, row.control) : nullptr;
        if (!control)
            continue;
        wchar_t text[512] = {};
        LoadLanguageString(d.strings, row.text, text, static_cast<int>(std::size(text)));
        SetWindowTextW(control, text);
    }
}

// With help switched off, a modal dialog hides its Help button (50) and moves Cancel into its
// place and OK into Cancel's (OK into Help's without a Cancel).
void ApplyHelpSwitch(HWND dialog) {
    HWND help = GetDlgItem(dialog, kHelpButton);
    if (HelpEnabled() || !help)
        return;
    auto rectOf = [dialog](HWND w) {
        RECT r = {};
        GetWindowRect(w, &r);
        // Mapping two points converts the whole rectangle from screen to dialog coordinates, which
        // SetWindowPos expects for a child window.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    auto moveTo = [](HWND w, const RECT& r) {
        if (w)
            SetWindowPos(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    const RECT helpRect = rectOf(help);
    ShowWindow(help, SW_HIDE);
    // Hiding alone would leave the button's keyboard mnemonic working.
    EnableWindow(help, FALSE);
    HWND ok = GetDlgItem(dialog, IDOK), cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel) {
        // Must be read before Cancel moves, because OK takes the place Cancel leaves. With OK at x
        // 40, Cancel at 120 and Help at 200, Cancel ends at 200 and OK at 120. Each button also
        // takes the size of the place it moves to.
        const RECT cancelRect = rectOf(cancel);
        moveTo(cancel, helpRect);
        moveTo(ok, cancelRect);
    } else {
        moveTo(ok, helpRect);
    }
}

// The link line of the model's capability section, read at the sheet's first fill.
void ReadLinkLine(SheetContext* c) {
    // Set before anything can fail, so a model without a link is not looked up again at every
    // fill.
    c->linkRead = true;
    // Both texts start empty, so the early returns below leave the link line hidden.
    c->linkUrl[0] = c->linkName[0] = L'\0';
    const std::wstring file = CapabilityFile(c->printer);
    if (file.empty())
        return;
    // Two steps: the driver name is a key in the Capability section, and its value names the
    // section that holds the link entries.
    const std::wstring section = ReadProfileText(file.c_str(), L"Capability", c->currentRecord->priv.szDriverName, 523);
    if (section.empty())
        return;
    const std::wstring name = ReadProfileText(file.c_str(), section.c_str(), L"TabLinkName", 523);
    const std::wstring url = ReadProfileText(file.c_str(), section.c_str(), L"TabURL", 523);
    // With _TRUNCATE a text too long for the buffer is cut, where wcsncpy_s would otherwise call
    // the invalid parameter handler.
    wcsncpy_s(c->linkName, std::size(c->linkName), name.c_str(), _TRUNCATE);
    wcsncpy_s(c->linkUrl, std::size(c->linkUrl), url.c_str(), _TRUNCATE);
}

// Control 70 shows "TabLinkName" when the model's capability section has both it and "TabURL".
void FillLinkLine(const Dialog& d) {
    // Uses the context without a test; callers must have checked it.
    SheetContext* c = d.context;
    if (!c->linkRead)
        ReadLinkLine(c);
    HWND link = GetDlgItem(d.window, kLinkLine);
    if (!link)
        return;
    const std::wstring name = c->linkName;
    const bool shown = !name.empty() && c->linkUrl[0];
    if (shown) {
        ShowText(d.window, kLinkLine, name);
        // Set again at each call because the link font may have been deleted when a page was left.
        SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(LinkFont(c->dialogFont)), TRUE);
    }
    ShowWindow(link, shown ? SW_SHOW : SW_HIDE);
    // The enabled state also counts in OnCommand, which ignores a click on a disabled link line.
    EnableWindow(link, shown);
}

void ShowBound(const Dialog& d, const ControlRow& row) {
    const Binding& b = row.bind;
    // Needs a record; callers test d.record first. The value is read afresh, so the control
    // follows the record and not its own earlier state.
    const int32_t v = ReadField(*d.record, b.field);
    switch (b.kind) {
        case Bind::kBit:
            SetCheck(d.window, row.control, (v & b.value) != 0);
            break;
        case Bind::kInvertedBit:
            SetCheck(d.window, row.control, (v & b.value) == 0);
            break;
        case Bind::kRadio:
            SetCheck(d.window, row.control, v == b.value);
            break;
        case Bind::kNumber:
            SetNumberText(d.window, row.control, v);
            break;
        case Bind::kLength:
            SetLengthText(d.window, row.control, v, MeasureOf(d));
            break;
        case Bind::kItemData:
            SelectItemData(d.window, row.control, v);
            break;
        case Bind::kNone:
            break;
    }
}

void DisableReadOnly(const Dialog& d) {
    // A dialog without a context is never read-only. Nothing here enables a control again, so the
    // state set by the template or the fill handler stays for editable sheets.
    if (!d.context || d.context->canEdit)
        return;
    for (const ControlRow& row : d.description->controls)
        if (row.editable)
            if (HWND control = GetDlgItem(d.window, row.control))
                EnableWindow(control, FALSE);
}

// A bound number as typed: false when it is no number of the field's range.
bool ReadBound(const Dialog& d, const ControlRow& row, int* value) {
    const Binding& b = row.bind;
    // The limits are inclusive and in the record's unit. A length is converted from the displayed
    // unit first, so 25.4 typed in mm is compared as 254. The output may be written even when the
    // result is false, so it may be used only after true.
    const bool read = b.kind == Bind::kLength ? ReadLengthText(d.window, row.control, MeasureOf(d), value)
                                              : ReadNumberText(d.window, row.control, value);
    return read && *value >= b.minimum && *value <= b.maximum;
}

void ShowRangeError(const Dialog& d, const ControlRow& row) {
    const Binding& b = row.bind;
    if (b.kind == Bind::kLength) {
        const uint32_t measure = MeasureOf(d);
        // The limits are formatted in the unit the user types in, not in the tenths of a
        // millimetre the record holds.
        NumberErrorBox(d.window, d.strings, row.control, b.nameString, FormatLength(b.minimum, measure),
                       FormatLength(b.maximum, measure));
    } else {
        NumberErrorBox(d.window, d.strings, row.control, b.nameString, std::to_wstring(b.minimum),
                       std::to_wstring(b.maximum));
    }
}

void StartDialog(FrameWindow* fw) {
    Dialog& d = fw->d;
    // Comes first so that ContextOf already works in every handler called below.
    SetWindowLongPtrW(d.window, DWLP_USER, reinterpret_cast<LONG_PTR>(d.context));
    if (d.isPage && d.context) {
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(GetParent(d.window), WM_GETFONT, 0, 0));
        if (font) {
            d.context->dialogFont = font;
            SendMessageW(d.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            // Child windows don't take over their parent's font, so each one is told separately.
            EnumChildWindows(d.window, SetFontOnChild, reinterpret_cast<LPARAM>(font));
        }
    }
    SetTexts(d);
    if (d.isPage) {
        if (!HelpEnabled() && d.description->helpButton)
            if (HWND help = GetDlgItem(d.window, d.description->helpButton)) {
                ShowWindow(help, SW_HIDE);
                EnableWindow(help, FALSE);
            }
        if (HWND logo = GetDlgItem(d.window, kLogo)) {
            SendMessageW(logo, kBmpSetLatched, 1, 0);
            SendMessageW(logo, kBmpSetPicture, reinterpret_cast<WPARAM>(d.dialogs), kLogoPicture);
        }
    } else {
        ApplyHelpSwitch(d.window);
        // Taken before newState, init and the first fill, so that Cancel also undoes whatever
        // those write to the record.
        if (d.record && !(d.description->flags & kModalNoSnapshot))
            fw->snapshot = std::make_unique<SettingsRecord>(*d.record);
    }
    for (const ControlRow& row : d.description->controls)
        if (row.bind.arrows)
            PrepareArrows(d.window, row.bind.arrows);
    // Made before init, which may then use State(). Without newState the pointer stays null and
    // State() must not be called.
    if (d.description->newState)
        d.state = d.description->newState(d);
    if (d.description->init)
        d.description->init(d);
    // Every page and dialog is filled once here; a page again only when it is activated while
    // showing a record that another page or a dialog has changed since.
    Refill(d);
}

// Creates the frame's state of a dialog from the WM_INITDIALOG parameter.
FrameWindow* OpenFrame(HWND window, LPARAM lParam, const DialogDescription& description) {
    auto fw = std::make_unique<FrameWindow>();
    Dialog& d = fw->d;
    d.window = window;
    d.description = &description;
    d.isPage = description.kind == DialogKind::kPage;
    if (d.isPage) {
        // For a page the parameter is the PROPSHEETPAGE it was created from, and that structure's
        // own lParam carries the context.
        const auto* sheetPage = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
        d.context = sheetPage ? reinterpret_cast<SheetContext*>(sheetPage->lParam) : nullptr;
        if (d.context) {
            d.record = d.context->currentRecord;
            d.strings = d.context->stringModule;
            d.dialogs = d.context->dialogModule;
        }
    } else if (auto* launch = reinterpret_cast<Launch*>(lParam)) {
        fw->launch = launch;
        const DialogOpen& o = launch->open;
        d.context = o.context;
        // A record given by the opener beats the context's. With neither it stays null, and bound
        // controls are then neither shown nor stored.
        d.record = o.record ? o.record : (o.context ? o.context->currentRecord : nullptr);
        d.strings = o.strings ? o.strings : (o.context ? o.context->stringModule : nullptr);
        d.dialogs = o.dialogs ? o.dialogs : (o.context ? o.context->dialogModule : nullptr);
        d.param = o.param;
    }
    // If the property can't be set, the unique_ptr frees the state and every later message finds
    // no frame and gets FALSE.
    if (!SetPropW(window, kFrameProperty, fw.get()))
        return nullptr;
    // The window owns the state from here on; CloseFrame takes it back.
    return fw.release();
}

// Whether a change shows the driver setting as modified: any setting change does; a paper-related
// one only while the user defaults or a setting saved with its paper group are selected (a
// setting without the paper group stays selected when only the paper changes); a restore of
// defaults unless the user defaults are selected.
bool ChangeMarksSetting(const SettingsRecord& record, SettingChange kind) {
    const int selection = record.priv.wDriverSettingIndex;
    switch (kind) {
        case SettingChange::kSetting:
            return true;
        case SettingChange::kPaper:
            // With index 3 and DriverSetting_Pinfof 0 a paper change gives false and the entry
            // stays selected; with the flag nonzero it gives true. Index 1 gives false either way.
            return selection == 0 || (selection >= 2 && record.priv.DriverSetting_Pinfof);
        case SettingChange::kRestore:
            return selection != 0;
    }
    return true;
}

void CloseFrame(HWND window) {
    // The property goes first and the state is deleted at the end of the scope, so FrameOf no
    // longer finds the window while the DialogState destructor runs.
    std::unique_ptr<FrameWindow> owned(static_cast<FrameWindow*>(RemovePropW(window, kFrameProperty)));
}

// A click or choice on a bound control: the field takes the control's value. True when the
// record changed.
bool StoreBoundChoice(FrameWindow* fw, const ControlRow& row, int code) {
    Dialog& d = fw->d;
    const Binding& b = row.bind;
    const int32_t old = ReadField(*d.record, b.field);
    int32_t now = old;
    switch (b.kind) {
        case Bind::kBit:
        case Bind::kInvertedBit:
            if (code != BN_CLICKED)
                return false;
            // The new value comes from the record, not from the control's check mark. For mask
            // 0x04 a field of 0x05 becomes 0x01, and the next click makes it 0x05 again; the other
            // bits keep their values.
            now = old ^ b.value;
            break;
        case Bind::kRadio:
            if (code != BN_CLICKED)
                return false;
            now = b.value;
            break;
        case Bind::kItemData: {
            LPARAM data = 0;
            // Other list notifications, such as opening the list, and a list without a selection
            // leave the field alone.
            if (code != CBN_SELCHANGE || !SelectedItemData(d.window, row.control, &data))
                return false;
            now = static_cast<int32_t>(data);
            break;
        }
        default:
            return false;
    }
    // For example a click on the radio that is already chosen: the control is set back to match
    // the record, and no change is reported.
    if (now == old) {
        ShowBound(d, row);
        return false;
    }
    WriteField(d.record, b.field, now);
    // Rows that share the field are shown again together. When a radio group goes from 1 to 2,
    // this clears the button for 1 and checks the one for 2.
    for (const ControlRow& other : d.description->controls)
        if (other.bind.kind != Bind::kNone && other.bind.field.offset == b.field.offset)
            ShowBound(d, other);
    return true;
}

// Typing into a bound number edit tells the sheet; the number is stored on leaving or OK.
void OnBoundEdit(FrameWindow* fw, const ControlRow& row) {
    Dialog& d = fw->d;
    int value = 0;
    // The range is not tested here, since a number half typed, such as 2 on the way to 25, may lie
    // below the minimum.
    const bool read = row.bind.kind == Bind::kLength ? ReadLengthText(d.window, row.control, MeasureOf(d), &value)
                                                     : ReadNumberText(d.window, row.control, &value);
    // StoreBoundNumbers writes the value later without reporting it, so this is where the sheet
    // learns of a typed change. Text that can't be read, or that equals the stored value, reports
    // nothing.
    if (read && value != ReadField(*d.record, row.bind.field))
        Changed(d, (row.bind.flags & kBindPaper) ? SettingChange::kPaper : SettingChange::kSetting);
}

void RestoreDefaults(Dialog& d, bool all) {
    if (!d.context || (!all && d.description->group == SettingsGroup::kNone))
        return;
    // Asked before anything is touched, so a refusal leaves both record and controls as they were.
    if (d.description->mayRestore && !d.description->mayRestore(d, all))
        return;
    if (all)
        RestoreAllDefaults(d.context);
    else
        RestoreGroup(d.context, d.description->group, kFromUserDefaults);
    // The controls and the selector are filled first, so that Changed then sets its modified mark
    // on an up-to-date selector.
    Refill(d);
    Changed(d, SettingChange::kRestore);
}

void EndModal(FrameWindow* fw, bool ok) {
    Dialog& d = fw->d;
    if (ok) {
        // Numbers are stored first so that accept sees them in the record. On failure the dialog
        // stays open; fields already stored remain in the record until OK succeeds or Cancel puts
        // the snapshot back.
        if (!StoreBoundNumbers(d) || (d.description->accept && !d.description->accept(d)))
            return;
    } else {
        // Copies the whole record back before the cancel handler runs, so that handler sees the
        // restored values.
        if (fw->snapshot && d.record)
            *d.record = *fw->snapshot;
        if (fw->launch)
            fw->launch->changed = false;
        if (d.description->cancel)
            d.description->cancel(d);
    }
    // EndDialog only marks the dialog as finished. The window and its state live on until control
    // returns to the dialog manager.
    EndDialog(d.window, ok ? IDOK : IDCANCEL);
}

bool OnCommand(FrameWindow* fw, WPARAM wParam, LPARAM lParam) {
    Dialog& d = fw->d;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (fw->filling)
        return true;
    const ControlRow* row = RowOf(*d.description, id);
    if (row && row->bind.kind != Bind::kNone && d.record) {
        // Number edits store nothing here, and their notifications still go on to the command
        // handler below.
        if (row->bind.kind == Bind::kNumber || row->bind.kind == Bind::kLength) {
            if (code == EN_CHANGE)
                OnBoundEdit(fw, *row);
        } else if (StoreBoundChoice(fw, *row, code)) {
            // Runs after the field is stored and before the change is reported, so the handler can
            // adjust dependent fields first. Its answer is ignored, because the command is already
            // handled.
            if (d.description->command)
                d.description->command(d, id, code, lParam);
            Changed(d, (row->bind.flags & kBindPaper) ? SettingChange::kPaper : SettingChange::kSetting);
            return true;
        }
    }
    // Asked before the built-in buttons, so a description can take over one of their ids by
    // returning true.
    if (d.description->command && d.description->command(d, id, code, lParam))
        return true;
    const SettingSelectorHooks* selector = d.isPage && d.context ? d.description->selector : nullptr;
    if (selector && id == kSettingList) {
        if (code == CBN_SELCHANGE && selector->select(d.window, d.context)) {
            // Only this refill leaves the selector as it is: the user has just chosen an entry,
            // and filling the list again could disturb that choice.
            fw->keepSettingList = true;
            Refill(d);
            fw->keepSettingList = false;
        }
        return true;
    }
    // Enter and Esc reach a dialog as IDOK and IDCANCEL with code 0, which equals BN_CLICKED, so
    // they pass this test too.
    if (code != BN_CLICKED)
        return false;
    switch (id) {
        case kSettingSave:
        case kSettingDelete:
            if (!selector)
                return false;
            if (id == kSettingSave)
                selector->save(d.window, d.context);
            else
                selector->remove(d.window, d.context);
            return true;
        case kDefaultsButton:
            RestoreDefaults(d, false);
            return true;
        case kAllDefaultsButton:
            RestoreDefaults(d, true);
            return true;
        case kHelpButton:
            if (HelpEnabled())
                OpenHelpTopic(d.window, d.description->topic);
            return true;
        case IDOK:
        case IDCANCEL:
            // The sheet has its own OK and Cancel, so a page doesn't answer these ids.
            if (d.isPage)
                return false;
            EndModal(fw, id == IDOK);
            return true;
        case kAboutButton:
            if (!d.isPage || !d.context)
                return false;
            OpenAboutBox(d.window, d.context);
            return true;
        case kLinkLine:
        case kLogo:
            if (!d.isPage || !d.context)
                return false;
            if (id == kLinkLine && !IsWindowEnabled(GetDlgItem(d.window, kLinkLine)))
                return true;
            // The logo shares this address and needs no link name. With "TabURL" but no
            // "TabLinkName" the link line is hidden, yet a click on the logo still opens the page.
            if (d.context->linkUrl[0])
                OpenWebAddress(d.window, d.context->linkUrl);
            return true;
        default:
            return false;
    }
}

// A page that is left shows the record as it is, unless a dialog of the page changed it.
void NoteShown(FrameWindow* fw) {
    const SettingsRecord* record = fw->d.context ? fw->d.context->currentRecord : nullptr;
    // Keeping the old copy after a dialog's change makes the page refill when it is next
    // activated.
    if (!record || fw->dialogChanged)
        return;
    if (!fw->shown)
        fw->shown = std::make_unique<SettingsRecord>();
    *fw->shown = *record;
}

// An activated page refills only when the record is not the one it shows; otherwise only its
// link line takes the link font again (the font goes when a page is left).
void RefillWhenStale(FrameWindow* fw) {
    // The context must not be null here; both callers check it.
    Dialog& d = fw->d;
    const SettingsRecord* record = d.context->currentRecord;
    // The order matters: the null tests come before memcmp. The pointer test catches a context
    // that now uses another record object, and memcmp covers the whole structure, so a difference
    // in any byte, even padding, leads to a refill.
    const bool stale = !record || !fw->shown || fw->dialogChanged || d.record != record ||
                       std::memcmp(fw->shown.get(), record, sizeof *record) != 0;
    if (stale)
        Refill(d);
    else
        FillLinkLine(d);
}

bool OnNotify(FrameWindow* fw, const NMHDR* nm, INT_PTR* result) {
    Dialog& d = fw->d;
    // Handled ahead of the page test because modal dialogs have arrow controls too. Returning
    // false still lets the description's message handler see the notification.
    if (nm->code == UDN_DELTAPOS) {
        for (const ControlRow& row : d.description->controls)
            if (row.bind.arrows && row.bind.arrows == static_cast<int>(nm->idFrom))
                NoteArrowClick(&fw->arrows, d.window, nm, row.control);
        return false;
    }
    if (!d.isPage || !d.context)
        return false;
    SheetContext* c = d.context;
    auto answer = [&](LONG_PTR value) {
        // A dialog procedure returns only whether it handled a notification; the actual answer has
        // to go through DWLP_MSGRESULT.
        SetWindowLongPtrW(d.window, DWLP_MSGRESULT, value);
        *result = TRUE;
        return true;
    };
    switch (nm->code) {
        case PSN_SETACTIVE:
            RefillWhenStale(fw);
            return answer(0);
        case PSN_HELP:
            if (HelpEnabled())
                OpenHelpTopic(d.window, d.description->topic);
            return answer(0);
        case PSN_RESET:
            c->sheetFlags &= ~kSheetAccepted;
            DeleteLinkFont();
            return answer(0);
        case PSN_APPLY:
            // The sheet sends PSN_KILLACTIVE to the active page before this, so its typed numbers
            // are already checked and stored. Each page created so far receives PSN_APPLY, so
            // CommitSheet can run several times for one OK.
            c->sheetFlags |= kSheetAccepted;
            CommitSheet(c, true);
            DeleteLinkFont();
            return answer(PSNRET_NOERROR);
        case PSN_KILLACTIVE: {
            // TRUE as the answer keeps the page active. The accept handler runs only after every
            // number was in range and stored.
            const bool keep = !StoreBoundNumbers(d) || (d.description->accept && !d.description->accept(d));
            if ((d.description->flags & kDropLinkFontOnLeave) && !keep)
                DeleteLinkFont();
            // Follows the storing, so the copy includes the numbers just typed and coming back to
            // the page doesn't refill it for them.
            if (!keep)
                NoteShown(fw);
            return answer(keep ? TRUE : FALSE);
        }
        default:
            return false;
    }
}

bool OnArrows(FrameWindow* fw, HWND arrows, int code, int position) {
    Dialog& d = fw->d;
    const int id = GetDlgCtrlID(arrows);
    for (const ControlRow& row : d.description->controls) {
        // The message names the arrow control, so the row is found by its arrows id; the row's own
        // control is the edit that gets stepped.
        if (!row.bind.arrows || row.bind.arrows != id)
            continue;
        StepEditByArrows(&fw->arrows, d.window, arrows, row.control, row.bind.minimum, row.bind.maximum, code, position,
                         row.bind.kind == Bind::kLength, MeasureOf(d));
        return true;
    }
    return false;
}

bool OnSetCursor(const Dialog& d, HWND under) {
    // Depends on the address alone, so the logo gets the hand even when the link line is hidden.
    if (!d.isPage || !d.context || !d.context->linkUrl[0])
        return false;
    if (under != GetDlgItem(d.window, kLinkLine) && under != GetDlgItem(d.window, kLogo))
        return false;
    HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    SetCursor(hand ? hand : LoadCursorW(nullptr, IDC_ARROW));
    // Without TRUE as the message result, default processing would go on and set the cursor back.
    SetWindowLongPtrW(d.window, DWLP_MSGRESULT, TRUE);
    return true;
}

}  // namespace

int32_t ReadField(const SettingsRecord& record, FieldRef field) {
    // The offset counts bytes, hence the byte pointer. Copying with memcpy avoids alignment and
    // aliasing trouble for fields of any type.
    const auto* at = reinterpret_cast<const uint8_t*>(&record) + field.offset;
    switch (field.size) {
        case 1: {
            uint8_t v;
            std::memcpy(&v, at, 1);
            // The byte 0xFF reads as -1 from a signed field and as 255 from an unsigned one.
            return field.isSigned ? static_cast<int8_t>(v) : v;
        }
        case 2: {
            uint16_t v;
            std::memcpy(&v, at, 2);
            return field.isSigned ? static_cast<int16_t>(v) : v;
        }
        case 4: {
            int32_t v;
            std::memcpy(&v, at, 4);
            // Signedness makes no difference at this size: an unsigned value above 0x7FFFFFFF
            // appears negative but keeps its bits when written back.
            return v;
        }
        default:
            return 0;
    }
}

void WriteField(SettingsRecord* record, FieldRef field, int32_t value) {
    auto* at = reinterpret_cast<uint8_t*>(record) + field.offset;
    // There is no range check, so a value too wide is cut: 0x1FF stored in a one-byte field
    // becomes 0xFF. Other sizes, including a default FieldRef, write nothing.
    if (field.size == 1 || field.size == 2 || field.size == 4)
        std::memcpy(at, &value, field.size);  // little-endian: the low bytes
}

SheetContext* ContextOf(HWND window) {
    return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(window, DWLP_USER));
}

Dialog* DialogOf(HWND window) {
    // The returned pointer leads into the window's state and must not be kept beyond the window's
    // life.
    FrameWindow* fw = window ? FrameOf(window) : nullptr;
    return fw ? &fw->d : nullptr;
}

void MarkChanged(HWND page) {
    // A page is a child of the sheet, so its parent is the window that takes PSM_CHANGED and
    // enables Apply.
    SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}

void Changed(Dialog& d, SettingChange kind) {
    if (!d.isPage) {
        FrameWindow* fw = FrameOf(d.window);
        if (fw && fw->launch) {
            // The strongest change wins: a setting change over a paper change over a restore.
            Launch& l = *fw->launch;
            // Relies on the order of the SettingChange enumerators, strongest first. A restore
            // followed by a paper change gives kPaper, and a later restore leaves it so;
            // reordering the enum would break this.
            if (!l.changed || kind < l.kind)
                l.kind = kind;
            l.changed = true;
        }
        return;
    }
    // Sent even when there is no record to judge the selector by.
    MarkChanged(d.window);
    if (!d.context || !d.context->currentRecord)
        return;
    const SettingsRecord& r = *d.context->currentRecord;
    if (d.description->selector && ChangeMarksSetting(r, kind))
        d.description->selector->markModified(d.window, d.context);
}

void Changed(HWND window, SettingChange kind) {
    if (Dialog* d = DialogOf(window))
        Changed(*d, kind);
}

void Refill(Dialog& d) {
    FrameWindow* fw = FrameOf(d.window);
    if (!fw)
        return;
    // The context may point to another record since the last fill, so the pointer is fetched anew
    // each time.
    if (d.isPage && d.context)
        d.record = d.context->currentRecord;
    fw->filling = true;
    // Runs before the bound controls, so a handler can put the entries into a drop-down list
    // before ShowBound selects one by its item data.
    if (d.description->fill)
        d.description->fill(d);
    if (d.record)
        for (const ControlRow& row : d.description->controls)
            if (row.bind.kind != Bind::kNone)
                ShowBound(d, row);
    if (d.isPage && d.context) {
        if (d.description->selector && !fw->keepSettingList)
            d.description->selector->fill(d.window, d.context, (d.description->flags & kVerifySetting) != 0);
        FillLinkLine(d);
    }
    // Comes after all filling, so a control that a handler enabled is still disabled on a
    // read-only sheet.
    DisableReadOnly(d);
    fw->filling = false;
    ++fw->fills;
    if (d.isPage) {
        // Must be cleared before NoteShown, which takes no copy while the flag is set.
        fw->dialogChanged = false;
        NoteShown(fw);
    }
}

uint32_t FillCount(HWND window) {
    const FrameWindow* fw = window ? FrameOf(window) : nullptr;
    return fw ? fw->fills : 0;
}

bool StoreBoundNumbers(Dialog& d) {
    // Without a record there is nothing to store, and true keeps the page or dialog from being
    // held open.
    if (!d.record)
        return true;
    for (const ControlRow& row : d.description->controls) {
        if (row.bind.kind != Bind::kNumber && row.bind.kind != Bind::kLength)
            continue;
        if (!GetDlgItem(d.window, row.control))
            continue;
        int value = 0;
        if (!ReadBound(d, row, &value)) {
            ShowRangeError(d, row);
            // Stops at the first bad number. Rows before it are already written, and later ones
            // are not read.
            return false;
        }
        WriteField(d.record, row.bind.field, value);
    }
    return true;
}

INT_PTR FrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const DialogDescription& description) {
    if (message == WM_INITDIALOG) {
        FrameWindow* fw = OpenFrame(window, lParam, description);
        if (!fw)
            return FALSE;
        StartDialog(fw);
        // TRUE lets the dialog manager give the focus to the first control.
        return TRUE;
    }
    // Windows sends some messages, WM_SETFONT among them, before WM_INITDIALOG; these find no
    // state and get default handling.
    FrameWindow* fw = FrameOf(window);
    if (!fw)
        return FALSE;
    Dialog& d = fw->d;
    INT_PTR result = FALSE;
    switch (message) {
        case WM_NCDESTROY:
            // The last message a window gets. The state is gone after this call, so the function
            // returns without touching d again.
            CloseFrame(window);
            return FALSE;
        case WM_CHILDACTIVATE:
            // Can come in addition to PSN_SETACTIVE. The second call then finds the record already
            // shown and only sets the link line again.
            if (d.isPage && d.context)
                RefillWhenStale(fw);
            break;
        case WM_COMMAND:
            if (OnCommand(fw, wParam, lParam))
                return TRUE;
            break;
        case WM_NOTIFY:
            if (OnNotify(fw, reinterpret_cast<const NMHDR*>(lParam), &result))
                return result;
            break;
        case WM_VSCROLL:
            // A null lParam means a scroll bar of the dialog itself, not a control. The cast to
            // short keeps a negative position negative, which the unsigned HIWORD would lose.
            if (lParam && OnArrows(fw, reinterpret_cast<HWND>(lParam), LOWORD(wParam), static_cast<short>(HIWORD(wParam))))
                return TRUE;
            break;
        case WM_HELP:
            if (HelpEnabled()) {
                const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
                if (info->iContextType == HELPINFO_WINDOW)
                    OpenPopupHelpTopic(HelpTopicOfControl(description, info->iCtrlId));
            }
            // Counts as handled even with help off, so default processing doesn't pass the request
            // on to the parent window.
            return TRUE;
        case WM_CONTEXTMENU: {
            HWND under = reinterpret_cast<HWND>(wParam);
            const int id = GetDlgCtrlID(under);
            // A right click on the dialog's background or on the logo brings up no help.
            if (HelpEnabled() && id != kLogo && under != window)
                OpenPopupHelpTopic(HelpTopicOfControl(description, id));
            return TRUE;
        }
        case WM_SETCURSOR:
            if (OnSetCursor(d, reinterpret_cast<HWND>(wParam)))
                return TRUE;
            break;
        case WM_CTLCOLORSTATIC:
            if (d.isPage && reinterpret_cast<HWND>(lParam) == GetDlgItem(window, kLinkLine)) {
                HDC dc = reinterpret_cast<HDC>(wParam);
                SetTextColor(dc, RGB(0, 0, 0xFF));
                SetBkMode(dc, TRANSPARENT);
                // For this message the brush is returned directly, not through DWLP_MSGRESULT.
                // System colour brushes belong to Windows and must not be deleted.
                return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
            }
            break;
        default:
            break;
    }
    // Comes last, so it sees only messages the frame left unanswered. The result stays FALSE
    // unless the handler sets it.
    if (description.message && description.message(d, message, wParam, lParam, &result))
        return result;
    return FALSE;
}

INT_PTR RunFrameDialog(HWND owner, const DialogDescription& description, DLGPROC proc, const DialogOpen& open) {
    // Lives on this stack for the whole modal run; the dialog writes its changes into it through
    // FrameWindow::launch.
    Launch launch{open};
    HMODULE dialogs = open.dialogs ? open.dialogs : (open.context ? open.context->dialogModule : nullptr);
    INT_PTR result = DialogFromModule(dialogs, description.templateId, owner, proc, reinterpret_cast<LPARAM>(&launch));
    // Failure codes of the dialog call also end here, so callers need to tell apart only two
    // results.
    if (result != IDOK)
        return IDCANCEL;
    if (launch.changed)
        if (FrameWindow* page = owner ? FrameOf(owner) : nullptr; page && page->d.isPage) {
            // Set before Changed and kept until the next Refill. If the page is left first, its
            // old copy survives and the next activation refills it, showing what the dialog
            // changed.
            page->dialogChanged = true;
            Changed(page->d, launch.kind);
        }
    return IDOK;
}

}  // namespace qelt
