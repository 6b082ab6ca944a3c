/*
 * Translates between the ids in a settings record, positions in a model's lists and rows of the
 * shared tables. A lookup by position takes two steps, from the list to a row number and from
 * there to the row, and both numbers are range-checked before use. Papers without a row give null,
 * 0 or an empty result, while media and source lookups fall back to the model's default. Quality
 * levels and dpi values are matched through the model's four level slots, and the free-size limits
 * decide whether an unlisted user paper is acceptable.
 */
#include "model/paper_tables.h"

#include "model/master_tables.h"
#include "model/user_papers.h"

namespace qelt {
namespace {

// A count above kMaxPapers rejects every position; the list is not cut to its capacity.
bool InList(int index, int count) {
    return index >= 0 && index < count && count <= kMaxPapers;
}

// The master row behind a list position, or null for a position or row that does not exist.
const PaperRow* RowOfIndex(const ModelInfo& info, int index) {
    if (!InList(index, info.paperCount))
        return nullptr;
    int row = info.paperList[index];
    if (row < 0 || row >= MasterPaperCount())
        return nullptr;
    return &MasterPapers()[row];
}

// A position outside the list is replaced by the default media, and -1 remains when that is
// outside too. A listed position whose row number is out of range gives -1 directly, without
// trying the default.
int MediaRowOfIndex(const ModelEntry& model, int index) {
    const ModelInfo& info = model.info;
    int count = info.mediaCount < kMaxListItems ? info.mediaCount : kMaxListItems;
    if (index < 0 || index >= count)
        index = info.defaultMedia;
    if (index < 0 || index >= count)
        return -1;
    int row = info.mediaList[index];
    return row >= 0 && row < model.mediaTableCount && row < kMaxListItems ? row : -1;
}

}  // namespace

int PaperIndexOfId(const ModelEntry& model, int id, bool finisherInstalled) {
    // PaperIdOfIndex answers 0 for a missing paper, so 0 must not match a row.
    if (id == 0)
        return -1;
    for (int i = 0; i < model.info.paperCount && i < kMaxPapers; ++i)
        if (const PaperRow* row = RowOfIndex(model.info, i); row && row->id == id)
            return i;
    // Reached when the list has no such paper; a listed user paper has already returned its
    // position. The limits are inclusive at both ends.
    if (id >= kFirstUserPaper) {
        UserPaper p;
        if (FindUserPaper(id, &p)) {
            LimitSet l = LimitsInForce(model, finisherInstalled);
            if (p.width >= l.minWidth && p.width <= l.maxWidth && p.length >= l.minLength && p.length <= l.maxLength)
                return -2;
        }
    }
    return -1;
}

const PaperRow* PaperRowOfIndex(const ModelInfo& info, int index) {
    return RowOfIndex(info, index);
}

int PaperIdOfIndex(const ModelInfo& info, int index) {
    const PaperRow* row = RowOfIndex(info, index);
    return row ? row->id : 0;
}

int DefaultPaperId(const ModelInfo& info) {
    return PaperIdOfIndex(info, info.defaultPaper);
}

PaperSize PaperDimensionsOfIndex(const ModelInfo& info, int index) {
    const PaperRow* row = RowOfIndex(info, index);
    return row ? PaperDimensions(*row) : PaperSize{0, 0};
}

PaperSize PrintableAreaOfIndex(const ModelInfo& info, int index, bool landscape) {
    const PaperRow* row = RowOfIndex(info, index);
    if (!row)
        return {0, 0};
    // The first two numbers of the orientation's array are the width and length of the area.
    const int16_t* n = landscape ? row->land : row->port;
    return {n[0], n[1]};
}

std::wstring PaperNameOfIndex(const ModelInfo& info, int index, int width, int length, int dispType) {
    const PaperRow* row = RowOfIndex(info, index);
    return row ? FormatPaperName(*row, width, length, dispType != 0) : std::wstring();
}

uint32_t PaperDescriptorOfIndex(const ModelEntry& model, int index) {
    const ModelInfo& info = model.info;
    // Only a position outside the list is replaced by the default paper. The descriptors are
    // indexed by master row, not by list position, hence the second lookup below.
    if (!InList(index, info.paperCount))
        index = info.defaultPaper;
    if (!InList(index, info.paperCount))
        return 0;
    int row = info.paperList[index];
    return row >= 0 && row < kMaxPapers ? model.paperDescriptors[row] : 0;
}

// User papers (356 and above) are fitted like the custom size 256.
int FitPaperOfId(const ModelEntry& model, int id, bool finisherInstalled) {
    // The original id is kept because a user paper is tested as 256 but must be returned under its
    // own number. Id 400 comes back as 400 if the model lists 256 with descriptor bit 0x100,
    // otherwise the default paper's id is returned. As the id tested is below kFirstUserPaper,
    // PaperIndexOfId cannot answer -2 here.
    int asked = id;
    if (id >= kFirstUserPaper)
        id = kPaperCustom;
    int index = PaperIndexOfId(model, id, finisherInstalled);
    if (index >= 0 && (PaperDescriptorOfIndex(model, index) & 0x100))
        return asked;
    return DefaultPaperId(model.info);
}

int EnvelopeModeNameId(int paperId) {
    switch (paperId) {
        case 73:
            return 336;
        case 74:
            return 337;
        case 91:
            return 338;
        case 271:
            return 339;
        default:
            return 0;
    }
}

bool IsFreeSizePaper(int id, bool countCustom) {
    switch (id) {
        case 73:
        case 74:
        case 91:
        case 264:
        case 271:
        case 272:
        case 273:
        case 274:
            return true;
        case kPaperCustom:
            return countCustom;
        default:
            break;
    }
    if (id >= kFirstUserPaper) {
        UserPaper p;
        // The record is read only after the lookup succeeds; an unknown user paper is not a free
        // size.
        return FindUserPaper(id, &p) && p.freeSize != 0;
    }
    return false;
}

int SourceIndexOfId(const ModelInfo& info, int id) {
    for (int i = 0; i < info.sourceCount && i < kMaxListItems; ++i) {
        int row = info.sourceList[i];
        // The first match wins, so an id that serves two rows gives the earlier list position.
        if (row >= 0 && row < kSourceRows && SourceRows()[row].id == id)
            return i;
    }
    return -1;
}

int PaperTypeIndexOfId(const ModelInfo& info, int id) {
    for (int i = 0; i < info.paperTypeCount && i < kMaxListItems; ++i) {
        int row = info.paperTypeList[i];
        if (row >= 0 && row < kPaperTypeRows && PaperTypeRows()[row].id == id)
            return i;
    }
    return -1;
}

namespace {

// A bad position is replaced by the default paper type; 0 means that neither leads to a row.
int PaperTypeIdOfPosition(const ModelInfo& info, int position) {
    int count = info.paperTypeCount < kMaxListItems ? info.paperTypeCount : kMaxListItems;
    if (position < 0 || position >= count)
        position = info.defaultPaperType;
    if (position < 0 || position >= count)
        return 0;
    int row = info.paperTypeList[position];
    return row >= 0 && row < kPaperTypeRows ? PaperTypeRows()[row].id : 0;
}

}  // namespace

int DefaultSourceId(const ModelInfo& info) {
    // A default source of -1 means that the default is a paper type, so the returned id comes from
    // the paper type table.
    if (info.defaultSource == -1)
        return PaperTypeIdOfPosition(info, info.defaultPaperType);
    int count = info.sourceCount < kMaxListItems ? info.sourceCount : kMaxListItems;
    if (info.defaultSource < 0 || info.defaultSource >= count)
        return 0;
    int row = info.sourceList[info.defaultSource];
    return row >= 0 && row < kSourceRows ? SourceRows()[row].id : 0;
}

int SourceNameIdOf(const ModelInfo& info, int sourceId) {
    // The model's own list goes first because two rows can share an id and differ in name; a
    // search of the whole table would return the first row's name even where the model lists the
    // other.
    for (int i = 0; i < info.sourceCount && i < kMaxListItems; ++i) {
        const int row = info.sourceList[i];
        if (row >= 0 && row < kSourceRows && SourceRows()[row].id == sourceId)
            return SourceRows()[row].nameId;
    }
    for (const SourceRow& row : SourceRows())
        if (row.id == sourceId)
            return row.nameId;
    for (const SourceRow& row : PaperTypeRows())
        if (row.id == sourceId)
            return row.nameId;
    // No row has the id, so the automatic selection's name stands in; 0 is left for a table
    // without that row.
    for (const SourceRow& row : SourceRows())
        if (row.id == kSourceAuto)
            return row.nameId;
    return 0;
}

int SourceIdOfIndex(const ModelInfo& info, int index) {
    // Paper types share the index range from 256 up: 258 is position 2 in the paper type list.
    if (index > 255)
        return PaperTypeIdOfPosition(info, index - 256);
    int count = info.sourceCount < kMaxListItems ? info.sourceCount : kMaxListItems;
    if (index < 0 || index >= count)
        return DefaultSourceId(info);
    int row = info.sourceList[index];
    return row >= 0 && row < kSourceRows ? SourceRows()[row].id : DefaultSourceId(info);
}

int MediaIndexOfId(const ModelEntry& model, int id) {
    const ModelInfo& info = model.info;
    for (int i = 0; i < info.mediaCount && i < kMaxListItems; ++i) {
        int row = info.mediaList[i];
        // An id without a match gives -1; unlike the lookups by position, this one does not turn
        // to the default media.
        if (row >= 0 && row < model.mediaTableCount && row < kMaxListItems && model.mediaTable[row].id == id)
            return i;
    }
    return -1;
}

int MediaIdOfIndex(const ModelEntry& model, int index) {
    int row = MediaRowOfIndex(model, index);
    return row < 0 ? 0 : model.mediaTable[row].id;
}

uint32_t MediaDescriptorOfIndex(const ModelEntry& model, int index) {
    int row = MediaRowOfIndex(model, index);
    return row < 0 ? 0 : model.mediaTable[row].descriptor;
}

int MediaNameIdOfIndex(const ModelEntry& model, int index) {
    int row = MediaRowOfIndex(model, index);
    return row < 0 ? 0 : model.mediaTable[row].nameId;
}

namespace {

// The resolution row of a quality level -4..-1, or -1 when the level is not offered.
int RowOfLevel(const ModelInfo& info, int level) {
    // Levels -4 to -1 map to slots 0 to 3. There is no range check here, so callers must keep the
    // level within those bounds.
    int r = info.QualityType[level + 4];
    return r >= 0 && r < kResolutionRows ? r : -1;
}

}  // namespace

Resolution ResolveResolution(const ModelInfo& info, int* value) {
    int v = *value;
    // With only -3 offered, a value of -1 tries -1, -2 and -3, then stores -3 in *value. When
    // nothing is found *value is unchanged and the answer is 600, unmatched.
    if (v >= -4 && v <= -1) {
        // An unavailable level falls to the next lower one; below -4 nothing is left.
        for (; v >= -4; --v) {
            int r = RowOfLevel(info, v);
            if (r >= 0) {
                *value = v;
                return {ResolutionRows()[r].dpi, true};
            }
        }
        return {600, false};
    }
    if (v == 300 || v == 600 || v == 1200) {
        for (int level = -4; level <= -1; ++level) {
            int r = RowOfLevel(info, level);
            // This scan ends at the first level without a row and answers 600, whereas
            // QualityLevelOfResolution passes over such levels.
            if (r < 0)
                return {600, true};
            if (ResolutionRows()[r].dpi == v)
                return {v, true};
        }
        return {600, true};
    }
    // Another positive value, such as 400, becomes 600 and counts as matched; 0 and values below
    // -4 give 600 unmatched.
    return {600, v > 0};
}

int QualityLevelOfResolution(const ModelInfo& info, int dpi) {
    for (int level = -4; level <= -1; ++level) {
        int r = RowOfLevel(info, level);
        if (r >= 0 && ResolutionRows()[r].dpi == dpi)
            return level;
    }
    // Since -1 is also a level, IsQualityOffered with the same dpi tells a real match from none.
    return -1;
}

bool IsQualityOffered(const ModelInfo& info, int value) {
    if (value < 0)
        return value >= -4 && RowOfLevel(info, value) >= 0;
    for (int level = -4; level <= -1; ++level) {
        int r = RowOfLevel(info, level);
        if (r >= 0 && ResolutionRows()[r].dpi == value)
            return true;
    }
    return false;
}

int DefaultResolution(const ModelEntry* model) {
    if (!model)
        return 600;
    // The value is checked for form, not against the levels the model offers; ResolveResolution
    // does that.
    int q = model->userDefaults.UDPrintQuality;
    if (q == 300 || q == 600 || q == 1200 || (q >= -4 && q <= -1))
        return q;
    return q < 0 ? -3 : 600;
}

LimitSet LimitsInForce(const ModelEntry& model, bool finisherInstalled) {
    // Both conditions are needed: an installed finisher does not change the limits of a model
    // without the A3 capability.
    const bool finisher = (model.info.dwCaps & Cap::A3Printer) && finisherInstalled;
    return model.limits[finisher ? kLimitsFinisher : kLimitsFreeSize].portrait;
}

}  // namespace qelt
