#include "model/offered_lists.h"

#include "model/paper_tables.h"

namespace qelt {
namespace {

// Descriptor bits of the output bins a paper can be delivered to.
constexpr uint32_t kDeliveryBins = 0x000E0000;

}  // namespace

// The finisher delivers only papers whose descriptor names one of its output bins.
bool PaperDeliverable(const ModelEntry& model, int index, bool finisherInstalled) {
    return !finisherInstalled || (PaperDescriptorOfIndex(model, index) & kDeliveryBins);
}

// The papers of the model's list in list order, without positions that name no paper, without the
// free size 264 (the user-defined papers stand for it) and without the papers the installed
// finisher could not deliver.
OfferedPapers PapersOffered(const ModelEntry& model, bool finisherInstalled) {
    OfferedPapers papers;
    const ModelInfo& info = model.info;
    for (int i = 0; i < info.paperCount && i < kMaxPapers; ++i) {
        const int id = PaperIdOfIndex(info, i);
        if (id == 0 || id == kPaperFreeSize264)
            continue;
        if (PaperDeliverable(model, i, finisherInstalled))
            papers.Add(i);
    }
    return papers;
}

// The automatic source first, wherever the model lists it, then the model's other sources in list
// order as far as they are installed. Positions that name no source are left out.
OfferedSources SourcesOffered(const ModelInfo& info, uint16_t sourceOption) {
    OfferedSources sources;
    const int count = info.sourceCount < kMaxListItems ? info.sourceCount : kMaxListItems;
    for (const bool automatic : {true, false}) {
        for (int i = 0; i < count; ++i) {
            const int row = info.sourceList[i];
            if (row < 0 || row >= kSourceRows)
                continue;
            const SourceRow& source = SourceRows()[row];
            if ((source.id == kSourceAuto) == automatic && SourceInstalled(source.id, sourceOption))
                sources.Add({i, &source});
        }
    }
    return sources;
}

// The large-capacity feeder (258) by its bit; the optional trays 259 to 262 by their number, the
// first tray needing one installed, the fourth four. Every other source is part of the printer.
bool SourceInstalled(int sourceId, uint16_t sourceOption) {
    const int trays = sourceOption & 0xFF;
    switch (sourceId) {
        case 258:
            return (sourceOption & 0x100) != 0;
        case 259:
        case 260:
        case 261:
        case 262:
            return trays > sourceId - 259;
        default:
            return true;
    }
}

}  // namespace qelt
