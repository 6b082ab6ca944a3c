// The Setup tab: paper, source, media, layout and two-sided printing. Every change passes the
// settings conflict check before it is stored; a refused change puts the control back.
#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <string>

#include "controls/bitmap_control.h"
#include "controls/region_select.h"
#include "model/master_tables.h"
#include "model/paper_tables.h"
#include "model/user_papers.h"
#include "resources/resource_lookup.h"
#include "sheets/dialog_frame.h"
#include "sheets/setting_selector.h"
#include "sheets/dialog_kit.h"
#include "sheets/dialogs/layout_options_dlg.h"
#include "sheets/dialogs/paper_feed_dlg.h"
#include "sheets/dialogs/paper_size_dlg.h"
#include "sheets/preview_feed.h"
#include "sheets/printer_picture.h"
#include "sheets/settings_conflict.h"
#include "sheets/sheet_model.h"
#include "sheets/setup_lists.h"
#include "sheets/sheet_ui.h"
#include "sheets/tab_pages.h"

namespace qelt {
namespace {

enum SetupControl : int {
    kPaperList = 112,
    kSourceList = 114,
    kMediaList = 116,
    kLayoutList = 121,
    kDuplexLabel = 130,
    kDuplexList = 131,
    kDuplexPicture = 132,
    kDuplexHelp = 133,
    kPaperFeedButton = 117,
    kLayoutOptionsButton = 122,
    kPrinterPicture = 150,
    kCoverCaption = 33,
};

constexpr UINT kIdsDuplexWithUnit = 4222;
constexpr UINT kIdsDuplexLabel = 4241;
constexpr UINT kIdsCover = 4400;
constexpr UINT kIdsPrintDirectly = 12900;
constexpr UINT kIdsEnvelopeMediaPaper = 4121;
constexpr UINT kIdsEnvelopeMediaMedia = 4122;
constexpr DWORD kDuplexHelpTopic = 5033;
constexpr int kFirstDuplexPicture = 120;

// Texts, popup help and the controls a read-only sheet disables.
const ControlRow kControls[] = {
    {110, 2300, 5020},       {111, 2319, 5020, true}, {112, 0, 5020, true},    {113, 2317, 5021, true},
    {114, 0, 5021, true},    {115, 2306, 5022, true}, {116, 0, 5022, true},    {117, 9700, 5030, true},
    {120, 5300, 5031},       {121, 0, 5031, true},    {122, 5315, 5031, true}, {130, 4241, 5025},
    {131, 0, 5025, true},    {132, 0, 5025, true},    {133, 4240, 5025},       {140, 9601, 5026},
    {141, 0, 5026, true},    {142, 9602, 5026, true}, {143, 9603, 5026, true}, {150, 0, 5021, true},
    {30, 0, 5028, true},     {31, 0, 5028, true},     {33, 0, 5028},           {70, 0, 5350, true},
    {60, 0, 5010, true},     {442, 7700, 5311},       {20, 2207, 5027, true},  {21, 0, 0, true},
};

// What the page keeps between messages: the filtered media list with the display switches it
// was filtered by, the last conflict check, and what the printer picture and the duplex picture
// show (sent again only when they change).
struct SetupState : DialogState {
    MediaList media;
    int mediaSwitches = 0;
    ConflictState conflict;
    std::vector<int> browsed;  // lists whose selection moved while the user browsed them
    PrinterPicture picture = {-1, 0};
    bool autoRegion = false;
    int duplexPicture = -1;
};

SetupState* StateOf(HWND page) {
    Dialog* d = DialogOf(page);
    return d && d->state ? &d->State<SetupState>() : nullptr;
}

void FillCombo(HWND page, int id, const ListContents& list) {
    FillList(page, id, list.entries, list.selected);
}

bool DuplexUnit(const SheetContext& c) {
    return c.currentPrivate->DeviceOption & kOptionDuplexUnit;
}

bool FinisherInstalled(const SheetContext& c) {
    // This is no recursion: the argument is a ModelEntry, and the overload for it is found through
    // the argument's namespace although this function hides the outer name.
    return FinisherInstalled(c.model);
}

// The printer picture of the installed trays, with the region of the selected source
// highlighted: the region of a tray is its position in the source list.
void ShowPrinterPicture(HWND page, SheetContext* c, int selectedPosition) {
    HWND control = GetDlgItem(page, kPrinterPicture);
    SetupState* s = StateOf(page);
    if (!control || !s)
        return;
    const PrinterPicture picture = ChoosePrinterPicture(c->model.info, *c->currentRecord);
    const bool autoRegion = SourceIndexOfId(c->model.info, kSourceAuto) >= 0;
    if (picture.bitmapId != s->picture.bitmapId || picture.regions != s->picture.regions || autoRegion != s->autoRegion) {
        std::vector<HRGN> regions = MakeTrayRegions(picture.bitmapId, autoRegion, picture.regions);
        SendMessageW(control, kRgnSetPicture, reinterpret_cast<WPARAM>(c->dialogModule), picture.bitmapId);
        SendMessageW(control, kRgnSetRegions, regions.size(), reinterpret_cast<LPARAM>(regions.data()));
        s->picture = picture;
        s->autoRegion = autoRegion;
    }
    // The control moves its highlight itself under clicks and keys: it is told every time.
    if (selectedPosition >= 0)
        SendMessageW(control, kRgnSelect, selectedPosition, 0);
}

void FillSources(HWND page, SheetContext* c) {
    const ListContents sources = BuildSourceList(c->model.info, *c->currentRecord, c->stringModule);
    FillCombo(page, kSourceList, sources);
    ShowPrinterPicture(page, c, sources.selected);
}

void FillMedia(HWND page, SheetContext* c) {
    SetupState* s = StateOf(page);
    if (!s)
        return;
    s->media = FilterMedia(c->model, s->mediaSwitches);
    FillCombo(page, kMediaList, BuildMediaList(c->model, s->media, *c->currentRecord, c->stringModule));
}

// Filling the list can change the record: an unacceptable paper is replaced first, so that the
// list finds an entry to select and the later steps of FillSetup see the final paper.
void FillPapers(HWND page, SheetContext* c) {
    ReplaceUnacceptablePaper(c->model, FinisherInstalled(*c), c->currentRecord);
    FillCombo(page, kPaperList, BuildPaperList(c->model, *c->currentRecord, FinisherInstalled(*c), c->stringModule));
}

// Finishing modes 1 and 2 hide the two-sided controls; the record's dmDuplex is left as it is.
void ShowDuplexGroup(HWND page, const SheetContext& c) {
    bool shown = c.currentPrivate->dwFinishingMode != 1 && c.currentPrivate->dwFinishingMode != 2;
    for (int id : {kDuplexLabel, kDuplexList, kDuplexPicture})
        ShowWindow(GetDlgItem(page, id), shown ? SW_SHOW : SW_HIDE);
}

void ShowDuplexPicture(HWND page, const SheetContext& c) {
    int duplex = c.currentRecord->dm.dmDuplex;
    int id = duplex <= 0 ? kFirstDuplexPicture : kFirstDuplexPicture + duplex - 1;
    SetupState* s = StateOf(page);
    if (s && s->duplexPicture == id)
        return;
    SendDlgItemMessageW(page, kDuplexPicture, kBmpSetPicture, reinterpret_cast<WPARAM>(c.dialogModule), id);
    if (s)
        s->duplexPicture = id;
}

// The layout preview, its paper caption and the quality and colour summary follow the record.
void ShowPreview(HWND page, SheetContext* c) {
    ShowPreviewAndSummary(page, c->currentRecord, c->model, c->dialogModule, c->stringModule,
                          kSummaryQuality | kSummaryColour);
}

// Settles the record before it shows it: a paper without layout choice goes back to item 0, and
// duplex is switched off where nothing can carry it out. Lists, picture and preview read the
// record afterwards; built earlier, they would show values the record no longer holds.
void FillLayoutAndDuplex(HWND page, SheetContext* c) {
    SettingsRecord& r = *c->currentRecord;
    bool layoutAllowed = PaperAllowsLayout(r.dm.dmPaperSize);
    if (!layoutAllowed)
        ApplyLayoutItem(0, &r);
    FillCombo(page, kLayoutList, BuildLayoutList(r, c->stringModule));
    EnableWindow(GetDlgItem(page, kLayoutList), layoutAllowed && c->canEdit);
    ShowDuplexGroup(page, *c);
    // Without a duplex unit, two-sided printing exists only as the manual kind, so sDup_Manual 0
    // leaves simplex as the one possible value.
    if (!DuplexUnit(*c) && c->currentPrivate->sDup_Manual == 0)
        r.dm.dmDuplex = DMDUP_SIMPLEX;
    FillCombo(page, kDuplexList, BuildDuplexList(r, c->stringModule));
    ShowDuplexPicture(page, *c);
    ShowPreview(page, c);
}

void FillCoverCaption(HWND page, const SheetContext& c) {
    std::wstring caption;
    if (c.currentPrivate->CoverPrint)
        caption = LoadLanguageText(c.stringModule, kIdsCover) + L" : " +
                  LoadLanguageText(c.stringModule, SourceNameIdOf(c.model.info, c.currentPrivate->Source_Cover));
    ShowText(page, kCoverCaption, caption);
}

void FillSetup(HWND page, SheetContext* c) {
    if (!StateOf(page))
        return;
    ShowText(page, kDuplexLabel, LoadLanguageText(c->stringModule, DuplexUnit(*c) ? kIdsDuplexWithUnit : kIdsDuplexLabel));
    FillPapers(page, c);
    FillSources(page, c);
    FillMedia(page, c);
    FillLayoutAndDuplex(page, c);
    FillCoverCaption(page, *c);
    // A job stored on the printer's disk needs the disk.
    PrivateSettings& p = *c->currentPrivate;
    if (!(p.DeviceOption & kOptionHardDisk) && p.wJobType == 2) {
        p.wJobType = 0;
        p.dwJobTypeOption &= ~0x4u;
    }
}

// The conflict check of a change to the current combination.
int Check(HWND page, SheetContext* c, ConflictChange change, const ConflictSetting& setting) {
    // Callers store the new value only on a result of 1, so the 2 returned without a state counts
    // as a refusal.
    SetupState* s = StateOf(page);
    if (!s)
        return 2;
    // The conflict state outlives the call, so the kind of change has to be set anew before each
    // check.
    s->conflict.change = change;
    ConflictEnvironment env{&c->model, c->stringModule, c->dialogModule};
    return CheckSettingsConflict(page, env, &s->conflict, c->currentRecord, setting);
}

// Reads the combination back from the record, so a changed paper, source, media or layout must be
// stored before this is called.
void ApplyDuplexRule(SheetContext* c) {
    ConflictSetting now = CurrentCombination(c->model, *c->currentRecord);
    ApplyManualDuplexRule(c->model, now.paperIndex, now.source, now.media, now.duplexChoice, c->currentRecord);
}

// Sets the paper id together with the size and user-paper fields that belong to it. The size comes
// from the record's custom size, the store of user papers or the model's table, tried in that
// order.
void SetPaperFields(SheetContext* c, int id) {
    SettingsRecord& r = *c->currentRecord;
    r.dm.dmPaperSize = static_cast<short>(id);
    if (id == kPaperCustom || id == kPaperFreeSize263 || id == kPaperFreeSize264) {
        r.dm.dmPaperWidth = r.priv.wCustomWidth;
        r.dm.dmPaperLength = r.priv.wCustomLength;
        return;
    }
    UserPaper user;
    if (id >= kFirstUserPaper && FindUserPaper(id, &user)) {
        r.dm.dmPaperWidth = user.width;
        r.dm.dmPaperLength = user.length;
        r.priv.fUserDefPaper = user.freeSize;
        r.priv.DispType = user.unit;
        return;
    }
    // The position is looked up with the finisher state, as in the paper list. fUserDefPaper is
    // then cleared because an earlier user-defined paper may have set it.
    PaperSize size = PaperDimensionsOfIndex(c->model.info, PaperIndexOfId(c->model, id, FinisherInstalled(*c)));
    r.dm.dmPaperWidth = static_cast<short>(size.width);
    r.dm.dmPaperLength = static_cast<short>(size.length);
    r.priv.fUserDefPaper = 0;
}

// The envelope mode's media 12 goes only with the envelope papers: the box, then plain media.
void GuardEnvelopeMedia(HWND page, SheetContext* c, int paperId, UINT text) {
    if (!(c->model.info.dwCaps & Cap::EnvMode) || c->currentPrivate->wMediaType != 12)
        return;
    if (paperId == 73 || paperId == 74 || paperId == 91 || paperId == 271)
        return;
    WarningBox(page, c->stringModule, text);
    c->currentPrivate->wMediaType = 0;
}

void OnPaperChange(HWND page, SheetContext* c) {
    LPARAM data = 0;
    if (!SelectedItemData(page, kPaperList, &data))
        return;
    int id = static_cast<int>(data);
    if (id == c->currentRecord->dm.dmPaperSize)
        return;
    GuardEnvelopeMedia(page, c, id, kIdsEnvelopeMediaPaper);
    // A custom size asks for its size first; Cancel keeps the custom size it had.
    if (id == kPaperCustom || id == kPaperFreeSize263 || id == kPaperFreeSize264)
        RunCustomSizeDialog(page, c, id);
    ConflictSetting setting = CurrentCombination(c->model, *c->currentRecord);
    setting.paperIndex = PaperIndexForCheck(c->model, *c->currentRecord, id);
    if (Check(page, c, {kChangePaper, static_cast<uint16_t>(id)}, setting) == 1) {
        SetPaperFields(c, id);
        ApplyDuplexRule(c);
    }
    SettingsRecord& r = *c->currentRecord;
    if (r.dm.dmPaperSize == kPaperCustom)
        r.dm.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    else
        r.dm.dmFields &= ~static_cast<DWORD>(DM_PAPERLENGTH | DM_PAPERWIDTH);
    FillSetup(page, c);
    Changed(page, SettingChange::kPaper);
}

void OnSourceChange(HWND page, SheetContext* c, int sourceId) {
    if (sourceId == 0 || sourceId == c->currentRecord->dm.dmDefaultSource) {
        FillSources(page, c);
        return;
    }
    ConflictSetting setting = CurrentCombination(c->model, *c->currentRecord);
    setting.source = sourceId;
    if (Check(page, c, {kChangeSource, static_cast<uint16_t>(sourceId)}, setting) == 1) {
        c->currentRecord->dm.dmDefaultSource = static_cast<short>(sourceId);
        ApplyDuplexRule(c);
        Changed(page, SettingChange::kPaper);
    }
    FillSetup(page, c);
}

// The region is a position of the source list as the page shows it.
void OnTrayClick(HWND page, SheetContext* c, int region) {
    HWND list = GetDlgItem(page, kSourceList);
    if (region < 0 || region >= SendMessageW(list, CB_GETCOUNT, 0, 0))
        return;
    OnSourceChange(page, c, SourceIdOfItem(c->model.info, SendMessageW(list, CB_GETITEMDATA, region, 0)));
    SetFocus(list);
}

void OnMediaChange(HWND page, SheetContext* c) {
    SetupState* s = StateOf(page);
    LPARAM data = 0;
    if (!s || !SelectedItemData(page, kMediaList, &data) || data < 0 || static_cast<size_t>(data) >= s->media.rows.size())
        return;
    int id = MediaIdOfIndex(c->model, s->media.rows[data]);
    if (id == 12 && (c->model.info.dwCaps & Cap::EnvMode)) {
        c->currentPrivate->wMediaType = 12;
        GuardEnvelopeMedia(page, c, c->currentRecord->dm.dmPaperSize, kIdsEnvelopeMediaMedia);
        id = c->currentPrivate->wMediaType;
    }
    ConflictSetting setting = CurrentCombination(c->model, *c->currentRecord);
    setting.media = id;
    if (Check(page, c, {kChangeMedia, static_cast<uint16_t>(id)}, setting) == 1) {
        c->currentPrivate->wMediaType = static_cast<int16_t>(id);
        Changed(page, SettingChange::kPaper);
    }
    FillSetup(page, c);
}

void OnLayoutChange(HWND page, SheetContext* c) {
    LPARAM item = 0;
    if (!SelectedItemData(page, kLayoutList, &item))
        return;
    ConflictSetting setting = CurrentCombination(c->model, *c->currentRecord);
    setting.finishingMode = static_cast<int>(item);
    if (Check(page, c, {kChangeLayout, static_cast<uint16_t>(item)}, setting) == 1 &&
        ApplyLayoutItem(static_cast<int>(item), c->currentRecord)) {
        ApplyDuplexRule(c);
        Changed(page);
    }
    FillLayoutAndDuplex(page, c);
}

// Manual two-sided printing needs the printer to spool: a queue that prints directly refuses it.
bool PrinterAllowsManualDuplex(HWND page, SheetContext* c) {
    DWORD needed = 0;
    GetPrinterW(c->printer, 2, nullptr, 0, &needed);
    bool direct = false;
    if (needed) {
        std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[needed]);
        if (buffer && GetPrinterW(c->printer, 2, buffer.get(), needed, &needed))
            direct = reinterpret_cast<PRINTER_INFO_2W*>(buffer.get())->Attributes & PRINTER_ATTRIBUTE_DIRECT;
    }
    if (!direct)
        return true;
    WarningBox(page, c->stringModule, kIdsPrintDirectly);
    return false;
}

void OnDuplexChange(HWND page, SheetContext* c) {
    LPARAM item = 0;
    if (!SelectedItemData(page, kDuplexList, &item))
        return;
    int choice = static_cast<int>(item);
    bool unit = DuplexUnit(*c);
    bool needsCheck = unit ? (choice == 6 || choice == 7) : choice != 1;
    if (needsCheck && !PrinterAllowsManualDuplex(page, c)) {
        FillLayoutAndDuplex(page, c);
        return;
    }
    ConflictSetting setting = CurrentCombination(c->model, *c->currentRecord);
    setting.duplexChoice = choice;
    int nup = c->currentPrivate->dwNupPages;
    if (Check(page, c, {kChangeDuplex, static_cast<uint16_t>(nup)}, setting) != 1) {
        // The record keeps its two-sided printing; the list shows it again.
        ApplyDuplexRule(c);
        FillLayoutAndDuplex(page, c);
        Changed(page);
        return;
    }
    c->currentRecord->dm.dmDuplex = static_cast<short>(DuplexOfItem(choice));
    ApplyManualDuplexRule(c->model, setting.paperIndex, setting.source, setting.media, choice, c->currentRecord);
    KeepBindingEdge(c->currentRecord);
    FillSetup(page, c);
    Changed(page);
}

// The Setup group comes back only when the conflict check takes the default paper and source.
bool MayRestore(Dialog& d, bool all) {
    if (all)
        return true;
    SheetContext* c = d.context;
    ConflictSetting setting = CurrentCombination(c->model, *c->currentRecord);
    int paper = DefaultPaperId(c->model.info);
    setting.paperIndex = PaperIndexForCheck(c->model, *c->currentRecord, paper);
    setting.source = DefaultSourceId(c->model.info);
    return Check(d.window, c, {kChangePaper, static_cast<uint16_t>(paper)}, setting) == 1;
}

// The doors of the tab: the paper feed and layout options, and the help of two-sided printing. The paper
// list follows the user paper store even when the paper feed options were cancelled.
bool OnButton(HWND page, SheetContext* c, int id) {
    switch (id) {
        case kPaperFeedButton:
            if (RunPaperFeedDialog(page, c) == IDOK)
                Changed(page, SettingChange::kPaper);
            FillSetup(page, c);
            return true;
        case kLayoutOptionsButton:
            if (RunLayoutOptionsDialog(page, c) == IDOK) {
                FillSetup(page, c);
                Changed(page);
            }
            return true;
        case kDuplexHelp:
            if (HelpEnabled())
                OpenHelpTopic(page, kDuplexHelpTopic);
            return true;
        default:
            return false;
    }
}

bool IsCheckedList(int id) {
    return id == kPaperList || id == kSourceList || id == kMediaList || id == kLayoutList || id == kDuplexList;
}

// The user browses a list when its selection moves while it is dropped down, or under the arrow
// and paging keys while it is closed: each step is no choice yet. The choice is checked once it
// is made: when the list closes, when the focus leaves it, or when the page is left (Enter).
bool BrowsingList(HWND page, int id) {
    if (SendDlgItemMessageW(page, id, CB_GETDROPPEDSTATE, 0, 0))
        return true;
    for (int key : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_PRIOR, VK_NEXT, VK_HOME, VK_END})
        if (GetKeyState(key) & 0x8000)
            return true;
    return false;
}

// Takes a browsed list's selection as the choice; false when the list was not browsed.
bool TakeBrowsedChoice(HWND page, int id) {
    SetupState* s = StateOf(page);
    if (!s)
        return false;
    auto at = std::find(s->browsed.begin(), s->browsed.end(), id);
    if (at == s->browsed.end())
        return false;
    s->browsed.erase(at);
    return true;
}

bool OnListChoice(HWND page, SheetContext* c, int id);

bool OnCommand(HWND page, SheetContext* c, WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == kPrinterPicture) {
        OnTrayClick(page, c, static_cast<int>(lParam));
        return true;
    }
    if (code == BN_CLICKED && OnButton(page, c, id))
        return true;
    if (!IsCheckedList(id))
        return false;
    if (code == CBN_SELCHANGE && BrowsingList(page, id)) {
        if (SetupState* s = StateOf(page); s && std::find(s->browsed.begin(), s->browsed.end(), id) == s->browsed.end())
            s->browsed.push_back(id);
        return true;
    }
    if ((code == CBN_CLOSEUP || code == CBN_KILLFOCUS) && !TakeBrowsedChoice(page, id))
        return false;
    if (code != CBN_SELCHANGE && code != CBN_CLOSEUP && code != CBN_KILLFOCUS)
        return false;
    return OnListChoice(page, c, id);
}

bool OnListChoice(HWND page, SheetContext* c, int id) {
    switch (id) {
        case kPaperList:
            OnPaperChange(page, c);
            return true;
        case kSourceList: {
            LPARAM data = 0;
            if (SelectedItemData(page, kSourceList, &data))
                OnSourceChange(page, c, SourceIdOfItem(c->model.info, data));
            return true;
        }
        case kMediaList:
            OnMediaChange(page, c);
            return true;
        case kLayoutList:
            OnLayoutChange(page, c);
            return true;
        case kDuplexList:
            OnDuplexChange(page, c);
            return true;
        default:
            return false;
    }
}

std::unique_ptr<DialogState> NewState(Dialog&) {
    return std::make_unique<SetupState>();
}

// The frame's fill reads the media display switches of the user INI file again; the page's own
// refills after a change keep them.
void Fill(Dialog& d) {
    if (!d.context || !d.record)
        return;
    if (SetupState* s = StateOf(d.window))
        s->mediaSwitches = ReadMediaSwitches();
    FillSetup(d.window, d.context);
}

bool Command(Dialog& d, int id, int code, LPARAM lParam) {
    return d.context && d.record && OnCommand(d.window, d.context, MAKEWPARAM(id, code), lParam);
}

// Leaving the page (Enter included) makes the choice of a list the user was browsing.
bool Accept(Dialog& d) {
    SetupState* s = StateOf(d.window);
    if (!s || !d.context || !d.record)
        return true;
    const std::vector<int> browsed = s->browsed;
    s->browsed.clear();
    for (int id : browsed)
        OnListChoice(d.window, d.context, id);
    return true;
}

const DialogDescription kSetupPage = {
    .kind = DialogKind::kPage,
    .templateId = 100,
    .topic = 5029,
    .controls = kControls,
    .group = SettingsGroup::kSetup,
    .helpButton = kDuplexHelp,
    .flags = kDropLinkFontOnLeave | kVerifySetting,
    .selector = &kDriverSettingSelector,
    .newState = NewState,
    .fill = Fill,
    .command = Command,
    .accept = Accept,
    .mayRestore = MayRestore,
};

}  // namespace

INT_PTR CALLBACK SetupDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return FrameMessage(page, message, wParam, lParam, kSetupPage);
}

}  // namespace qelt
