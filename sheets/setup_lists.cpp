/*
 * Turns model tables and a settings record into the entries and selected position of the Setup
 * tab's drop-down lists, and turns picked items back into record values. Item data links the two
 * directions: it holds a paper id, a table position, a filtered index, or a layout or duplex item
 * number, and the reverse functions must read it by the same scheme. The paper should be made
 * acceptable before its list is built, and the media filtered before theirs, because the builders
 * look up the selection in what is offered.
 */
#include "sheets/setup_lists.h"

#include <algorithm>
#include <cwchar>

#include "model/master_tables.h"
#include "model/offered_lists.h"
#include "model/paper_tables.h"
#include "model/user_papers.h"
#include "platform/module_state.h"
#include "platform/profile.h"
#include "resources/resource_lookup.h"
#include "sheets/settings_conflict.h"

namespace qelt {
namespace {

constexpr DWORD kPaperSizeFields = DM_PAPERLENGTH | DM_PAPERWIDTH;

// Keeps loops and bounds checks inside the fixed-size model arrays: a count of -1 becomes 0, so
// nothing is read.
int ListCount(int16_t count) {
    return std::clamp<int>(count, 0, kMaxListItems);
}

int PositionOfData(const std::vector<ListEntry>& entries, LPARAM data) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].data == data)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

// A paper id of 0 matches neither branch and goes straight to the default. For user papers, being
// found in the store is enough to stay.
bool ReplaceUnacceptablePaper(const ModelEntry& model, bool finisherInstalled, SettingsRecord* record) {
    int id = record->dm.dmPaperSize;
    if (id >= kFirstUserPaper) {
        UserPaper paper;
        if (FindUserPaper(id, &paper))
            return false;
    } else if (id != 0) {
        for (int i = 0; i < model.info.paperCount && i < kMaxPapers; ++i)
            if (PaperIdOfIndex(model.info, i) == id && PaperDeliverable(model, i, finisherInstalled))
                return false;
    }
    int index = model.info.defaultPaper;
    int defaultId = PaperIdOfIndex(model.info, index);
    if (defaultId == 0)
        return false;  // a model without a default paper: nothing better to offer
    PaperSize size = PaperDimensionsOfIndex(model.info, index);
    record->dm.dmPaperSize = static_cast<short>(defaultId);
    record->dm.dmPaperWidth = static_cast<short>(size.width);
    record->dm.dmPaperLength = static_cast<short>(size.length);
    // With these bits clear, dmFields no longer presents length and width as explicit settings, so
    // the paper id decides the size, although both values are filled in.
    record->dm.dmFields &= ~kPaperSizeFields;
    return true;
}

ListContents BuildPaperList(const ModelEntry& model,
                            const SettingsRecord& record,
                            bool finisherInstalled,
                            HMODULE stringModule) {
    const ModelInfo& info = model.info;
    const PrivateSettings& p = record.priv;
    ListContents list;
    for (const int i : PapersOffered(model, finisherInstalled)) {
        int id = PaperIdOfIndex(info, i);
        std::wstring text;
        // Id 0, from a model without envelope mode or a paper without an envelope name, selects
        // the table name, which is built with the record's custom size and unit.
        if (int nameId = (info.dwCaps & Cap::EnvMode) ? EnvelopeModeNameId(id) : 0)
            text = LoadLanguageText(stringModule, nameId);
        else
            text = PaperNameOfIndex(info, i, p.wCustomWidth, p.wCustomLength, p.DispType);
        const PaperRow& row = MasterPapers()[info.paperList[i]];
        if (row.kind & kPaperKindFreeSize)
            text += L"...";
        list.entries.push_back({std::move(text), id});
    }
    // User-defined papers in store order (those inside the model's free-size limits).
    struct IdName {
        int16_t id;
        wchar_t name[64];
    };
    // The store query fills this buffer as raw bytes, so the layout must hold without padding: 2
    // bytes of id plus 64 two-byte characters make 130.
    static_assert(sizeof(IdName) == 130);
    std::vector<IdName> users(kMaxUserPapers);
    const LimitSet limits = LimitsInForce(model, finisherInstalled);
    int count = QueryUserPapers(&limits, kUpIdName, users.data(), users.size() * sizeof(IdName), 0);
    for (int i = 0; i < count && i < kMaxUserPapers; ++i) {
        // Forces an end inside the array, since the conversion to a string below reads up to the
        // terminator.
        users[i].name[63] = L'\0';
        list.entries.push_back({users[i].name, users[i].id});
    }
    list.selected = PositionOfData(list.entries, record.dm.dmPaperSize);
    return list;
}

ListContents BuildSourceList(const ModelInfo& info, const SettingsRecord& record, HMODULE stringModule) {
    ListContents list;
    for (const OfferedSource& source : SourcesOffered(info, static_cast<uint16_t>(record.priv.SourceOption)))
        list.entries.push_back({LoadLanguageText(stringModule, source.row->nameId), source.position});
    for (int n = 0; n < ListCount(info.paperTypeCount); ++n) {
        int row = info.paperTypeList[n];
        // A skipped row does not renumber the rest: if entry 1 is invalid, the items carry 256 and
        // 258, and 258 still leads back to entry 2.
        if (row < 0 || row >= kPaperTypeRows)
            continue;
        list.entries.push_back({LoadLanguageText(stringModule, PaperTypeRows()[row].nameId, 40), 256 + n});
    }
    // Compares source ids, not positions, because the record stores an id. The loop runs on after
    // a match, so among items with equal ids the last is selected.
    for (size_t i = 0; i < list.entries.size(); ++i)
        if (SourceIdOfItem(info, list.entries[i].data) == record.dm.dmDefaultSource)
            list.selected = static_cast<int>(i);
    return list;
}

// Data 258 is read as entry 2 of the paper-type list, while data below 256 indexes the source
// list. The page takes a result of 0 as no choice and just refills the list.
int SourceIdOfItem(const ModelInfo& info, LPARAM data) {
    if (data >= 256) {
        int n = static_cast<int>(data) - 256;
        if (n >= ListCount(info.paperTypeCount))
            return 0;
        int row = info.paperTypeList[n];
        return row >= 0 && row < kPaperTypeRows ? PaperTypeRows()[row].id : 0;
    }
    if (data < 0 || data >= ListCount(info.sourceCount))
        return 0;
    int row = info.sourceList[data];
    return row >= 0 && row < kSourceRows ? SourceRows()[row].id : 0;
}

MediaList FilterMedia(const ModelEntry& model, int switches) {
    MediaList media;
    for (int i = 0; i < ListCount(model.info.mediaCount); ++i) {
        int row = model.info.mediaList[i];
        if (row < 0 || row >= model.mediaTableCount || row >= kMaxListItems)
            continue;
        int id = model.mediaTable[row].id;
        // Each of these three ids is hidden unless its bit is set: switches 0x5 let 18 and 17
        // through and hide 16.
        if ((id == 18 && !(switches & 0x1)) || (id == 16 && !(switches & 0x2)) || (id == 17 && !(switches & 0x4)))
            continue;
        // The size before the push is the index this entry is about to get. If position 1 was
        // hidden, a default at position 2 is recorded as 1; a hidden default leaves -1.
        if (i == model.info.defaultMedia)
            media.defaultPosition = static_cast<int>(media.rows.size());
        media.rows.push_back(i);
    }
    return media;
}

int ReadMediaSwitches() {
    const wchar_t* ini = Module().userIniPath;
    if (!ini[0])
        return 0;
    // Key order fixes the bits FilterMedia tests: a nonzero second key sets 0x2, which admits
    // media 16. Reordering the keys would swap the switches.
    static constexpr const wchar_t* kKeys[] = {L"ShowCustomMediaType", L"ShowSpecial1", L"ShowSpecial2"};
    int switches = 0;
    for (int i = 0; i < 3; ++i)
        if (ReadProfileInt(ini, L"MediaTypeCustom", kKeys[i], 0) != 0)
            switches |= 1 << i;
    return switches;
}

// Item data indexes media.rows, so the caller must keep this same MediaList to decode a choice.
// Falling back to the default changes what is shown, not the record, and the selection stays -1 if
// the default is hidden too.
ListContents BuildMediaList(const ModelEntry& model,
                            const MediaList& media,
                            const SettingsRecord& record,
                            HMODULE stringModule) {
    ListContents list;
    for (size_t i = 0; i < media.rows.size(); ++i) {
        int position = media.rows[i];
        list.entries.push_back({LoadLanguageText(stringModule, MediaNameIdOfIndex(model, position)), static_cast<LPARAM>(i)});
        if (MediaIdOfIndex(model, position) == record.priv.wMediaType)
            list.selected = static_cast<int>(i);
    }
    // A media the model does not offer, or the filter hides, shows the model's default media.
    if (list.selected < 0)
        list.selected = media.defaultPosition;
    return list;
}

ListContents BuildLayoutList(const SettingsRecord& record, HMODULE stringModule) {
    ListContents list;
    list.entries = {
        {LoadLanguageText(stringModule, 4600), 0}, {LoadLanguageText(stringModule, 4603), 3}, {LoadLanguageText(stringModule, 4604), 4}};
    const PrivateSettings& p = record.priv;
    // Reverses the item - 2 of ApplyLayoutItem: multipage 1 shows item 3 and 2 shows item 4. A
    // multipage of 3 gives 5, which this list lacks, so nothing is selected.
    LPARAM shown = p.dwFinishingMode == 0 && p.multipage != 0 ? p.multipage + 2 : p.dwFinishingMode;
    list.selected = PositionOfData(list.entries, shown);
    return list;
}

// Accepts more layouts than the list offers. Item 6, for example, stores multipage 4 and 8 pages,
// 2 across and 4 down. An unknown item leaves the record untouched.
bool ApplyLayoutItem(int item, SettingsRecord* record) {
    struct Layout {
        int item, pages, across, down;
    };
    static constexpr Layout kLayouts[] = {{0, 1, 1, 1}, {3, 2, 1, 2}, {4, 4, 2, 2}, {5, 6, 2, 3},
                                          {6, 8, 2, 4}, {7, 9, 3, 3}, {8, 16, 4, 4}};
    for (const Layout& l : kLayouts) {
        if (l.item != item)
            continue;
        PrivateSettings& p = record->priv;
        p.dwFinishingMode = 0;
        p.multipage = item == 0 ? 0 : item - 2;
        p.dwNupPages = l.pages;
        p.dwNupAcross = l.across;
        p.dwNupDown = l.down;
        return true;
    }
    return false;
}

// On false the Setup tab disables the layout list and also resets the record to item 0, so
// excluding another paper here discards its chosen layout.
bool PaperAllowsLayout(int paperId) {
    return paperId != kPaperCustom && paperId != kPaperFreeSize263 && paperId != kPaperFreeSize264 &&
           paperId < kFirstUserPaper;
}

ListContents BuildDuplexList(const SettingsRecord& record, HMODULE stringModule) {
    ListContents list;
    const PrivateSettings& p = record.priv;
    bool unit = (p.DeviceOption & kOptionDuplexUnit) != 0;
    auto add = [&](int item, int nameId) { list.entries.push_back({LoadLanguageText(stringModule, nameId), item}); };
    add(1, 4700);
    if (unit) {
        add(4, 4703);
        add(5, 4704);
        add(6, 4705);
        add(7, 4706);
    } else {
        // A finisher option of the long-edge families binds on the long edge, and the reverse.
        bool longEdgeOnly = p.dwFinisherOption & 0x01110000;
        // The long edge wins when bits of both families are set, so at least one two-sided entry
        // remains: 0x00030000 offers items 1 and 2, 0x00020000 items 1 and 3.
        bool shortEdgeOnly = !longEdgeOnly && (p.dwFinisherOption & 0x02220000);
        if (!shortEdgeOnly)
            add(2, 4701);
        if (!longEdgeOnly)
            add(3, 4702);
    }
    list.selected = PositionOfData(list.entries, DuplexChoiceOf(record));
    return list;
}

// Items 4 and 6 both give DMDUP_VERTICAL, so the difference between automatic and manual is lost
// here; the page passes the item itself to ApplyManualDuplexRule for that.
int DuplexOfItem(int item) {
    switch (item) {
        case 2:
        case 4:
        case 6:
            return DMDUP_VERTICAL;
        case 3:
        case 5:
        case 7:
            return DMDUP_HORIZONTAL;
        default:
            return DMDUP_SIMPLEX;
    }
}

// Must run after the new dmDuplex is stored. With DMDUP_VERTICAL a BandArea of 20 becomes 17,
// while 19 stays. BandArea_Nup is overwritten only when BandArea moves, and one-sided printing
// changes neither.
void KeepBindingEdge(SettingsRecord* record) {
    PrivateSettings& p = record->priv;
    if (record->dm.dmDuplex == DMDUP_VERTICAL && (p.BandArea == 18 || p.BandArea == 20))
        p.BandArea = p.BandArea_Nup = 17;
    else if (record->dm.dmDuplex == DMDUP_HORIZONTAL && (p.BandArea == 17 || p.BandArea == 19))
        p.BandArea = p.BandArea_Nup = 18;
}

}  // namespace qelt
