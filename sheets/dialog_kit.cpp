/*
 * Wraps Win32 control messages behind calls that take a dialog and a control id. Text from an edit
 * goes through ControlText to the parsers of dialog_values, and values come back as text through
 * the Set functions. Lists carry item data per entry, and the callers' values are matched against
 * that data instead of the text. Arrow stepping has an order: PrepareArrows sets the control up,
 * NoteArrowClick may keep the text from before a click, and StepEditByArrows then uses that note
 * up. The ArrowMemory that links the last two belongs to the caller.
 */
#include "sheets/dialog_kit.h"

#include <commctrl.h>

#include <cwchar>
#include <iterator>
#include <vector>

#include "controls/bitmap_control.h"
#include "controls/list_width.h"
#include "resources/resource_lookup.h"

namespace qelt {

void ShowControl(HWND dialog, int id, bool shown) {
    ShowWindow(GetDlgItem(dialog, id), shown ? SW_SHOW : SW_HIDE);
}

void EnableControl(HWND dialog, int id, bool enabled) {
    EnableWindow(GetDlgItem(dialog, id), enabled);
}

// Hiding alone would leave the control's keyboard shortcut working, so it is disabled as well.
void ShowEnable(HWND dialog, int id, bool on) {
    ShowControl(dialog, id, on);
    EnableControl(dialog, id, on);
}

void SetCheck(HWND dialog, int id, bool checked) {
    CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

// The third state of a three-state box, BST_INDETERMINATE, counts as not checked.
bool IsChecked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// chars includes the terminating null, so at most chars - 1 characters come back and longer text
// is cut. The buffer holds at least one element even for chars 0, and the last resize drops the
// unused tail; a missing control gives an empty string.
std::wstring ControlText(HWND dialog, int id, int chars) {
    std::wstring text(static_cast<size_t>(chars > 0 ? chars : 1), L'\0');
    int got = GetDlgItemTextW(dialog, id, text.data(), chars);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

std::wstring StringText(HMODULE strings, UINT id) {
    return LoadLanguageText(strings, id);
}

void SetControlString(HWND dialog, int id, HMODULE strings, UINT stringId) {
    SetDlgItemTextW(dialog, id, StringText(strings, stringId).c_str());
}

void ShowText(HWND dialog, int id, const std::wstring& text) {
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return;
    const int length = GetWindowTextLengthW(control);
    // The length is compared first, which spares the copy when it differs. length + 1 makes room
    // for the null; with length alone the last character would be cut and a non-empty text would
    // never match.
    if (length == static_cast<int>(text.size()) && ControlText(dialog, id, length + 1) == text)
        return;
    SetWindowTextW(control, text.c_str());
}

namespace {

// Whether the list holds these entries already, in this order.
bool ListHolds(HWND list, std::span<const ListItem> items) {
    if (SendMessageW(list, CB_GETCOUNT, 0, 0) != static_cast<LRESULT>(items.size()))
        return false;
    std::wstring text;
    for (size_t i = 0; i < items.size(); ++i) {
        const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, i, 0);
        // Length and item data are checked before the text is fetched, so a changed entry usually
        // ends the comparison early.
        if (length != static_cast<LRESULT>(items[i].text.size()) || SendMessageW(list, CB_GETITEMDATA, i, 0) != items[i].data)
            return false;
        // CB_GETLBTEXT writes a terminating null too, hence one element more than length; the
        // comparison below leaves it out.
        text.assign(static_cast<size_t>(length) + 1, L'\0');
        SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        if (text.compare(0, static_cast<size_t>(length), items[i].text) != 0)
            return false;
    }
    return true;
}

// A selected of -1 matches the CB_ERR that CB_GETCURSEL returns for no selection, so an empty
// selection is not sent again either.
void ShowSelection(HWND list, int selected) {
    if (SendMessageW(list, CB_GETCURSEL, 0, 0) != selected)
        SendMessageW(list, CB_SETCURSEL, selected, 0);
}

}  // namespace

// A list that holds the entries already only moves its selection; otherwise it is refilled with
// its drawing held back, and drawn once at the end.
void FillList(HWND dialog, int id, std::span<const ListItem> items, int selected) {
    HWND list = GetDlgItem(dialog, id);
    if (!list)
        return;
    if (ListHolds(list, items)) {
        ShowSelection(list, selected);
        return;
    }
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (const ListItem& item : items) {
        LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.text.c_str()));
        // The data goes to the index the list returned, not to a loop count, so it stays with its
        // text even in a list that sorts. A negative result means that no entry was added.
        if (at >= 0)
            SendMessageW(list, CB_SETITEMDATA, at, item.data);
    }
    SendMessageW(list, CB_SETCURSEL, selected, 0);
    FitDroppedWidth(list);
    // Turning drawing back on repaints nothing by itself; the invalidation after it brings the new
    // entries to the screen.
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void FillStringList(HWND dialog, int id, HMODULE strings, std::span<const StringItem> items, LPARAM selected) {
    std::vector<ListItem> entries;
    int position = -1;
    for (const StringItem& item : items) {
        // The first match wins: data 5, 7, 7 with selected 7 gives position 1. Without a match
        // position stays -1 and nothing is selected.
        if (item.data == selected && position < 0)
            position = static_cast<int>(entries.size());
        entries.push_back({StringText(strings, item.string), item.data});
    }
    FillList(dialog, id, entries, position);
}

// Stops at the first entry with this data, so later duplicates are never chosen. A missing control
// answers 0 to CB_GETCOUNT, which ends in false.
bool SelectItemData(HWND dialog, int id, LPARAM data) {
    HWND list = GetDlgItem(dialog, id);
    int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (SendMessageW(list, CB_GETITEMDATA, i, 0) == data) {
            SendMessageW(list, CB_SETCURSEL, i, 0);
            return true;
        }
    }
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return false;
}

bool SelectedItemData(HWND dialog, int id, LPARAM* data) {
    HWND list = GetDlgItem(dialog, id);
    LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (at < 0)
        return false;
    *data = SendMessageW(list, CB_GETITEMDATA, at, 0);
    // CB_ERR is -1, so an entry whose item data is -1 is reported as false; lists read through
    // here need other values.
    return *data != CB_ERR;
}

int SelectedPosition(HWND dialog, int id) {
    LRESULT at = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    return at < 0 ? -1 : static_cast<int>(at);
}

void SetNumberText(HWND dialog, int id, int value) {
    SetDlgItemTextW(dialog, id, std::to_wstring(value).c_str());
}

void SetLengthText(HWND dialog, int id, int tenthsMm, uint32_t measureSystem) {
    SetDlgItemTextW(dialog, id, FormatLength(tenthsMm, measureSystem).c_str());
}

// The 32 includes the null, so 31 characters reach the parser. On false *value keeps what it held,
// which also goes for the length variant below.
bool ReadNumberText(HWND dialog, int id, int* value) {
    return ParseEditNumber(ControlText(dialog, id, 32).c_str(), value);
}

bool ReadLengthText(HWND dialog, int id, uint32_t measureSystem, int* tenthsMm) {
    return ParseLengthText(ControlText(dialog, id, 32).c_str(), measureSystem, tenthsMm);
}

void PrepareArrows(HWND dialog, int id) {
    HWND arrows = GetDlgItem(dialog, id);
    if (!arrows)
        return;
    wchar_t cls[32] = {};
    GetClassNameW(arrows, cls, static_cast<int>(std::size(cls)));
    // Up moves towards -1, down towards 0: the position of every click tells its direction.
    if (_wcsicmp(cls, UPDOWN_CLASSW) == 0) {
        LONG style = GetWindowLongW(arrows, GWL_STYLE);
        // With this style the control would write the number into its buddy edit itself.
        if (style & UDS_SETBUDDYINT)
            SetWindowLongW(arrows, GWL_STYLE, style & ~UDS_SETBUDDYINT);
        // wParam is the lower limit and lParam the upper one, so the range runs backwards.
        // StepArrowValue relies on it: a non-zero thumb position is up, 0 is down.
        SendMessageW(arrows, UDM_SETRANGE32, 0, -1);
    } else {
        SetScrollRange(arrows, SB_CTL, 0, 1, FALSE);
    }
}

// The handle is kept with the text so that the note serves only a click of the same control; an
// earlier note is overwritten.
void NoteArrowClick(ArrowMemory* memory, HWND dialog, const NMHDR* nm, int edit) {
    *memory = {nm->hwndFrom, ControlText(dialog, edit, 32)};
}

void StepEditByArrows(ArrowMemory* memory, HWND dialog, HWND arrows, int edit, int minimum, int maximum, int code,
                      int position, bool length, uint32_t measureSystem) {
    const std::wstring now = ControlText(dialog, edit, 32);
    // Steps from the text before the click when there is a note for these arrows. If the control
    // has already turned 5 into 6, the note still says 5 and one step up gives 6, not 7.
    const std::wstring text = memory->arrows == arrows ? memory->text : now;
    // The end of a scroll is no step and leaves the note in place; every other code uses it up.
    if (code == SB_ENDSCROLL)
        return;
    *memory = {};
    if (!length) {
        // The parser leaves value alone on failure, so unreadable text steps from the minimum:
        // with limits 1 and 99 a blank edit goes to 2 on up and to 99 on down.
        int value = minimum;
        ParseEditNumber(text.c_str(), &value);
        int next = StepArrowValue(value, minimum, maximum, code, position);
        // An unchanged value is still written when the edit no longer shows the starting text,
        // which undoes what the control wrote.
        if (next != value || text != now)
            SetNumberText(dialog, edit, next);
        return;
    }
    // A length steps by the last digit shown: a tenth of a millimetre or a hundredth of an inch.
    const bool inch = measureSystem == 1;
    int tenths = minimum;
    ParseLengthText(text.c_str(), measureSystem, &tenths);
    // Inches step in hundredths: 2100 tenths of a millimetre become 827, one step up is 828, and
    // that is stored as (828 * 254 + 50) / 100 = 2103, shown as 8.28.
    int shown = inch ? LimitInShownUnit(tenths, 1) : tenths;
    int next = StepArrowValue(shown, LimitInShownUnit(minimum, measureSystem), LimitInShownUnit(maximum, measureSystem),
                              code, position);
    if (next == shown && text == now)
        return;
    int stored = inch ? (next * 254 + 50) / 100 : next;
    // Converting back can overshoot a limit by rounding: a maximum of 2100 is 827 hundredths,
    // which turn into 2101, so the result is clamped to 2100.
    SetLengthText(dialog, edit, stored < minimum ? minimum : stored > maximum ? maximum : stored, measureSystem);
}

void SetPicture(HWND dialog, int id, HMODULE dialogModule, int pictureId) {
    HWND w = GetDlgItem(dialog, id);
    SendMessageW(w, kBmpSetLatched, 1, 0);
    SendMessageW(w, kBmpSetPicture, reinterpret_cast<WPARAM>(dialogModule), pictureId);
}

int WarningBox(HWND owner, HMODULE strings, UINT textId, UINT buttons, UINT captionId) {
    // An empty caption is passed as an empty string, because MessageBoxW shows a default title for
    // a null pointer.
    const std::wstring caption = captionId ? StringText(strings, captionId) : std::wstring();
    return MessageBoxW(owner, StringText(strings, textId).c_str(), caption.c_str(), buttons | MB_ICONWARNING);
}

void NumberErrorBox(HWND dialog, HMODULE strings, int edit, UINT nameString, const std::wstring& minimum,
                    const std::wstring& maximum) {
    const std::wstring text = NumberErrorText(strings, nameString, minimum, maximum);
    MessageBoxW(dialog, text.c_str(), StringText(strings, kWarningCaptionString).c_str(), MB_OK | MB_ICONWARNING);
    // WM_NEXTDLGCTL, unlike a bare SetFocus, lets the dialog manager keep the default button right
    // and select the edit's text. TRUE says that wParam is a window handle.
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, edit)), TRUE);
}

}  // namespace qelt
