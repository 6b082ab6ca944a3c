/*
 * Works out which papers fit to paper can print on, and the names, sizes and orientation that go
 * with the choice. A model paper's id is first turned into an index of the model's paper table,
 * and name, size and flags are then read by that index. Ids from kFirstUserPaper up are looked up
 * among the user papers instead. The list builder names the document paper once and puts that name
 * before each output paper it keeps. Nothing here changes the record.
 */
#include "sheets/dialogs/paper_feed_values.h"

#include "model/master_tables.h"
#include "model/offered_lists.h"
#include "model/paper_tables.h"
#include "model/user_papers.h"
#include "resources/resource_lookup.h"

namespace qelt {
namespace {

constexpr uint32_t kPaperHidden = 0x200;
constexpr uint32_t kPaperBooklet = 0x100;
constexpr int kBookletMode = 1;

bool IsCustomSize(int id) {
    return id == kPaperCustom || id == kPaperFreeSize263 || id == kPaperFreeSize264;
}

std::wstring ModelPaperName(const ModelEntry& model, int index, const SettingsRecord& record, HMODULE strings) {
    const ModelInfo& info = model.info;
    const int id = PaperIdOfIndex(info, index);
    // 0 stands for no envelope name, either because the model lacks EnvMode or because the id has
    // none; the table name is then used.
    if (int nameId = (info.dwCaps & Cap::EnvMode) ? EnvelopeModeNameId(id) : 0)
        return LoadLanguageText(strings, nameId);
    return PaperNameOfIndex(info, index, record.priv.wCustomWidth, record.priv.wCustomLength, record.priv.DispType);
}

}  // namespace

std::wstring DocumentPaperName(const ModelEntry& model, const SettingsRecord& record, bool finisherInstalled,
                               HMODULE stringModule) {
    const int id = record.dm.dmPaperSize;
    UserPaper user;
    // The name is measured with a bound because it may fill its array without a terminator.
    if (id >= kFirstUserPaper && FindUserPaper(id, &user))
        return std::wstring(user.name, wcsnlen(user.name, std::size(user.name)));
    const int index = PaperIndexOfId(model, id, finisherInstalled);
    return index >= 0 ? ModelPaperName(model, index, record, stringModule) : std::wstring();
}

OutputPaperList BuildOutputPaperList(const ModelEntry& model, const SettingsRecord& record, bool finisherInstalled,
                                     HMODULE stringModule) {
    OutputPaperList list{{}, -1};
    const std::wstring prefix = DocumentPaperName(model, record, finisherInstalled, stringModule) + L" -> ";
    const bool booklet = record.priv.dwFinishingMode == kBookletMode;
    int defaultPosition = -1;
    for (int index : PapersOffered(model, finisherInstalled)) {
        const PaperRow* row = PaperRowOfIndex(model.info, index);
        const uint32_t flags = PaperDescriptorOfIndex(model, index);
        const int id = PaperIdOfIndex(model.info, index);
        if (!row || (flags & kPaperHidden) || id == kPaperFreeSize264 || (row->kind & kPaperKindFreeSize))
            continue;
        if (booklet && !(flags & kPaperBooklet))
            continue;
        // The size before push_back is the position this entry is about to get.
        if (id == record.priv.dwFitPaper)
            list.selected = static_cast<int>(list.entries.size());
        if (id == DefaultPaperId(model.info))
            defaultPosition = static_cast<int>(list.entries.size());
        list.entries.push_back({prefix + ModelPaperName(model, index, record, stringModule), id});
    }
    // When dwFitPaper is not offered, the default paper is selected, failing that the first entry;
    // -1 is left only for an empty list.
    if (list.selected < 0)
        list.selected = defaultPosition >= 0 ? defaultPosition : (list.entries.empty() ? -1 : 0);
    return list;
}

PaperSize OutputPaperSize(const ModelEntry& model, const SettingsRecord& record, int paperId, bool finisherInstalled) {
    if (IsCustomSize(paperId))
        return {record.priv.wCustomWidth, record.priv.wCustomLength};
    if (paperId >= kFirstUserPaper) {
        UserPaper user;
        return FindUserPaper(paperId, &user) ? PaperSize{user.width, user.length} : PaperSize{0, 0};
    }
    const int index = PaperIndexOfId(model, paperId, finisherInstalled);
    return index >= 0 ? PaperDimensionsOfIndex(model.info, index) : PaperSize{0, 0};
}

bool OutputPaperTurned(PaperSize document, PaperSize output) {
    // 2100 x 2970 against 2970 x 2100 gives true. A square paper counts as not wide.
    return (document.width > document.length) != (output.width > output.length);
}

int16_t CoverMediaWord(int mediaId) {
    // Id 3 gives 0x33. Only the low four bits take part, so 0x12 gives 0x22.
    return static_cast<int16_t>((mediaId & 0xF) * 0x11);
}

}  // namespace qelt
