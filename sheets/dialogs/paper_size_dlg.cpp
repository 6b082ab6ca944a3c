// The paper size dialogs. Sizes are held in tenths of a millimetre and shown in millimetres with
// one decimal or inches with two; an edit the user has not typed in keeps its stored value, so
// that switching the unit back and forth loses nothing.
#include "sheets/dialogs/paper_size_dlg.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "model/master_tables.h"
#include "model/paper_tables.h"
#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"
#include "sheets/dialogs/arrow_edits.h"
#include "sheets/dialogs/paper_size_values.h"
#include "sheets/sheet_model.h"

namespace qelt {
namespace {

constexpr UINT kIdsCustomSizeTitle = 2202;
constexpr UINT kIdsTo = 1924;
constexpr UINT kIdsUnitMm = 1926;
constexpr UINT kIdsUnitInch = 1927;

constexpr int kCustomTemplate = 1900;
constexpr int kCustomKindTemplate = 1901;

// Both size dialogs take the limits once, when their state is built, so the range shown and the
// range checked stay the same while the dialog is open.
SizeLimits LimitsOf(const SheetContext& c) {
    const LimitSet set = LimitsInForce(c.model, FinisherInstalled(c.model));
    return {set.minWidth, set.maxWidth, set.minLength, set.maxLength};
}

bool WideAllowed(const SheetContext& c) {
    return (c.model.info.dwCaps & Cap::WideUserDefinePaper) != 0;
}

// The controls of one size editor: the two edits, their range statics and the unit radios.
struct SizeControls {
    int widthEdit, lengthEdit;
    int maxLength, minLength, maxWidth, minWidth;
    int mmRadio, inchRadio;
};
constexpr SizeControls kCustomControls = {1911, 1913, 1920, 1921, 1922, 1923, 1931, 1932};

// The edits of a size editor and what it shows them in.
struct SizeEditor {
    SizeField width = {};
    SizeField length = {};
    bool inches = false;
    bool writing = false;  // the dialog is setting the edit texts itself
};

// With no input context the edit takes plain keystrokes only, so no input method composition can
// end up in a number field.
void DetachInputMethod(HWND dialog, int id) {
    if (HWND edit = GetDlgItem(dialog, id))
        ImmAssociateContext(edit, nullptr);
}

void ShowSizes(HWND dialog, SizeEditor* e, const SizeControls& ids) {
    // Setting an edit's text sends EN_CHANGE before the call returns. Without this flag the
    // command handlers would mark the field as typed, and the rounded text would replace the
    // stored tenths: 210.0 mm is 8.2677 inches, which two decimals cannot hold.
    e->writing = true;
    SetWindowTextW(GetDlgItem(dialog, ids.widthEdit), FormatShownLength(TenthsToShown(e->width.tenths, e->inches), e->inches).c_str());
    SetWindowTextW(GetDlgItem(dialog, ids.lengthEdit),
                   FormatShownLength(TenthsToShown(e->length.tenths, e->inches), e->inches).c_str());
    e->writing = false;
}

// The range statics: each limit in the unit shown; the maxima carry the unit.
void ShowLimits(HWND dialog, HMODULE strings, const SizeEditor& e, const SizeControls& ids, const SizeLimits& l) {
    const std::wstring unit = L" " + StringText(strings, e.inches ? kIdsUnitInch : kIdsUnitMm);
    auto shown = [&](int limit) { return FormatShownLength(LimitToShown(limit, e.inches), e.inches); };
    SetDlgItemTextW(dialog, ids.minWidth, shown(l.minWidth).c_str());
    SetDlgItemTextW(dialog, ids.maxWidth, (shown(l.maxWidth) + unit).c_str());
    SetDlgItemTextW(dialog, ids.minLength, shown(l.minLength).c_str());
    SetDlgItemTextW(dialog, ids.maxLength, (shown(l.maxLength) + unit).c_str());
}

void ShowUnit(HWND dialog, const SizeEditor& e, const SizeControls& ids) {
    SetCheck(dialog, ids.mmRadio, !e.inches);
    SetCheck(dialog, ids.inchRadio, e.inches);
}

// The warnings of the size dialogs have no caption.
void SizeWarning(HWND dialog, HMODULE strings, UINT message, int focus) {
    WarningBox(dialog, strings, message, MB_OK, 0);
    // A focus of 0 leaves the focus where it was, for messages that concern neither edit.
    if (focus)
        SetFocus(GetDlgItem(dialog, focus));
}

// Only the length message leads to the length edit; every other one, including those about both
// sizes together, leads to the width.
int FocusOfMessage(UINT message, const SizeControls& ids) {
    return message == kLengthOutsideLimits ? ids.lengthEdit : ids.widthEdit;
}

// A unit radio clicked: from the other unit, both edits are read there and must lie within the
// limits; otherwise the old unit stays checked.
void SwitchUnit(HWND dialog, HMODULE strings, SizeEditor* e, const SizeControls& ids, const SizeLimits& limits,
                bool toInches, InchRounding rounding) {
    if (toInches == e->inches)
        return;
    // The texts on screen are still in the old unit, so e->inches must keep its old value until
    // this call has succeeded.
    UINT message = SwitchSizeUnit(&e->width, ControlText(dialog, ids.widthEdit), &e->length,
                                  ControlText(dialog, ids.lengthEdit), e->inches, limits, rounding);
    if (message != kSizeOk) {
        ShowUnit(dialog, *e, ids);
        SizeWarning(dialog, strings, message, FocusOfMessage(message, ids));
        return;
    }
    // The flag changes before the redraw, because ShowSizes and ShowLimits both format in the unit
    // it names.
    e->inches = toInches;
    ShowSizes(dialog, e, ids);
    ShowLimits(dialog, strings, *e, ids, limits);
}

// Both edits as tenths; the first that is no length of the limits gives its message.
UINT ReadSizes(HWND dialog, const SizeEditor& e, const SizeControls& ids, const SizeLimits& l, InchRounding rounding,
               int* width, int* length) {
    // The width is judged first, so when both are wrong the user hears of the width. Neither
    // result is written until both have passed, so after a refusal *width and *length are what the
    // caller put there.
    std::optional<int> w =
        SizeFieldValue(e.width, ControlText(dialog, ids.widthEdit), e.inches, l.minWidth, l.maxWidth, rounding);
    if (!w)
        return kWidthOutsideLimits;
    std::optional<int> len =
        SizeFieldValue(e.length, ControlText(dialog, ids.lengthEdit), e.inches, l.minLength, l.maxLength, rounding);
    if (!len)
        return kLengthOutsideLimits;
    *width = *w;
    *length = *len;
    return kSizeOk;
}

// Custom size dialog.

struct FreeSizeState : DialogState {
    SizeEditor editor;
    SizeLimits limits = {};
    // 0 checks radio 1941 and 1 checks 1942. It is kept even when the template has no such radios,
    // so the caller's kind comes back from the shorter form too.
    int kind = 0;
};

// The caller's parameter block. It must outlive the dialog. Only AcceptFreeSize writes to it, so
// edits that are not accepted leave it as it was.
FreeSizeParam& ParamOf(Dialog& d) {
    return *static_cast<FreeSizeParam*>(d.param);
}

std::unique_ptr<DialogState> NewFreeSizeState(Dialog& d) {
    auto s = std::make_unique<FreeSizeState>();
    const FreeSizeParam& p = ParamOf(d);
    // The false marks the field as not typed in: until the user types, its value is the stored
    // tenths and not the text on screen.
    s->editor.width = {p.width, false};
    s->editor.length = {p.length, false};
    s->editor.inches = p.unit != 0;
    s->kind = p.kind ? 1 : 0;
    if (p.context)
        s->limits = LimitsOf(*p.context);
    return s;
}

void InitFreeSize(Dialog& d) {
    auto& s = d.State<FreeSizeState>();
    // In millimetres with one decimal, five characters reach 999.9 for the width and six reach
    // 9999.9 for the length.
    SendDlgItemMessageW(d.window, kCustomControls.widthEdit, EM_LIMITTEXT, 5, 0);
    SendDlgItemMessageW(d.window, kCustomControls.lengthEdit, EM_LIMITTEXT, 6, 0);
    DetachInputMethod(d.window, kCustomControls.widthEdit);
    DetachInputMethod(d.window, kCustomControls.lengthEdit);
    ShowUnit(d.window, s.editor, kCustomControls);
    ShowSizes(d.window, &s.editor, kCustomControls);
    ShowLimits(d.window, d.strings, s.editor, kCustomControls, s.limits);
    SetCheck(d.window, 1941, s.kind == 0);
    SetCheck(d.window, 1942, s.kind == 1);
    SetFocus(GetDlgItem(d.window, kCustomControls.widthEdit));
}

bool FreeSizeCommand(Dialog& d, int id, int code, LPARAM) {
    auto& s = d.State<FreeSizeState>();
    switch (id) {
        case 1911:
        case 1913:
            // From the first keystroke the text counts instead of the stored tenths. Texts set by
            // ShowSizes are left out by the writing flag.
            if (code == EN_CHANGE && !s.editor.writing)
                (id == 1911 ? s.editor.width : s.editor.length).typed = true;
            return code == EN_CHANGE;
        case 1931:
        case 1932:
            if (code == BN_CLICKED)
                SwitchUnit(d.window, d.strings, &s.editor, kCustomControls, s.limits, id == 1932,
                           InchRounding::kNearest);
            return true;
        case 1950: {
            const FreeSizeParam& p = ParamOf(d);
            if (code != BN_CLICKED || !p.context)
                return true;
            const ModelEntry& m = p.context->model;
            // The default paper's size comes in as stored tenths, not as typed text, and is shown
            // in the unit now in force. The paper kind stays as chosen, and the limits are not
            // consulted until the user accepts or switches the unit.
            PaperSize size = PaperDimensionsOfIndex(
                m.info, PaperIndexOfId(m, DefaultPaperId(m.info), FinisherInstalled(m)));
            s.editor.width = {size.width, false};
            s.editor.length = {size.length, false};
            ShowSizes(d.window, &s.editor, kCustomControls);
            return true;
        }
        case 1941:
        case 1942:
            if (code == BN_CLICKED)
                s.kind = id == 1942 ? 1 : 0;
            return true;
        default:
            return false;
    }
}

// Nothing is written to the parameter block until both checks have passed; a refusal returns false
// after the warning, with the focus on the edit concerned.
bool AcceptFreeSize(Dialog& d) {
    auto& s = d.State<FreeSizeState>();
    FreeSizeParam& p = ParamOf(d);
    int width = 0, length = 0;
    UINT message = ReadSizes(d.window, s.editor, kCustomControls, s.limits, InchRounding::kNearest, &width, &length);
    // ReadSizes has held each edit against its own range only; this check takes width and length
    // together and needs to know whether the model allows wide papers.
    if (message == kSizeOk)
        message = CheckPaperSize(width, length, s.limits, p.context && WideAllowed(*p.context));
    if (message != kSizeOk) {
        SizeWarning(d.window, d.strings, message, FocusOfMessage(message, kCustomControls));
        return false;
    }
    p.width = static_cast<int16_t>(width);
    p.length = static_cast<int16_t>(length);
    p.kind = static_cast<int16_t>(s.kind);
    p.unit = s.editor.inches ? 1 : 0;
    return true;
}

// One table serves both templates, so it also has rows for the kind controls that template 1900
// lacks.
const ControlRow kFreeSizeControls[] = {
    {1910, 1910}, {1912, 1912}, {1924, kIdsTo}, {1925, kIdsTo}, {1930, 1930}, {1931, 1931}, {1932, 1932},
    {1940, 1940}, {1941, 1941}, {1942, 1942}, {1950, 1950}, {IDOK, 2210},   {IDCANCEL, 2211}, {50, 2209},
};

// The two templates share the dialog; only 1901 has the paper kind.
constexpr DialogDescription FreeSizeDescription(int templateId) {
    return {
        .kind = DialogKind::kModal,
        .templateId = templateId,
        .title = kIdsCustomSizeTitle,
        .controls = kFreeSizeControls,
        .newState = NewFreeSizeState,
        .init = InitFreeSize,
        .command = FreeSizeCommand,
        .accept = AcceptFreeSize,
    };
}
const DialogDescription kFreeSizeDialog = FreeSizeDescription(kCustomTemplate);
const DialogDescription kFreeSizeKindDialog = FreeSizeDescription(kCustomKindTemplate);

// Asked as if there were no finisher, so the answer for a model is the same whether or not one is
// installed.
bool ModelHasPaper(const ModelEntry& model, int id) {
    return PaperIndexOfId(model, id, false) >= 0;
}

// User-defined paper dialog.

constexpr UINT kIdsUserPaperTitle = 2204;
constexpr UINT kIdsDeleteQuestion = 3800;
constexpr UINT kIdsWarningCaption = 3801;
constexpr SizeControls kUserControls = {2014, 2016, 2020, 2021, 2022, 2023, 2031, 2032};
enum UserPaperControl : int {
    kPaperList = 2010,
    kNameEdit = 2012,
    kKindGroup = 2040,
    kFixedKind = 2041,
    kFreeKind = 2042,
    kAddButton = 2050,
    kChangeButton = 2051,
    kDeleteButton = 2052,
};
// This bounds both what the name edit accepts and what EditedEntry copies into the entry.
constexpr int kNameChars = 12;

// The working copy of the dialog. Edits go into entries, pending and deleted and reach the caller
// only through AcceptUserPaper. The list box and entries must be changed together, because a list
// position is used directly as an index into entries.
struct UserPaperState : DialogState {
    std::vector<UserPaper> entries;  // the list, in display order
    std::vector<UserPaper> pending;  // added (ids below 0) or changed entries
    // Holds ids of stored papers only; a paper added in this session and deleted again just leaves
    // pending.
    std::vector<int> deleted;
    std::vector<std::wstring> unlisted;  // names of stored papers outside this model's limits
    // Names of the model's own papers, which CheckUserPaperName gets so that it can compare a user
    // paper's name with them.
    std::vector<std::wstring> modelNames;
    SizeEditor editor;
    SizeLimits limits = {};
    bool wide = false;
    bool kinds = false;  // the model has the free size 264
    int kind = 0;
    int selected = -1;
    // Counts down from -1, so new papers get -1, -2 and so on and cannot meet the ids above 0 that
    // stand for stored papers.
    int nextTemporaryId = -1;
};

UserPaperEdits& EditsOf(Dialog& d) {
    return *static_cast<UserPaperEdits*>(d.param);
}

// The buffer has room for kMaxUserPapers and is then cut to the number returned. The clamp turns a
// negative result into an empty list and keeps a larger one from growing the vector with blank
// entries.
std::vector<UserPaper> StoredPapers(const LimitSet& limits, int selector) {
    std::vector<UserPaper> papers(kMaxUserPapers);
    int n = QueryUserPapers(&limits, selector, papers.data(), papers.size() * sizeof(UserPaper), 0);
    papers.resize(std::clamp(n, 0, kMaxUserPapers));
    return papers;
}

std::unique_ptr<DialogState> NewUserPaperState(Dialog& d) {
    auto s = std::make_unique<UserPaperState>();
    if (!d.context)
        return s;
    const ModelEntry& m = d.context->model;
    // The cache is refreshed before the two queries that follow, so the listed and the unlisted
    // papers are taken from the same fresh state.
    RefreshUserPaperCache();
    const LimitSet set = LimitsInForce(m, FinisherInstalled(m));
    s->limits = {set.minWidth, set.maxWidth, set.minLength, set.maxLength};
    s->entries = StoredPapers(set, kUpEntry);
    if (s->entries.size() > static_cast<size_t>(kMostListedUserPapers))
        s->entries.resize(kMostListedUserPapers);
    // These papers cannot be shown for this model, but their names are in use. Without them the
    // user could add a name that clashes with a paper missing from the list.
    for (const UserPaper& p : StoredPapers(set, kUpEntry | kUpOutsideLimits))
        s->unlisted.emplace_back(p.name);
    for (int i = 0; i < std::clamp<int>(m.info.paperCount, 0, kMaxPapers); ++i)
        s->modelNames.push_back(PaperNameOfIndex(m.info, i, 0, 0, 0));
    s->wide = WideAllowed(*d.context);
    s->kinds = ModelHasPaper(m, kPaperFreeSize264);
    s->editor.inches = d.context->measureSystem == 1;
    // The current record's size is what the edits show when there is no user paper yet; otherwise
    // ShowEntry replaces it with the first entry's size during init.
    s->editor.width = {d.context->currentRecord->dm.dmPaperWidth, false};
    s->editor.length = {d.context->currentRecord->dm.dmPaperLength, false};
    return s;
}

// Sets the state and the radios together, so that the kind saved is the kind shown.
void ShowKind(Dialog& d, int kind) {
    auto& s = d.State<UserPaperState>();
    s.kind = kind;
    SetCheck(d.window, kFixedKind, kind == 0);
    SetCheck(d.window, kFreeKind, kind == 1);
}

void EnableButtons(Dialog& d, bool add, bool change, bool remove) {
    EnableControl(d.window, kAddButton, add);
    EnableControl(d.window, kChangeButton, change);
    EnableControl(d.window, kDeleteButton, remove);
}

// Shows the entry at position i of the list in the edits.
void ShowEntry(Dialog& d, int i) {
    auto& s = d.State<UserPaperState>();
    s.selected = i;
    SendDlgItemMessageW(d.window, kPaperList, LB_SETCURSEL, i, 0);
    // LB_GETCURSEL answers -1 when nothing is selected. That value ends here: the list selection
    // is cleared, all three buttons go off and the edits keep their contents.
    if (i < 0) {
        EnableButtons(d, false, false, false);
        return;
    }
    const UserPaper& p = s.entries[i];
    // Without the flag, the EN_CHANGE of this text would be taken for typing and would switch on
    // the Add and Change buttons.
    s.editor.writing = true;
    SetDlgItemTextW(d.window, kNameEdit, p.name);
    s.editor.writing = false;
    s.editor.width = {p.width, false};
    s.editor.length = {p.length, false};
    // Each paper remembers the unit it was entered in, so selecting one can switch the radios and
    // the range texts as well.
    s.editor.inches = p.unit != 0;
    ShowUnit(d.window, s.editor, kUserControls);
    ShowSizes(d.window, &s.editor, kUserControls);
    ShowLimits(d.window, d.strings, s.editor, kUserControls, s.limits);
    ShowKind(d, p.freeSize ? 1 : 0);
    // Freshly shown, the entry has nothing to add or change, so only Delete is on; the handlers in
    // UserPaperCommand switch the others on once the user edits something.
    EnableButtons(d, false, false, true);
}

void InitUserPaper(Dialog& d) {
    auto& s = d.State<UserPaperState>();
    SendDlgItemMessageW(d.window, kNameEdit, EM_LIMITTEXT, kNameChars, 0);
    for (int id : {kUserControls.widthEdit, kUserControls.lengthEdit}) {
        SendDlgItemMessageW(d.window, id, EM_LIMITTEXT, 7, 0);
        DetachInputMethod(d.window, id);
    }
    // The choice between fixed and free size is offered only on models that have the free size
    // 264.
    for (int id : {kKindGroup, kFixedKind, kFreeKind})
        ShowEnable(d.window, id, s.kinds);
    // The strings are added in the order of entries. The list must not sort them, or its positions
    // would no longer match the vector.
    for (const UserPaper& p : s.entries)
        SendDlgItemMessageW(d.window, kPaperList, LB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(FormatUserPaperName(p).c_str()));
    if (!s.entries.empty()) {
        ShowEntry(d, 0);
    } else {
        ShowUnit(d.window, s.editor, kUserControls);
        ShowSizes(d.window, &s.editor, kUserControls);
        ShowLimits(d.window, d.strings, s.editor, kUserControls, s.limits);
        ShowKind(d, 0);
        EnableButtons(d, false, false, false);
    }
    EnableControl(d.window, kAddButton, false);
    EnableControl(d.window, kChangeButton, false);
    SetFocus(GetDlgItem(d.window, kNameEdit));
}

// The entry the edits describe, or the message that refuses it. The name is checked when it
// differs from the selected entry's, and always for a new entry; the other names are those of
// every listed paper but the one being changed, and of the stored papers not listed.
UINT EditedEntry(Dialog& d, bool adding, UserPaper* out) {
    auto& s = d.State<UserPaperState>();
    const std::wstring name = ControlText(d.window, kNameEdit, kNameChars + 1);
    // Null when no entry is selected, in which case the name is checked just as for a new paper.
    const UserPaper* current = s.selected >= 0 ? &s.entries[s.selected] : nullptr;
    // Skipping the check for an unchanged name lets the size of a stored paper be altered even if
    // its name would be refused today.
    if (adding || !current || name != current->name) {
        std::vector<std::wstring> others = s.unlisted;
        // When changing, the selected entry is left out, or its own old name could count as taken.
        for (int i = 0; i < static_cast<int>(s.entries.size()); ++i)
            if (adding || i != s.selected)
                others.emplace_back(s.entries[i].name);
        if (UINT message = CheckUserPaperName(name, s.modelNames, others))
            return message;
    }
    int width = 0, length = 0;
    // Any nonzero result is passed on as a message, so kSizeOk has to be 0 for this test to work.
    if (UINT message = ReadSizes(d.window, s.editor, kUserControls, s.limits, InchRounding::kUserPaper, &width, &length))
        return message;
    if (UINT message = CheckPaperSize(width, length, s.limits, s.wide))
        return message;
    *out = {};
    // std::wstring::copy writes no terminator, so the zeros assigned just before are what ends a
    // name shorter than kNameChars. The id also stays 0 here; OnAdd and OnChange fill it in.
    name.copy(out->name, kNameChars);
    out->width = static_cast<int16_t>(width);
    out->length = static_cast<int16_t>(length);
    // On a model without the free size the flag is saved as 0, even if the entry shown had it set
    // and s.kind still says 1.
    out->freeSize = static_cast<int16_t>(s.kinds ? s.kind : 0);
    out->unit = s.editor.inches ? 1 : 0;
    return kSizeOk;
}

int FocusOfEntryMessage(UINT message) {
    switch (message) {
        case kNameTaken:
        case kNameHasComma:
            return kNameEdit;
        case kLengthOutsideLimits:
            return kUserControls.lengthEdit;
        default:
            return kUserControls.widthEdit;
    }
}

// Keeps one pending entry per id, the latest. A paper added as -1 and then changed stays a single
// entry under -1, so it is still recognised as new.
void KeepPending(UserPaperState& s, const UserPaper& entry) {
    for (UserPaper& p : s.pending)
        if (p.id == entry.id) {
            p = entry;
            return;
        }
    s.pending.push_back(entry);
}

void OnAdd(Dialog& d) {
    auto& s = d.State<UserPaperState>();
    // The count is tested before the edits are read, so a full list is reported even when the
    // edits are invalid too.
    if (s.entries.size() >= static_cast<size_t>(kMostListedUserPapers)) {
        SizeWarning(d.window, d.strings, kTooManyUserPapers, 0);
        return;
    }
    UserPaper entry;
    if (UINT message = EditedEntry(d, true, &entry)) {
        SizeWarning(d.window, d.strings, message, FocusOfEntryMessage(message));
        return;
    }
    entry.id = static_cast<int16_t>(s.nextTemporaryId--);
    s.entries.push_back(entry);
    KeepPending(s, entry);
    // The string goes to the end of the list just as the entry went to the end of the vector;
    // ShowEntry then selects it and switches Add off, so a second click cannot add the same paper
    // twice.
    SendDlgItemMessageW(d.window, kPaperList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FormatUserPaperName(entry).c_str()));
    ShowEntry(d, static_cast<int>(s.entries.size()) - 1);
}

void OnChange(Dialog& d) {
    auto& s = d.State<UserPaperState>();
    if (s.selected < 0)
        return;
    UserPaper entry;
    if (UINT message = EditedEntry(d, false, &entry)) {
        SizeWarning(d.window, d.strings, message, FocusOfEntryMessage(message));
        return;
    }
    UserPaper& current = s.entries[s.selected];
    // The id has to be copied before the comparison. EditedEntry leaves it 0, so the two would
    // otherwise differ every time and an untouched paper would be recorded as changed.
    entry.id = current.id;
    if (std::memcmp(&entry, &current, sizeof entry) != 0) {
        current = entry;
        KeepPending(s, entry);
        // A list box has no message to replace an item's text, so the item is removed and inserted
        // again at the same position. That drops the selection, which ShowEntry sets again.
        SendDlgItemMessageW(d.window, kPaperList, LB_DELETESTRING, s.selected, 0);
        SendDlgItemMessageW(d.window, kPaperList, LB_INSERTSTRING, s.selected,
                            reinterpret_cast<LPARAM>(FormatUserPaperName(entry).c_str()));
    }
    // Runs even when nothing differed, so that the edits show the kept values and the Change
    // button goes off again.
    ShowEntry(d, s.selected);
}

void OnDelete(Dialog& d) {
    auto& s = d.State<UserPaperState>();
    if (s.selected < 0)
        return;
    // If the question has no text in the string module, the paper is deleted without asking.
    if (!StringText(d.strings, kIdsDeleteQuestion).empty() &&
        WarningBox(d.window, d.strings, kIdsDeleteQuestion, MB_YESNO, kIdsWarningCaption) != IDYES)
        return;
    const int id = s.entries[s.selected].id;
    // An earlier change to this paper is dropped first, so that no id ends up in both pending and
    // deleted. Only ids above 0 go on to deleted, because a paper added in this session is not in
    // the store.
    std::erase_if(s.pending, [id](const UserPaper& p) { return p.id == id; });
    if (id > 0)
        s.deleted.push_back(id);
    s.entries.erase(s.entries.begin() + s.selected);
    SendDlgItemMessageW(d.window, kPaperList, LB_DELETESTRING, s.selected, 0);
    if (s.entries.empty()) {
        s.selected = -1;
        s.editor.writing = true;
        for (int id2 : {static_cast<int>(kNameEdit), kUserControls.widthEdit, kUserControls.lengthEdit})
            SetDlgItemTextW(d.window, id2, L"");
        s.editor.writing = false;
        // Marked as typed so that the blank edits are read as text; otherwise the 0 would count as
        // the stored size.
        s.editor.width = {0, true};
        s.editor.length = {0, true};
        EnableButtons(d, false, false, false);
        return;
    }
    // The following entry has moved into the freed position and is shown next. After deleting the
    // last one, position 2 of three, two entries are left and min(2, 1) selects position 1.
    ShowEntry(d, std::min(s.selected, static_cast<int>(s.entries.size()) - 1));
}

bool UserPaperCommand(Dialog& d, int id, int code, LPARAM) {
    auto& s = d.State<UserPaperState>();
    const bool listed = !s.entries.empty();
    switch (id) {
        case kPaperList:
            if (code == LBN_SELCHANGE)
                ShowEntry(d, static_cast<int>(SendDlgItemMessageW(d.window, kPaperList, LB_GETCURSEL, 0, 0)));
            return true;
        case kNameEdit:
            if (code == EN_CHANGE && !s.editor.writing) {
                const bool named = !ControlText(d.window, kNameEdit).empty();
                // Add depends on the name alone: it comes on only when a name is typed, since a
                // new paper needs one of its own. Change also needs a selected entry to apply to.
                EnableControl(d.window, kAddButton, named);
                EnableControl(d.window, kChangeButton, named && listed && s.selected >= 0);
            }
            return code == EN_CHANGE;
        case 2014:
        case 2016:
            if (code == EN_CHANGE && !s.editor.writing) {
                (id == 2014 ? s.editor.width : s.editor.length).typed = true;
                // A new size alone switches on Change but not Add.
                EnableControl(d.window, kChangeButton, listed && s.selected >= 0);
            }
            return code == EN_CHANGE;
        case 2031:
        case 2032:
            if (code == BN_CLICKED)
                SwitchUnit(d.window, d.strings, &s.editor, kUserControls, s.limits, id == 2032, InchRounding::kUserPaper);
            return true;
        case kFixedKind:
        case kFreeKind:
            if (code == BN_CLICKED) {
                s.kind = id == kFreeKind ? 1 : 0;
                EnableControl(d.window, kChangeButton, listed && s.selected >= 0);
            }
            return true;
        case kAddButton:
            if (code == BN_CLICKED)
                OnAdd(d);
            return true;
        case kChangeButton:
            if (code == BN_CLICKED)
                OnChange(d);
            return true;
        case kDeleteButton:
            if (code == BN_CLICKED)
                OnDelete(d);
            return true;
        default:
            return false;
    }
}

// Hands the collected edits to the caller; the store is not written here. No check is needed,
// since each entry passed EditedEntry when it was added or changed. Text typed but not applied
// with Add or Change is dropped. The order lists ids as displayed, negative ones included, so new
// papers can be matched with their pending entries.
bool AcceptUserPaper(Dialog& d) {
    auto& s = d.State<UserPaperState>();
    UserPaperEdits& edits = EditsOf(d);
    edits.pending = s.pending;
    edits.deleted = s.deleted;
    edits.order.clear();
    for (const UserPaper& p : s.entries)
        edits.order.push_back(p.id);
    return true;
}

const ControlRow kUserPaperControls[] = {
    {2009, 1972}, {2011, 1971}, {2013, 1910}, {2015, 1912}, {2024, kIdsTo}, {2025, kIdsTo},
    {2030, 1930}, {2031, 1931}, {2032, 1932}, {2040, 1940}, {2041, 1941}, {2042, 1942},
    {2050, 1973}, {2051, 1974}, {2052, 1975}, {IDOK, 2210}, {IDCANCEL, 2211}, {50, 2209},
};

const DialogDescription kUserPaperDialog = {
    .kind = DialogKind::kModal,
    .templateId = 2000,
    .title = kIdsUserPaperTitle,
    .controls = kUserPaperControls,
    .flags = kModalNoSnapshot,
    .newState = NewUserPaperState,
    .init = InitUserPaper,
    .command = UserPaperCommand,
    .accept = AcceptUserPaper,
};

// Free N-up grid dialog.

enum GridControl : int {
    kAcrossEdit = 2778,
    kAcrossArrows = 2779,
    kDownEdit = 2781,
    kDownArrows = 2782,
    kPortraitOrder = 2785,
    kLandscapeOrder = 2787,
};
// The limit holds for each direction, not for the product: 32 x 32 makes 1024 pages.
constexpr int kMostGridPages = 32;
constexpr ArrowEdit kGridArrows[] = {{kAcrossArrows, kAcrossEdit, 1, kMostGridPages, false},
                                     {kDownArrows, kDownEdit, 1, kMostGridPages, false}};
// The list position is the index and the value is the code kept in dwMultiOrder, so position 2
// stands for code 4. FillOrderList searches this table and AcceptGrid indexes it, so both depend
// on its order.
constexpr int kOrderCodes[] = {1, 2, 4, 8};

struct GridState : DialogState {
    ArrowMemory arrows;
};

std::unique_ptr<DialogState> NewGridState(Dialog&) {
    return std::make_unique<GridState>();
}

// Position i shows string firstString + i and carries i itself as item data, not the order code. A
// code that is not in the table, such as 0, selects the first item.
void FillOrderList(Dialog& d, int id, UINT firstString, int code) {
    std::vector<StringItem> items;
    for (int i = 0; i < 4; ++i)
        items.push_back({i, firstString + i});
    int selected = 0;
    for (int i = 0; i < 4; ++i)
        if (kOrderCodes[i] == code)
            selected = i;
    FillStringList(d.window, id, d.strings, items, selected);
}

void InitGrid(Dialog& d) {
    const PrivateSettings& p = d.Priv();
    // Two digits are enough for 32. They also admit 33 to 99, which AcceptGrid turns into 1.
    for (int id : {kAcrossEdit, kDownEdit})
        SendDlgItemMessageW(d.window, id, EM_LIMITTEXT, 2, 0);
    SetNumberText(d.window, kAcrossEdit, p.dwNupAcross);
    SetNumberText(d.window, kDownEdit, p.dwNupDown);
    PrepareArrows(d.window, kAcrossArrows);
    PrepareArrows(d.window, kDownArrows);
    // The portrait order is in bits 0 to 3 and the landscape order in bits 16 to 19. With
    // 0x00040002, portrait has code 2 and selects position 1, while landscape has code 4 and
    // selects position 2.
    FillOrderList(d, kPortraitOrder, 5600, static_cast<int>(p.dwMultiOrder & 0xF));
    FillOrderList(d, kLandscapeOrder, 5700, static_cast<int>((p.dwMultiOrder >> 16) & 0xF));
}

bool GridMessage(Dialog& d, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
    // False means the message does not belong to the arrows, and *result is then left alone.
    if (!StepArrowEdit(d, &d.State<GridState>().arrows, kGridArrows, message, wParam, lParam))
        return false;
    return *result = TRUE, true;
}

// The grid as typed: a number outside 1..32 counts as 1. The pages down are the number typed
// (not the larger of the two numbers), so that a grid of 3 x 2 prints six pages per sheet.
bool AcceptGrid(Dialog& d) {
    auto number = [&](int id) {
        int value = 0;
        // The && terms bind tighter than the ?:, so a failed read and a number out of range both
        // end in 1. Neither count can be 0, and so neither can their product.
        return ReadNumberText(d.window, id, &value) && value >= 1 && value <= kMostGridPages ? value : 1;
    };
    PrivateSettings& p = d.Priv();
    p.dwNupAcross = number(kAcrossEdit);
    p.dwNupDown = number(kDownEdit);
    p.dwNupPages = p.dwNupAcross * p.dwNupDown;
    LPARAM portrait = 0, landscape = 0;
    SelectedItemData(d.window, kPortraitOrder, &portrait);
    SelectedItemData(d.window, kLandscapeOrder, &landscape);
    // The clamp keeps the item data within the four codes. The whole word is built anew, so bits
    // outside the two order fields become 0. Positions 1 and 2 give 2 | (4 << 16) = 0x00040002.
    p.dwMultiOrder = static_cast<uint32_t>(kOrderCodes[std::clamp<int>(portrait, 0, 3)]) |
                     (static_cast<uint32_t>(kOrderCodes[std::clamp<int>(landscape, 0, 3)]) << 16);
    Changed(d);
    return true;
}

const ControlRow kGridControls[] = {
    {2777, 2777}, {2780, 2780}, {2784, 2784}, {2786, 2786}, {IDOK, 2210}, {IDCANCEL, 2211}, {50, 2209},
};

const DialogDescription kGridDialog = {
    .kind = DialogKind::kModal,
    .templateId = 2776,
    .title = 2770,
    .controls = kGridControls,
    .newState = NewGridState,
    .init = InitGrid,
    .accept = AcceptGrid,
    .message = GridMessage,
};

}  // namespace

// The dialog works on a copy of the record's custom size, kind and unit, and the record is written
// only after IDOK.
INT_PTR RunCustomSizeDialog(HWND owner, SheetContext* c, int paperId) {
    PrivateSettings& p = c->currentRecord->priv;
    FreeSizeParam param = {p.wCustomWidth, p.wCustomLength, p.fPaperKind, p.DispType, c};
    // Only the custom paper asks for the kind, and only if the model also has the free size 264;
    // ids 263 and 264 get the form without it.
    const bool withKind = paperId == kPaperCustom && ModelHasPaper(c->model, kPaperFreeSize264);
    DialogOpen open;
    open.context = c;
    open.param = &param;
    INT_PTR result = RunFrameDialog(owner, withKind ? kFreeSizeKindDialog : kFreeSizeDialog, DialogDm_FreeSize, open);
    if (result != IDOK)
        return result;
    p.wCustomWidth = param.width;
    p.wCustomLength = param.length;
    // Both fields take the same value, so after IDOK they agree whatever they held before.
    p.fPaperKind = param.kind;
    p.fUserDefPaper = param.kind;
    p.DispType = param.unit;
    return IDOK;
}

// The caller owns edits, and only an accepted dialog fills it. Applying it to the store is left to
// the caller.
INT_PTR RunUserPaperDialog(HWND owner, SheetContext* context, UserPaperEdits* edits) {
    DialogOpen open;
    open.context = context;
    open.param = edits;
    return RunFrameDialog(owner, kUserPaperDialog, DialogDm_UdefPaper, open);
}

}  // namespace qelt

INT_PTR CALLBACK DialogDm_UdefPaper(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return qelt::FrameMessage(window, message, wParam, lParam, qelt::kUserPaperDialog);
}

INT_PTR CALLBACK DialogDm_POSCustom(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return qelt::FrameMessage(window, message, wParam, lParam, qelt::kGridDialog);
}

INT_PTR CALLBACK DialogDm_FreeSize(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    using namespace qelt;
    // The template tells the two forms apart: only 1901 has the kind radios.
    static_assert(sizeof(FreeSizeParam) == 16);
    // At this point the frame has not yet tied a Dialog to the window, so the form is recognised
    // by whether radio 1941 exists.
    if (message == WM_INITDIALOG)
        return FrameMessage(window, message, wParam, lParam,
                            GetDlgItem(window, 1941) ? kFreeSizeKindDialog : kFreeSizeDialog);
    // Later messages use the description chosen at init. Some, such as WM_SETFONT, arrive before
    // WM_INITDIALOG, when there is no Dialog yet, and get FALSE so that the system handles them.
    Dialog* d = DialogOf(window);
    return d ? FrameMessage(window, message, wParam, lParam, *d->description) : FALSE;
}
