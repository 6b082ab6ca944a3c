// The paper feed options dialog. Changes that touch the paper combination pass the settings
// conflict check first; a refused one leaves the control as it was.
#include "sheets/dialogs/paper_feed_dlg.h"

#include <memory>
#include <vector>

#include "model/master_tables.h"
#include "model/paper_tables.h"
#include "model/user_papers.h"
#include "platform/module_state.h"
#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"
#include "sheets/dialogs/paper_feed_values.h"
#include "sheets/dialogs/paper_size_dlg.h"
#include "sheets/settings_conflict.h"
#include "sheets/setup_lists.h"
#include "sheets/sheet_model.h"

namespace qelt {
namespace {

enum PaperFeedControl : int {
    kFitToPaper = 611,
    kOutputLabel = 612,
    kOutputList = 613,
    kCoverPrint = 621,
    kCoverSourceLabel = 622,
    kCoverSource = 623,
    kCoverMediaLabel = 624,
    kCoverMedia = 625,
    kAutoTray = 631,
    kSizeCheck = 632,
    kMptGroup = 640,
    kMpfManual = 641,
    kLongEdge = 642,
    kTraySizeCheck = 643,
    kMptSizeCheck = 653,
    kUserPapers = 650,
};

constexpr uint32_t kFitBit = 0x1;
constexpr uint32_t kFitTurned = 0x10;
constexpr uint16_t kCheckPaperSize = 0x1;
constexpr uint16_t kCheckLongEdge = 0x2;
constexpr uint16_t kCheckTraySize = 0x4;

const ControlRow kControls[] = {
    {610, 4800, 5040},  {611, 4801, 5040},  {612, 5307, 5040},  {613, 0, 5040},     {620, 4400, 5048},
    {621, 4213, 5048},  {622, 2317, 5021},  {623, 0, 5021},     {624, 2306, 5022},  {625, 0, 5022},
    {630, 9701, 5042},  {631, 4002, 5042},  {652, 2320, 5043},  {654, 2321, 5043},  {632, 7808, 5043},
    {653, 2322, 5043},  {640, 10900, 5045}, {641, 10901, 5045}, {642, 2313, 5044},  {643, 10902, 5049},
    {650, 10003, 5046}, {20, 2207, 5027},   {IDOK, 2210},       {IDCANCEL, 2211},   {50, 2209},
};

struct PaperFeedState : DialogState {
    MediaList media;
    ConflictState conflict;
};

bool Finisher(const Dialog& d) {
    return FinisherInstalled(d.context->model);
}

std::unique_ptr<DialogState> NewState(Dialog&) {
    return std::make_unique<PaperFeedState>();
}

void FillCombo(HWND dialog, int id, const ListContents& list) {
    std::vector<ListItem> items;
    for (const ListEntry& e : list.entries)
        items.push_back({e.text, e.data});
    FillList(dialog, id, items, list.selected);
}

void FillOutputPapers(Dialog& d) {
    OutputPaperList list = BuildOutputPaperList(d.context->model, *d.record, Finisher(d), d.strings);
    std::vector<ListItem> items;
    for (const OutputPaper& e : list.entries)
        items.push_back({e.text, e.id});
    FillList(d.window, kOutputList, items, list.selected);
}

// The cover lists follow the Setup tab's source and media rules, with the cover's selections.
void FillCoverLists(Dialog& d) {
    const ModelEntry& m = d.context->model;
    SettingsRecord cover = *d.record;
    cover.dm.dmDefaultSource = d.Priv().Source_Cover;
    cover.priv.wMediaType = static_cast<int16_t>(d.Priv().CoverPrintThick & 0xF);
    FillCombo(d.window, kCoverSource, BuildSourceList(m.info, cover, d.strings));
    auto& s = d.State<PaperFeedState>();
    s.media = FilterMedia(m, ReadMediaSwitches());
    FillCombo(d.window, kCoverMedia, BuildMediaList(m, s.media, cover, d.strings));
}

void ShowCoverGroup(Dialog& d) {
    const bool on = d.Priv().CoverPrint != 0;
    for (int id : {kCoverSourceLabel, kCoverSource, kCoverMediaLabel, kCoverMedia})
        ShowEnable(d.window, id, on);
}

void Fill(Dialog& d) {
    const PrivateSettings& p = d.Priv();
    const uint32_t caps = d.context->model.info.dwCaps;
    SetCheck(d.window, kFitToPaper, p.fitpage & kFitBit);
    ShowEnable(d.window, kOutputLabel, true);
    ShowEnable(d.window, kOutputList, true);
    FillOutputPapers(d);
    SetCheck(d.window, kCoverPrint, p.CoverPrint != 0);
    ShowCoverGroup(d);
    FillCoverLists(d);
    SetCheck(d.window, kAutoTray, p.autotray != 0);
    SetCheck(d.window, kSizeCheck, p.wPaperCheckFlags & kCheckPaperSize);
    SetCheck(d.window, kTraySizeCheck, p.wPaperCheckFlags & kCheckTraySize);
    SetCheck(d.window, kMptSizeCheck, p.sizechk_MPT != 0);
    ShowEnable(d.window, kLongEdge, caps & Cap::A3Printer);
    SetCheck(d.window, kLongEdge, p.wPaperCheckFlags & kCheckLongEdge);
    SetCheck(d.window, kMpfManual, p.MPFisManual != 0);
    const bool mpt = caps & Cap::MPT;
    ShowEnable(d.window, kMptGroup, mpt);
    ShowEnable(d.window, kMpfManual, mpt);
    EnableControl(d.window, kMptSizeCheck, mpt);
}

int Check(Dialog& d, ConflictChange change, const ConflictSetting& setting) {
    auto& s = d.State<PaperFeedState>();
    s.conflict.change = change;
    ConflictEnvironment env{&d.context->model, d.strings, d.dialogs};
    return CheckSettingsConflict(d.window, env, &s.conflict, d.record, setting);
}

void ApplyDuplexRule(Dialog& d) {
    ConflictSetting now = CurrentCombination(d.context->model, *d.record);
    ApplyManualDuplexRule(d.context->model, now.paperIndex, now.source, now.media, now.duplexChoice, d.record);
}

// Fit to paper on or off, with the paper then in effect checked.
void OnFitToPaper(Dialog& d) {
    PrivateSettings& p = d.Priv();
    p.fitpage ^= kFitBit;
    ConflictSetting setting = CurrentCombination(d.context->model, *d.record);
    const int paper = (p.fitpage & kFitBit) ? p.dwFitPaper : d.record->dm.dmPaperSize;
    if (Check(d, {kChangePaper, static_cast<uint16_t>(paper)}, setting) != 1)
        p.fitpage ^= kFitBit;
    else
        Changed(d, SettingChange::kPaper);
    SetCheck(d.window, kFitToPaper, p.fitpage & kFitBit);
}

void OnOutputPaper(Dialog& d) {
    LPARAM data = 0;
    if (!SelectedItemData(d.window, kOutputList, &data))
        return;
    const int id = static_cast<int>(data);
    ConflictSetting setting = CurrentCombination(d.context->model, *d.record);
    if (d.Priv().fitpage & kFitBit)
        setting.paperIndex = PaperIndexOfId(d.context->model, id, Finisher(d));
    if (Check(d, {kChangePaper, static_cast<uint16_t>(id)}, setting) == 1) {
        d.Priv().dwFitPaper = id;
        Changed(d, SettingChange::kPaper);
    }
    FillOutputPapers(d);
}

void OnLongEdge(Dialog& d) {
    PrivateSettings& p = d.Priv();
    const uint16_t flags = static_cast<uint16_t>(p.wPaperCheckFlags ^ kCheckLongEdge);
    ConflictSetting setting = CurrentCombination(d.context->model, *d.record);
    setting.paperCheckFlags = flags;
    if (Check(d, {kChangeLongEdgeFeed, static_cast<uint16_t>((flags & kCheckLongEdge) ? 1 : 0)}, setting) == 1) {
        p.wPaperCheckFlags = flags;
        Changed(d, SettingChange::kPaper);
    }
    SetCheck(d.window, kLongEdge, p.wPaperCheckFlags & kCheckLongEdge);
}

void OnUserPapers(Dialog& d) {
    UserPaperEdits edits;
    if (RunUserPaperDialog(d.window, d.context, &edits) != IDOK)
        return;
    RewriteUserPaperStore(Module().userIniPath, edits);
    RetakeUserPaperSize(d.record);
    FillOutputPapers(d);
    Changed(d, SettingChange::kPaper);
}

bool Command(Dialog& d, int id, int code, LPARAM) {
    PrivateSettings& p = d.Priv();
    if (id == kOutputList) {
        if (code == CBN_SELCHANGE)
            OnOutputPaper(d);
        return true;
    }
    if (id == kCoverSource || id == kCoverMedia)
        return code == CBN_SELCHANGE;  // read at OK
    if (code != BN_CLICKED)
        return false;
    auto toggle = [&](int16_t& field) {
        field = field ? 0 : 1;
        SetCheck(d.window, id, field != 0);
        Changed(d, SettingChange::kPaper);
    };
    auto toggleBit = [&](uint16_t bit) {
        p.wPaperCheckFlags ^= bit;
        SetCheck(d.window, id, p.wPaperCheckFlags & bit);
        Changed(d, SettingChange::kPaper);
    };
    switch (id) {
        case kFitToPaper:
            OnFitToPaper(d);
            return true;
        case kCoverPrint:
            toggle(p.CoverPrint);
            ShowCoverGroup(d);
            return true;
        case kAutoTray:
            toggle(p.autotray);
            return true;
        case kSizeCheck:
            toggleBit(kCheckPaperSize);
            return true;
        case kTraySizeCheck:
            toggleBit(kCheckTraySize);
            return true;
        case kMptSizeCheck:
            toggle(p.sizechk_MPT);
            return true;
        case kMpfManual:
            toggle(p.MPFisManual);
            ApplyDuplexRule(d);
            return true;
        case kLongEdge:
            OnLongEdge(d);
            return true;
        case kUserPapers:
            OnUserPapers(d);
            return true;
        default:
            return false;
    }
}

bool Accept(Dialog& d) {
    SettingsRecord& r = *d.record;
    PrivateSettings& p = r.priv;
    const ModelEntry& m = d.context->model;
    LPARAM data = 0;
    if (SelectedItemData(d.window, kOutputList, &data))
        p.dwFitPaper = static_cast<int32_t>(data);
    const PaperSize output = OutputPaperSize(m, r, p.dwFitPaper, Finisher(d));
    p.wFitPaperWidth = static_cast<uint16_t>(output.width);
    p.wFitPaperLength = static_cast<uint16_t>(output.length);
    const PaperSize document = {r.dm.dmPaperWidth, r.dm.dmPaperLength};
    if (OutputPaperTurned(document, output))
        p.fitpage |= kFitTurned;
    else
        p.fitpage &= ~kFitTurned;
    if (SelectedItemData(d.window, kCoverSource, &data))
        if (int source = SourceIdOfItem(m.info, data))
            p.Source_Cover = static_cast<int16_t>(source);
    auto& s = d.State<PaperFeedState>();
    if (SelectedItemData(d.window, kCoverMedia, &data) && data >= 0 && static_cast<size_t>(data) < s.media.rows.size())
        p.CoverPrintThick = CoverMediaWord(MediaIdOfIndex(m, s.media.rows[data]));
    Changed(d, SettingChange::kPaper);
    return true;
}

// Cancel put the record back; the store rewritten through the user paper dialog stays, so a
// user paper takes its size from it again.
void Cancel(Dialog& d) {
    RetakeUserPaperSize(d.record);
    ApplyDuplexRule(d);
}

const DialogDescription kPaperFeedDialog = {
    .kind = DialogKind::kModal,
    .templateId = 600,
    .title = 9701,
    .topic = 5023,
    .controls = kControls,
    .group = SettingsGroup::kPaperFeed,
    .newState = NewState,
    .fill = Fill,
    .command = Command,
    .accept = Accept,
    .cancel = Cancel,
};

}  // namespace

void RetakeUserPaperSize(SettingsRecord* record) {
    UserPaper user;
    if (record->dm.dmPaperSize < kFirstUserPaper || !FindUserPaper(record->dm.dmPaperSize, &user))
        return;
    const bool landscape = record->dm.dmOrientation == DMORIENT_LANDSCAPE;
    record->dm.dmPaperWidth = landscape ? user.length : user.width;
    record->dm.dmPaperLength = landscape ? user.width : user.length;
    record->priv.fUserDefPaper = user.freeSize;
}

INT_PTR RunPaperFeedDialog(HWND owner, SheetContext* context) {
    DialogOpen open;
    open.context = context;
    return RunFrameDialog(owner, kPaperFeedDialog, PaperFeedDlgProc, open);
}

}  // namespace qelt

INT_PTR CALLBACK PaperFeedDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return qelt::FrameMessage(window, message, wParam, lParam, qelt::kPaperFeedDialog);
}
