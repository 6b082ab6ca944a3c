// The model description of one printer driver as the driver keeps it in memory and in its
// binary cache files: ModelInfo, the model entry around it, the master paper row and the rows
// of the per-model tables. Fixed layouts: the cache files store them byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/user_defaults_block.h"

namespace qelt {

// Capability bits of ModelInfo::dwCaps, named after their keys in section "PRINTERINFO".
namespace Cap {
constexpr uint32_t True1200 = 0x00000001;
constexpr uint32_t ResidentFont = 0x00000002;
constexpr uint32_t Japan = 0x00000004;
constexpr uint32_t A3Printer = 0x00000008;
constexpr uint32_t NoWatermark = 0x00000010;
constexpr uint32_t Duplex = 0x00000020;
constexpr uint32_t DirectRaster = 0x00000040;
constexpr uint32_t HeiseFont = 0x00000080;
constexpr uint32_t EnvRotate = 0x00000200;
constexpr uint32_t Collate = 0x00000400;
constexpr uint32_t FontSubstitution = 0x00000800;
constexpr uint32_t DuplexOption = 0x00001000;
constexpr uint32_t Fast600 = 0x00002000;
constexpr uint32_t OnlyFast600 = 0x00004000;
constexpr uint32_t Monochrome = 0x00008000;
constexpr uint32_t ReversePortrait = 0x00010000;
constexpr uint32_t MKK = 0x00020000;
constexpr uint32_t GL2 = 0x00040000;
constexpr uint32_t MTP_ShortFeed = 0x00100000;
constexpr uint32_t Finisher = 0x00200000;
constexpr uint32_t WideUserDefinePaper = 0x00800000;
constexpr uint32_t MPT_Duplex = 0x01000000;
constexpr uint32_t EnvMode = 0x02000000;
constexpr uint32_t MPT = 0x04000000;
constexpr uint32_t FirstLarge = 0x08000000;  // key "1ST_LARGE"
constexpr uint32_t Overlay = 0x10000000;
// The mask in force when neither description file decides a capability.
constexpr uint32_t kCompiledDefault = 0x01842C2E;
}  // namespace Cap

// The model table's entries never carry this bit of wFinisherType (the finisher state is passed
// as a flag); a sheet's own copy of the model carries it while the printer reports its finisher.
constexpr uint16_t kFinisherInstalled = 0x8000;

constexpr int kMaxPapers = 64;     // master paper rows, and items of a paper list
constexpr int kMaxListItems = 32;  // items of the source, paper-type and media lists
constexpr int kHalftoneRefs = 32;  // mesh and line halftone references each
constexpr int kHalftoneTables = 42;
constexpr int kHalftoneBytes = 3332;

#pragma pack(push, 1)

struct ModelInfo {
    int16_t InfoType;
    wchar_t szModelName[65];
    uint32_t dwCaps;
    int32_t iLogoBmpID;
    int32_t paperList[kMaxPapers];  // master paper rows in display order
    int16_t paperCount;
    int32_t defaultPaper;  // position in paperList
    int16_t reserved1;
    int32_t inchPaperList[kMaxPapers];
    int16_t inchPaperCount;
    int32_t inchDefaultPaper;
    int16_t reserved2;
    int32_t mmPaperList[kMaxPapers];
    int16_t mmPaperCount;
    int32_t mmDefaultPaper;
    int16_t reserved3;
    int32_t reserved4;
    int32_t sourceList[kMaxListItems];  // rows of the source table
    int16_t sourceCount;
    int32_t defaultSource;                 // position in sourceList; -1: the default paper type instead
    int32_t paperTypeList[kMaxListItems];  // rows of the paper-type table
    int16_t paperTypeCount;
    int32_t defaultPaperType;
    int32_t mediaList[kMaxListItems];  // rows of the model's media table
    int16_t mediaCount;
    int32_t defaultMedia;
    // Halftone tables selected by "UDlpgrayEntryMesh" and "UDlpgrayEntryLine". Only meaningful
    // inside one process; an entry read from a cache file gets them back from halftoneIds.
    const uint8_t* meshTables[kHalftoneRefs];
    const uint8_t* lineTables[kHalftoneRefs];
    uint32_t dwDefAvlMemory;
    uint16_t wPPM;
    uint16_t wModelID;
    uint16_t wFinisherType;
    uint8_t halftoneIds[2 * kHalftoneRefs];  // the table ids behind meshTables, then lineTables
    int16_t QualityType[4];                  // resolution rows of quality levels -4, -3, -2, -1; -1: not offered
    int16_t Measure;
    int16_t FontDLLVer;
    int16_t TimeOut[4];
    uint32_t InternalFreeMemory;
};

static_assert(offsetof(ModelInfo, InfoType) == 0);
static_assert(offsetof(ModelInfo, szModelName) == 2);
static_assert(offsetof(ModelInfo, dwCaps) == 132);
static_assert(offsetof(ModelInfo, iLogoBmpID) == 136);
static_assert(offsetof(ModelInfo, paperList) == 140);
static_assert(offsetof(ModelInfo, paperCount) == 396);
static_assert(offsetof(ModelInfo, defaultPaper) == 398);
static_assert(offsetof(ModelInfo, reserved1) == 402);
static_assert(offsetof(ModelInfo, inchPaperList) == 404);
static_assert(offsetof(ModelInfo, inchPaperCount) == 660);
static_assert(offsetof(ModelInfo, inchDefaultPaper) == 662);
static_assert(offsetof(ModelInfo, reserved2) == 666);
static_assert(offsetof(ModelInfo, mmPaperList) == 668);
static_assert(offsetof(ModelInfo, mmPaperCount) == 924);
static_assert(offsetof(ModelInfo, mmDefaultPaper) == 926);
static_assert(offsetof(ModelInfo, reserved3) == 930);
static_assert(offsetof(ModelInfo, reserved4) == 932);
static_assert(offsetof(ModelInfo, sourceList) == 936);
static_assert(offsetof(ModelInfo, sourceCount) == 1064);
static_assert(offsetof(ModelInfo, defaultSource) == 1066);
static_assert(offsetof(ModelInfo, paperTypeList) == 1070);
static_assert(offsetof(ModelInfo, paperTypeCount) == 1198);
static_assert(offsetof(ModelInfo, defaultPaperType) == 1200);
static_assert(offsetof(ModelInfo, mediaList) == 1204);
static_assert(offsetof(ModelInfo, mediaCount) == 1332);
static_assert(offsetof(ModelInfo, defaultMedia) == 1334);
static_assert(offsetof(ModelInfo, meshTables) == 1338);
static_assert(offsetof(ModelInfo, lineTables) == 1594);
static_assert(offsetof(ModelInfo, dwDefAvlMemory) == 1850);
static_assert(offsetof(ModelInfo, wPPM) == 1854);
static_assert(offsetof(ModelInfo, wModelID) == 1856);
static_assert(offsetof(ModelInfo, wFinisherType) == 1858);
static_assert(offsetof(ModelInfo, halftoneIds) == 1860);
static_assert(offsetof(ModelInfo, QualityType) == 1924);
static_assert(offsetof(ModelInfo, Measure) == 1932);
static_assert(offsetof(ModelInfo, FontDLLVer) == 1934);
static_assert(offsetof(ModelInfo, TimeOut) == 1936);
static_assert(offsetof(ModelInfo, InternalFreeMemory) == 1944);
static_assert(sizeof(ModelInfo) == 1948);

// One row of the master paper table (section "AllPaper" of InitDataFile2).
struct PaperRow {
    int16_t id;             // as stored in dmPaperSize
    int16_t nameId;         // string id of the display name (0: not in the paper id table)
    wchar_t name[64];       // display name; "%d" twice in the names of free sizes
    int16_t displayNameId;  // second string id, used by the paper lists of the tabs
    int16_t kind;           // kPaperKind* bits
    int32_t third;          // third number of the main key (the page-size value of the command set)
    int16_t width300;       // paper size in 1/300 inch
    int16_t length300;
    int16_t port[5];  // printable width and length (1/300 inch), two further values, command length
    uint8_t portCommand[8];
    int16_t land[5];
    uint8_t landCommand[8];
    int16_t widthMm;  // exact size in 0.1 mm; 0 = compute from the 1/300 inch size
    int16_t lengthMm;
};
static_assert(offsetof(PaperRow, id) == 0);
static_assert(offsetof(PaperRow, nameId) == 2);
static_assert(offsetof(PaperRow, name) == 4);
static_assert(offsetof(PaperRow, displayNameId) == 132);
static_assert(offsetof(PaperRow, kind) == 134);
static_assert(offsetof(PaperRow, third) == 136);
static_assert(offsetof(PaperRow, width300) == 140);
static_assert(offsetof(PaperRow, length300) == 142);
static_assert(offsetof(PaperRow, port) == 144);
static_assert(offsetof(PaperRow, portCommand) == 154);
static_assert(offsetof(PaperRow, land) == 162);
static_assert(offsetof(PaperRow, landCommand) == 172);
static_assert(offsetof(PaperRow, widthMm) == 180);
static_assert(offsetof(PaperRow, lengthMm) == 182);
static_assert(sizeof(PaperRow) == 184);

constexpr int16_t kPaperKindFreeSize = 0x1;    // the name is a width-by-length format
constexpr int16_t kPaperKindLandGroup2 = 0x2;  // second landscape-direction group
constexpr int kCommandBytes = 8;

// A row of the model's font substitution table ("SUBSTTABLE").
struct FontSubstRow {
    wchar_t trueTypeFace[64];
    wchar_t deviceFace[64];
    int16_t value;
};
static_assert(offsetof(FontSubstRow, deviceFace) == 128);
static_assert(offsetof(FontSubstRow, value) == 256);
static_assert(sizeof(FontSubstRow) == 258);

// Eight numbers of a free-size limit key: maxima and minima in 0.1 mm and in 1/300 inch.
struct LimitSet {
    int32_t maxWidth;
    int32_t maxLength;
    int32_t maxWidth300;
    int32_t maxLength300;
    int32_t minWidth;
    int32_t minLength;
    int32_t minWidth300;
    int32_t minLength300;
};
static_assert(offsetof(LimitSet, maxLength) == 4);
static_assert(offsetof(LimitSet, maxWidth300) == 8);
static_assert(offsetof(LimitSet, maxLength300) == 12);
static_assert(offsetof(LimitSet, minWidth) == 16);
static_assert(offsetof(LimitSet, minLength) == 20);
static_assert(offsetof(LimitSet, minWidth300) == 24);
static_assert(offsetof(LimitSet, minLength300) == 28);
static_assert(sizeof(LimitSet) == 32);

struct FreeSizeLimits {
    LimitSet portrait;
    LimitSet landscape;
};
static_assert(offsetof(FreeSizeLimits, landscape) == 32);
static_assert(sizeof(FreeSizeLimits) == 64);

enum LimitKind : int { kLimitsDpiChange = 0, kLimitsFreeSize = 1, kLimitsFinisher = 2, kLimitKinds = 3 };

// A row of the model's media table: the compiled media row with the model's descriptor.
struct MediaRow {
    int16_t id;
    int16_t nameId;
    uint32_t descriptor;
    int16_t third;
    int16_t zero;
    uint8_t reserved[8];
};
static_assert(offsetof(MediaRow, nameId) == 2);
static_assert(offsetof(MediaRow, descriptor) == 4);
static_assert(offsetof(MediaRow, third) == 8);
static_assert(offsetof(MediaRow, zero) == 10);
static_assert(offsetof(MediaRow, reserved) == 12);
static_assert(sizeof(MediaRow) == 20);

constexpr int kMediaRows = 19;
constexpr int kFontSubstRows = 32;

// The data versions a model was read from; also the layout of wVerInitData2..wVerReserved2 in
// the settings record.
struct VersionStamp {
    int16_t initData2;
    int16_t initData3;
    int16_t defaultFile;
    int16_t customFile;
    int16_t reserved[2];

    bool operator==(const VersionStamp&) const = default;
};
static_assert(offsetof(VersionStamp, initData3) == 2);
static_assert(offsetof(VersionStamp, defaultFile) == 4);
static_assert(offsetof(VersionStamp, customFile) == 6);
static_assert(offsetof(VersionStamp, reserved) == 8);
static_assert(sizeof(VersionStamp) == 12);

// One model of the process-wide model table, and the body of the model cache file.
struct ModelEntry {
    uint32_t valid;
    VersionStamp versions;  // the two reserved words are zero
    ModelInfo info;
    UserDefaults userDefaults;
    FontSubstRow substTable[kFontSubstRows];
    int16_t substCount;  // always 32
    FreeSizeLimits limits[kLimitKinds];
    uint32_t paperDescriptors[kMaxPapers];  // per master paper row ("PaperSourceType")
    MediaRow mediaTable[kMaxListItems];
    int16_t mediaTableCount;
    uint8_t reserved[4468];
};
static_assert(offsetof(ModelEntry, versions) == 4);
static_assert(offsetof(ModelEntry, info) == 16);
static_assert(offsetof(ModelEntry, userDefaults) == 1964);
static_assert(offsetof(ModelEntry, substTable) == 4480);
static_assert(offsetof(ModelEntry, substCount) == 12736);
static_assert(offsetof(ModelEntry, limits) == 12738);
static_assert(offsetof(ModelEntry, paperDescriptors) == 12930);
static_assert(offsetof(ModelEntry, mediaTable) == 13186);
static_assert(offsetof(ModelEntry, mediaTableCount) == 13826);
static_assert(offsetof(ModelEntry, reserved) == 13828);
static_assert(sizeof(ModelEntry) == 18296);

// The model cache file: its own size, then the entry.
struct ModelCacheFile {
    uint32_t totalSize;
    ModelEntry entry;
};
static_assert(offsetof(ModelCacheFile, entry) == 4);
static_assert(sizeof(ModelCacheFile) == 18300);

// The common cache file: the master paper table and the halftone tables with their versions.
struct CommonCacheFile {
    uint32_t totalSize;
    int16_t verInitData2;
    int16_t verInitData3;
    PaperRow papers[kMaxPapers];
    uint8_t halftones[kHalftoneTables][kHalftoneBytes];
    uint8_t zero[26656];
};
static_assert(offsetof(CommonCacheFile, verInitData2) == 4);
static_assert(offsetof(CommonCacheFile, verInitData3) == 6);
static_assert(offsetof(CommonCacheFile, papers) == 8);
static_assert(offsetof(CommonCacheFile, halftones) == 11784);
static_assert(offsetof(CommonCacheFile, zero) == 151728);
static_assert(sizeof(CommonCacheFile) == 178384);

#pragma pack(pop)

}  // namespace qelt
