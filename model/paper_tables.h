// Lookups between the ids of the settings record (paper, source, media, resolution) and the
// positions in a model's lists. An index is a position in the model's list; a value that is not
// found gives -1.
#pragma once

#include <cstdint>
#include <string>

#include "model/master_paper.h"
#include "model/model_info.h"

namespace qelt {

// Papers.
// -2: a user paper within the free-size limits in force (see LimitsInForce).
int PaperIndexOfId(const ModelEntry& model, int id, bool finisherInstalled);
int PaperIdOfIndex(const ModelInfo& info, int index);  // 0 past the list
const PaperRow* PaperRowOfIndex(const ModelInfo& info, int index);  // null past the list
int DefaultPaperId(const ModelInfo& info);
PaperSize PaperDimensionsOfIndex(const ModelInfo& info, int index);  // 0 x 0 past the list
PaperSize PrintableAreaOfIndex(const ModelInfo& info, int index, bool landscape);
// The display name; free sizes are formatted with the caller's width and length (0.1 mm), in
// inches when dispType is non-zero.
std::wstring PaperNameOfIndex(const ModelInfo& info, int index, int width, int length, int dispType);
uint32_t PaperDescriptorOfIndex(const ModelEntry& model, int index);  // default paper when past
int FitPaperOfId(const ModelEntry& model, int id, bool finisherInstalled);
// The name string of an envelope paper on a model with the envelope mode (papers 73, 74, 91 and
// 271: strings 336 to 339); 0 for other papers.
int EnvelopeModeNameId(int paperId);
// Free sizes: 73, 74, 91, 264 and 271-274 always, user papers with their free-size flag, 256 only
// when countCustom is set.
bool IsFreeSizePaper(int id, bool countCustom);

// Sources and paper types.
int SourceIndexOfId(const ModelInfo& info, int id);
int PaperTypeIndexOfId(const ModelInfo& info, int id);
int SourceIdOfIndex(const ModelInfo& info, int index);  // above 255: paper type index - 256
int DefaultSourceId(const ModelInfo& info);
// The string id of a source's display name, as the model's source list names it (a source id
// serves two rows: the manual feed slot and the multi-purpose tray); for a source the list lacks,
// its first row; for a paper type (512 and above) its row; the automatic selection's name for an
// id no row has.
int SourceNameIdOf(const ModelInfo& info, int sourceId);

// Media.
int MediaIndexOfId(const ModelEntry& model, int id);
int MediaIdOfIndex(const ModelEntry& model, int index);  // index past the list: default media
uint32_t MediaDescriptorOfIndex(const ModelEntry& model, int index);
int MediaNameIdOfIndex(const ModelEntry& model, int index);

// Resolutions and quality levels (-4..-1).
struct Resolution {
    int dpi;
    bool matched;  // false when the value was neither an offered level nor 300/600/1200
};
// The dpi of a value; a level that is not offered steps down to the next lower one, and *value
// is rewritten to the level used.
Resolution ResolveResolution(const ModelInfo& info, int* value);
int QualityLevelOfResolution(const ModelInfo& info, int dpi);  // -1 when none
bool IsQualityOffered(const ModelInfo& info, int value);
// The model's "UDPrintQuality" when it is 300, 600, 1200 or -4..-1; another negative value gives
// -3; no model, or anything else, gives 600.
int DefaultResolution(const ModelEntry* model);

// The free-size limits in force: the finisher set on A3 models while the finisher is installed,
// otherwise the free-size set (portrait numbers).
LimitSet LimitsInForce(const ModelEntry& model, bool finisherInstalled);

}  // namespace qelt
