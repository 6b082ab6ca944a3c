/*
 * Builds the parts of a model entry from two description files, with compiled values behind them.
 * Each text is looked up in the custom file, then in the defaults file, then in the compiled text,
 * so a model can be described even when both files are silent. ReadModelInfo fills the lists and
 * their default positions first, then resolves the halftone pointers, and chooses the paper list
 * for the user's country last. The remaining readers each fill a separate table and do not depend
 * on each other's results.
 */
#include "model/model_reader.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "model/data_values.h"
#include "model/descriptors.h"
#include "model/halftones.h"
#include "model/ini_file.h"
#include "model/master_tables.h"
#include "model/model_environment.h"

namespace qelt {
namespace {

constexpr wchar_t kPrinterInfo[] = L"PRINTERINFO";
constexpr wchar_t kDither[] = L"DITHER32";

struct CapKey {
    const wchar_t* key;
    uint32_t bit;
};

// ReadModelInfo builds the mask from these rows alone, so a capability without a row stays off
// whatever kCompiledDefault says. Order does not matter, as each row sets its own bit.
constexpr CapKey kCapKeys[] = {
    {L"True1200", Cap::True1200},
    {L"ResidentFont", Cap::ResidentFont},
    {L"Japan", Cap::Japan},
    {L"A3Printer", Cap::A3Printer},
    {L"NoWatermark", Cap::NoWatermark},
    {L"Duplex", Cap::Duplex},
    {L"DirectRaster", Cap::DirectRaster},
    {L"HeiseFont", Cap::HeiseFont},
    {L"EnvRotate", Cap::EnvRotate},
    {L"Collate", Cap::Collate},
    {L"FontSubstitution", Cap::FontSubstitution},
    {L"DuplexOption", Cap::DuplexOption},
    {L"Fast600", Cap::Fast600},
    {L"OnlyFast600", Cap::OnlyFast600},
    {L"Monochrome", Cap::Monochrome},
    {L"ReversePortrait", Cap::ReversePortrait},
    {L"MKK", Cap::MKK},
    {L"GL2", Cap::GL2},
    {L"MTP_ShortFeed", Cap::MTP_ShortFeed},
    {L"Finisher", Cap::Finisher},
    {L"WideUserDefinePaper", Cap::WideUserDefinePaper},
    {L"MPT_Duplex", Cap::MPT_Duplex},
    {L"EnvMode", Cap::EnvMode},
    {L"MPT", Cap::MPT},
    {L"1ST_LARGE", Cap::FirstLarge},
    {L"Overlay", Cap::Overlay},
};

// Reads a list of row indexes, keeping only the items that name a row (0 .. rows - 1). An empty
// text gives no items.
template <size_t N>
int16_t ReadIndexList(std::wstring_view text, int rows, int32_t (&out)[N]) {
    // The unused tail must be zero because SelectPaperListForLocale compares whole arrays, not
    // just the counted items.
    std::fill(std::begin(out), std::end(out), 0);
    if (text.empty())
        return 0;
    int32_t items[N] = {};
    size_t n = ParseNumberList(text, items);
    int16_t kept = 0;
    // Dropped items leave no gap: "2,99,5" with 10 rows becomes 2, 5 and a count of 2. Default
    // positions refer to this shortened list, not to the text. Duplicates stay.
    for (size_t i = 0; i < n; ++i)
        if (items[i] >= 0 && items[i] < rows)
            out[kept++] = items[i];
    return kept;
}

// An empty list also gives 0, which PositionInRange accepts when the entry comes back from a cache
// file.
int32_t ClampPosition(int32_t position, int count) {
    return position >= 0 && position < count ? position : 0;
}

Tristate CapValue(const IniFile& file, const wchar_t* key) {
    return ParseBoolean(file.Value(kPrinterInfo, key, 256));
}

}  // namespace

std::wstring_view DescriptionText(const ModelSources& src,
                                  std::wstring_view section,
                                  std::wstring_view key,
                                  std::wstring_view compiled,
                                  size_t cap) {
    // An empty value in the custom file cannot blank out a default; it falls through like a
    // missing one. The compiled text is cut to cap - 1 characters, so a cap of 256 keeps 255, and
    // the result may point into it.
    std::wstring_view v = src.custom.Value(section, key, cap);
    if (v.empty())
        v = src.defaults.Value(section, key, cap);
    if (v.empty())
        v = compiled.substr(0, cap ? cap - 1 : 0);
    return v;
}

int32_t DescriptionInt(const ModelSources& src, std::wstring_view section, std::wstring_view key, int32_t compiled) {
    return src.custom.Int(section, key, src.defaults.Int(section, key, compiled));
}

void ReadModelInfo(const ModelSources& src,
                   const wchar_t* driverName,
                   int masterPaperCount,
                   bool japaneseSystem,
                   int countryCode,
                   ModelInfo* info) {
    // Besides clearing the reserved fields, this supplies the terminator of szModelName: the copy
    // below writes at most 64 of its 65 characters.
    std::memset(info, 0, sizeof *info);
    auto text = [&](const wchar_t* key, std::wstring_view compiled) {
        return DescriptionText(src, kPrinterInfo, key, compiled);
    };
    auto number = [&](const wchar_t* key, int32_t compiled) {
        return DescriptionInt(src, kPrinterInfo, key, compiled);
    };

    info->InfoType = static_cast<int16_t>(number(L"InfoType", 0));
    if (driverName)
        wcsncpy(info->szModelName, driverName, std::size(info->szModelName) - 1);

    // A capability is decided by the first file that says yes or no; otherwise the compiled mask.
    uint32_t caps = 0;
    for (const CapKey& k : kCapKeys) {
        // Off a Japanese system the bit stays clear even when a file says yes.
        if (k.bit == Cap::HeiseFont && !japaneseSystem)
            continue;
        Tristate t = CapValue(src.custom, k.key);
        if (t == Tristate::Undecided)
            t = CapValue(src.defaults, k.key);
        // With both files undecided, Duplex (0x20) is in the compiled mask and comes out on, while
        // Overlay (0x10000000) is not and stays off.
        bool on = t == Tristate::Undecided ? (Cap::kCompiledDefault & k.bit) != 0 : t == Tristate::Yes;
        if (on)
            caps |= k.bit;
    }
    info->dwCaps = caps;
    info->iLogoBmpID = number(L"iLogoBmpID", 1);

    info->paperCount = ReadIndexList(
        text(L"PaperSize", L"23, 0, 1, 2,24, 3, 5, 6,26, 7, 8,27,28,22,25,9,10,11,12,13,30,15,31,16,20,17,18,19"),
        masterPaperCount, info->paperList);
    // This is a position, not a paper row: with the whole compiled list kept, position 1 selects
    // row 0, because the list starts 23, 0.
    info->defaultPaper = ClampPosition(number(L"PaperOrder", 1), info->paperCount);
    info->inchPaperCount = ReadIndexList(text(L"PaperSize_inch", L""), masterPaperCount, info->inchPaperList);
    info->inchDefaultPaper = ClampPosition(number(L"PaperOrder_inch", 0), info->inchPaperCount);
    info->mmPaperCount = ReadIndexList(text(L"PaperSize_mm", L""), masterPaperCount, info->mmPaperList);
    info->mmDefaultPaper = ClampPosition(number(L"PaperOrder_mm", 0), info->mmPaperCount);
    // A locale without a list of its own offers "PaperSize".
    if (info->inchPaperCount == 0) {
        // This has to happen before SelectPaperListForLocale, which overwrites paperList with one
        // of the two locale lists.
        std::copy(std::begin(info->paperList), std::end(info->paperList), info->inchPaperList);
        info->inchPaperCount = info->paperCount;
        info->inchDefaultPaper = info->defaultPaper;
    }
    if (info->mmPaperCount == 0) {
        std::copy(std::begin(info->paperList), std::end(info->paperList), info->mmPaperList);
        info->mmPaperCount = info->paperCount;
        info->mmDefaultPaper = info->defaultPaper;
    }

    info->sourceCount = ReadIndexList(text(L"Source", L"0,1,2,3,4,5,7"), kSourceRows, info->sourceList);
    int32_t sourceOrder = number(L"SourceOrder", 0);
    // -1 is a setting of its own here, so it is tested before ClampPosition would turn it into 0.
    info->defaultSource = sourceOrder == -1 ? -1 : ClampPosition(sourceOrder, info->sourceCount);
    info->paperTypeCount = ReadIndexList(text(L"PaperType", L"0,1,2,3,4,5,6,7"), kPaperTypeRows, info->paperTypeList);
    info->defaultPaperType = ClampPosition(number(L"PaperTypeOrder", 0), info->paperTypeCount);
    info->mediaCount = ReadIndexList(text(L"MediaType", L"13,4,3,0,1,2,9,11,12,5,6,7,8"), kMediaRows, info->mediaList);
    info->defaultMedia = ClampPosition(number(L"MediatypeOrder", 0), info->mediaCount);

    int32_t mesh[kHalftoneRefs] = {}, line[kHalftoneRefs] = {};
    size_t meshCount =
        ParseNumberList(DescriptionText(src, kDither, L"UDlpgrayEntryMesh", L" 1, 2, 3, 4, 5, 6, 7, 8, 9"), mesh);
    size_t lineCount =
        ParseNumberList(DescriptionText(src, kDither, L"UDlpgrayEntryLine", L"10,11,12,13,14,15,16,17,18"), line);
    // Slots beyond the end of a list are mapped from 0. Line ids follow the 32 mesh ids, so a line
    // list "10,11" fills slots 32 and 33 from 10 and 11, and slot 34 from 0.
    for (size_t i = 0; i < kHalftoneRefs; ++i) {
        info->halftoneIds[i] = MeshHalftoneId(i < meshCount ? mesh[i] : 0);
        info->halftoneIds[kHalftoneRefs + i] = LineHalftoneId(i < lineCount ? line[i] : 0);
    }
    RestoreHalftoneReferences(info);

    info->dwDefAvlMemory = static_cast<uint32_t>(ParseNumber(text(L"dwDefAvlMemory", L"3696"), false));
    info->wPPM = static_cast<uint16_t>(number(L"wPPM", 24));
    info->wModelID = static_cast<uint16_t>(number(L"wModelID", 1));
    // Clears bit 0x8000, so a parsed 0x8003 would be stored as 0x0003.
    info->wFinisherType = ParseFinisherDescriptor(text(L"wFinisherType", kDefaultFinisherText)) & ~kFinisherInstalled;

    int32_t quality[4] = {-1, -1, -1, -1};
    ParseNumberList(text(L"QualityType", L"3,2,1,0"), quality);
    // Position carries the quality level, so a bad row becomes -1 in place instead of being
    // dropped as in ReadIndexList: "1,99,0" gives 1, -1, 0. The compiled "3,2,1,0" gives level -4
    // row 3 and level -1 row 0.
    for (int i = 0; i < 4; ++i)
        info->QualityType[i] = static_cast<int16_t>(quality[i] >= 0 && quality[i] < kResolutionRows ? quality[i] : -1);
    info->Measure = static_cast<int16_t>(number(L"Measure", 0));
    info->FontDLLVer = static_cast<int16_t>(number(L"FontDLLVer", 0));
    int32_t timeOut[4] = {-1, -1, -1, -1};
    ParseNumberList(text(L"TimeOut", L"-1,-1,-1,-1"), timeOut);
    for (int i = 0; i < 4; ++i)
        info->TimeOut[i] = static_cast<int16_t>(timeOut[i]);
    std::wstring_view freeMemory = text(L"InternalFreeMemory", L"");
    info->InternalFreeMemory = freeMemory.empty() ? 0 : static_cast<uint32_t>(ParseNumber(freeMemory, false));

    // Comes last because it needs the Japan capability and the finished inch and millimetre lists.
    SelectPaperListForLocale(info, countryCode);
}

// Can be repeated for another country, since the inch and millimetre lists are only read. A model
// with the Japan capability keeps its current list. The result is true only when the list, count
// or default changed.
bool SelectPaperListForLocale(ModelInfo* info, int countryCode) {
    if (info->dwCaps & Cap::Japan)
        return false;
    bool inch = IsInchCountry(countryCode);
    const int32_t* list = inch ? info->inchPaperList : info->mmPaperList;
    int16_t count = inch ? info->inchPaperCount : info->mmPaperCount;
    int32_t def = inch ? info->inchDefaultPaper : info->mmDefaultPaper;
    if (info->paperCount == count && info->defaultPaper == def && std::equal(list, list + kMaxPapers, info->paperList))
        return false;
    std::copy(list, list + kMaxPapers, info->paperList);
    info->paperCount = count;
    info->defaultPaper = def;
    return true;
}

void RestoreHalftoneReferences(ModelInfo* info) {
    for (int i = 0; i < kHalftoneRefs; ++i) {
        // The stored ids have already been through this mapping once, so it must leave its own
        // results unchanged for the same table to be found. An entry from a cache file needs this
        // call, because the pointers saved in it belong to the process that wrote it.
        info->meshTables[i] = HalftoneTable(MeshHalftoneId(info->halftoneIds[i]));
        info->lineTables[i] = HalftoneTable(LineHalftoneId(info->halftoneIds[kHalftoneRefs + i]));
    }
}

// Each value: a quoted TrueType face, a comma, a quoted device face, a comma and a number.
void ReadFontSubstitution(const ModelSources& src, FontSubstRow (&rows)[kFontSubstRows]) {
    std::memset(rows, 0, sizeof rows);
    for (int i = 0; i < kFontSubstRows; ++i) {
        std::wstring key = std::to_wstring(i + 1);
        std::wstring_view v = DescriptionText(src, L"SUBSTTABLE", key, L"");
        // The first missing key ends the table: with keys 1, 2 and 4, row 4 is never read. The
        // remaining rows keep empty faces and a value of 0.
        if (v.empty())
            break;
        size_t pos = 0;
        ParseQuoted(v, rows[i].trueTypeFace, std::size(rows[i].trueTypeFace), &pos, 0);
        // pos carries the reading place from one field to the next, so the calls must follow the
        // order of the text.
        pos = SkipPastComma(v, pos);
        ParseQuoted(v, rows[i].deviceFace, std::size(rows[i].deviceFace), &pos, pos);
        pos = SkipPastComma(v, pos);
        rows[i].value = static_cast<int16_t>(pos < v.size() ? ParseNumber(v.substr(pos)) : 0);
    }
}

FreeSizeLimits CompiledFreeSizeLimits(int kind) {
    static const LimitSet kPortrait[kLimitKinds] = {
        {2159, 3556, 2550, 4200, 860, 1400, 1015, 1653},
        {2159, 3556, 2550, 4200, 860, 1400, 1015, 1653},
        {2970, 12000, 3508, 14173, 1000, 1480, 1181, 1748},
    };
    // A kind outside the table gets the free-size limits.
    const LimitSet& p = kPortrait[kind < 0 || kind >= kLimitKinds ? kLimitsFreeSize : kind];
    // Landscape swaps width and length: a portrait maximum of 2159 by 3556 becomes 3556 by 2159.
    // Both units must swap together, as 2159 tenths of a millimetre are 8.5 inches, or 2550 in
    // 1/300 inch.
    LimitSet l = {p.maxLength, p.maxWidth, p.maxLength300, p.maxWidth300,
                  p.minLength, p.minWidth, p.minLength300, p.minWidth300};
    return {p, l};
}

void ReadFreeSizeLimits(const ModelSources& src, FreeSizeLimits (&limits)[kLimitKinds]) {
    static const wchar_t* const kKeys[kLimitKinds][2] = {
        {L"UDDPIChange_Portrait", L"UDDPIChange_Landscape"},
        {L"UDFreeSize_Portrait", L"UDFreeSize_Landscape"},
        {L"UDFinisherSize_Portrait", L"UDFinisherSize_Landscape"},
    };
    for (int k = 0; k < kLimitKinds; ++k) {
        // Compiled limits go in first, so a missing key leaves them standing. A portrait key does
        // not alter the landscape set, which is swapped from the compiled numbers.
        limits[k] = CompiledFreeSizeLimits(k);
        LimitSet* sets[2] = {&limits[k].portrait, &limits[k].landscape};
        for (int o = 0; o < 2; ++o) {
            std::wstring_view v = DescriptionText(src, L"USERFREESIZE", kKeys[k][o], L"");
            if (v.empty())
                continue;
            int32_t numbers[8];
            // Starting from the current limits lets a short list replace just its leading numbers:
            // "3000,4000" changes maxWidth and maxLength and keeps the other six. The copy relies
            // on LimitSet being eight int32_t in the order of the key.
            std::memcpy(numbers, sets[o], sizeof numbers);
            int32_t read[8] = {};
            size_t n = ParseNumberList(v, read);
            std::copy(read, read + n, numbers);
            std::memcpy(sets[o], numbers, sizeof numbers);
        }
    }
}

void ReadPaperDescriptors(const ModelSources& src, int masterPaperCount, uint32_t (&descriptors)[kMaxPapers]) {
    std::fill(std::begin(descriptors), std::end(descriptors), 0u);
    // Keys count from 1, so row 0 reads key "1". Rows past masterPaperCount keep descriptor 0, not
    // the default descriptor text.
    for (int i = 0; i < masterPaperCount && i < kMaxPapers; ++i)
        descriptors[i] =
            ParseDescriptor(DescriptionText(src, L"PaperSourceType", std::to_wstring(i + 1), kDefaultDescriptorText));
}

void ReadMediaTable(const ModelSources& src, MediaRow (&rows)[kMaxListItems], int16_t* count) {
    std::memset(rows, 0, sizeof rows);
    // Ids and names come from the compiled table; a model supplies only the descriptor. That table
    // must not exceed kMaxListItems rows, as its size alone bounds the loop. The count stored at
    // the end is the limit CheckModelEntry applies to mediaList.
    std::span<const MediaIdRow> media = MediaIdRows();
    for (size_t i = 0; i < media.size(); ++i) {
        rows[i].id = media[i].id;
        rows[i].nameId = media[i].nameId;
        rows[i].descriptor =
            ParseDescriptor(DescriptionText(src, L"AllMediatype", std::to_wstring(i + 1), kDefaultDescriptorText));
    }
    *count = static_cast<int16_t>(media.size());
}

}  // namespace qelt
