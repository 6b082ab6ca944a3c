// The resident-font module QELT_F01 as its readers see it: loaded as a data file, its font
// directory walked and its metric records read in place; and as a file: no code that runs, no
// exports, no imports, version 1.0.0.0.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/paths.h"

namespace {

// FindResourceW looks resources up by these type and id pairs. The metric records share one type
// and differ by id, while the directory and the placeholder are each a single resource with a type
// of its own.
constexpr WORD kRecordType = 258;
constexpr WORD kDirectoryType = 272;
constexpr WORD kDirectoryId = 1;
constexpr WORD kPlaceholderType = 373;
constexpr WORD kPlaceholderId = 2;
// The size adds up from the layout: an 8-byte header, 85 entries of 72 bytes (6120) and 2740 bytes
// of UTF-16 names make 8868. Adding a font or renaming one changes it.
constexpr size_t kDirectorySize = 8868;
// One entry with a short name: 8 header bytes, 72 for the entry and 12 for "Dummy" with its
// terminator make 92.
constexpr size_t kPlaceholderSize = 92;
// Matches the ids in ExpectedRecordIds: 2 to 74 gives 73 and 83 to 94 gives 12, together 85.
constexpr uint32_t kFontCount = 85;
// The first byte after the width table: 80 bytes of header fields plus 256 widths of 2 bytes. The
// static_assert on sizeof(RecordHeader) ties the two together, so neither can change alone.
constexpr uint32_t kFontNameOffset = 592;

// Bits of DirectoryEntry::flags. The first one marks proportional fonts, so a fixed-pitch font is
// recognised by the bit being clear.
constexpr uint32_t kFlagProportional = 0x100;
constexpr uint32_t kFlagBold = 0x400;
constexpr uint32_t kFlagSubstitutionTarget = 0x800;
constexpr uint32_t kFlagTrueTypeFamily = 0x4000;

#pragma pack(push, 1)

// One fixed-size row of a font directory. Rows start at byte 8 of the resource, after two 32-bit
// values: the number of rows and the number of bytes that follow the header. The names lie behind
// the last row, and recordId leads to the metric record of the same font.
struct DirectoryEntry {
    uint32_t nameOffset;  // from byte 8 of the resource
    uint32_t zero4;
    uint16_t zero8;
    int16_t kind;  // 12: double-byte font
    uint16_t recordId;
    uint16_t codePage;  // 932: kept only on Japanese systems
    uint32_t zero16;
    uint32_t flags;
    // Fields called zero carry their byte offset in the name. This one spans bytes 24 to 51, and
    // the tests expect all of them to be zero in the resident directory.
    uint32_t zero24[7];
    uint32_t style;
    int32_t beforeTypeface;
    uint32_t typeface;
    // Four characters with no room for a terminator when all are used, as in "579L". Read it with
    // a length limit, never as a plain C string.
    char symbolSet[4];
    uint32_t zero68;
};
// The structure is copied straight out of the resource, so each field must sit at its stored
// offset. These checks turn a moved, resized or inserted field into a compile error instead of
// wrong values at run time.
static_assert(offsetof(DirectoryEntry, nameOffset) == 0);
static_assert(offsetof(DirectoryEntry, zero4) == 4);
static_assert(offsetof(DirectoryEntry, zero8) == 8);
static_assert(offsetof(DirectoryEntry, kind) == 10);
static_assert(offsetof(DirectoryEntry, recordId) == 12);
static_assert(offsetof(DirectoryEntry, codePage) == 14);
static_assert(offsetof(DirectoryEntry, zero16) == 16);
static_assert(offsetof(DirectoryEntry, flags) == 20);
static_assert(offsetof(DirectoryEntry, zero24) == 24);
static_assert(offsetof(DirectoryEntry, style) == 52);
static_assert(offsetof(DirectoryEntry, beforeTypeface) == 56);
static_assert(offsetof(DirectoryEntry, typeface) == 60);
static_assert(offsetof(DirectoryEntry, symbolSet) == 64);
static_assert(offsetof(DirectoryEntry, zero68) == 68);
static_assert(sizeof(DirectoryEntry) == 72);

// Header and width table of a font metric record; the text metrics follow the order of the
// extended text metrics of Windows font files.
struct RecordHeader {
    uint32_t version;
    uint32_t size;
    // Counts the whole record, including the font name, the metrics block and the strings behind
    // it, not just this header.
    uint32_t nameOffset;
    // Varies from record to record because the font name in front of the metrics block has no
    // fixed length. The block has to be found through this field, never through a constant.
    uint32_t metricsOffset;
    // Seven 16-bit values fill bytes 16 to 29, which puts pointSize at 30.
    int16_t zero16[7];
    int16_t pointSize;
    int16_t orientation;
    int16_t masterHeight;
    int16_t minScale;
    int16_t maxScale;
    int16_t masterUnits;
    int16_t capHeight;
    int16_t xHeight;
    int16_t lowerCaseAscent;
    int16_t lowerCaseDescent;
    int16_t slant;
    int16_t superScript;
    int16_t subScript;
    int16_t superScriptSize;
    int16_t subScriptSize;
    int16_t underlineOffset;
    int16_t underlineWidth;
    int16_t doubleUpperUnderlineOffset;
    int16_t doubleLowerUnderlineOffset;
    int16_t doubleUpperUnderlineWidth;
    int16_t doubleLowerUnderlineWidth;
    int16_t strikeOutOffset;
    int16_t strikeOutWidth;
    int16_t kernPairs;
    int16_t kernTracks;
    // Indexed directly by character code, 0 to 255, in units of masterUnits. A width of 0 is how a
    // code without a character shows up here.
    uint16_t widths[256];
};
// As with the directory entry, a header that no longer matches the stored bytes stops the build.
// The last check also pins the font name directly behind the width table.
static_assert(offsetof(RecordHeader, version) == 0);
static_assert(offsetof(RecordHeader, size) == 4);
static_assert(offsetof(RecordHeader, nameOffset) == 8);
static_assert(offsetof(RecordHeader, metricsOffset) == 12);
static_assert(offsetof(RecordHeader, zero16) == 16);
static_assert(offsetof(RecordHeader, pointSize) == 30);
static_assert(offsetof(RecordHeader, orientation) == 32);
static_assert(offsetof(RecordHeader, masterHeight) == 34);
static_assert(offsetof(RecordHeader, minScale) == 36);
static_assert(offsetof(RecordHeader, maxScale) == 38);
static_assert(offsetof(RecordHeader, masterUnits) == 40);
static_assert(offsetof(RecordHeader, capHeight) == 42);
static_assert(offsetof(RecordHeader, xHeight) == 44);
static_assert(offsetof(RecordHeader, lowerCaseAscent) == 46);
static_assert(offsetof(RecordHeader, lowerCaseDescent) == 48);
static_assert(offsetof(RecordHeader, slant) == 50);
static_assert(offsetof(RecordHeader, superScript) == 52);
static_assert(offsetof(RecordHeader, subScript) == 54);
static_assert(offsetof(RecordHeader, superScriptSize) == 56);
static_assert(offsetof(RecordHeader, subScriptSize) == 58);
static_assert(offsetof(RecordHeader, underlineOffset) == 60);
static_assert(offsetof(RecordHeader, underlineWidth) == 62);
static_assert(offsetof(RecordHeader, doubleUpperUnderlineOffset) == 64);
static_assert(offsetof(RecordHeader, doubleLowerUnderlineOffset) == 66);
static_assert(offsetof(RecordHeader, doubleUpperUnderlineWidth) == 68);
static_assert(offsetof(RecordHeader, doubleLowerUnderlineWidth) == 70);
static_assert(offsetof(RecordHeader, strikeOutOffset) == 72);
static_assert(offsetof(RecordHeader, strikeOutWidth) == 74);
static_assert(offsetof(RecordHeader, kernPairs) == 76);
static_assert(offsetof(RecordHeader, kernTracks) == 78);
static_assert(offsetof(RecordHeader, widths) == 80);
static_assert(sizeof(RecordHeader) == kFontNameOffset);

// The metrics block: the 64-bit IFIMETRICS structure, its alignment gaps written out.
struct FontMetricsBlock {
    uint32_t cjThis;
    uint32_t cjIfiExtra;
    // This and the other fields starting with dp are signed 64-bit distances from the first byte
    // of the block, not pointers and not offsets into the record. The strings they lead to lie
    // after the fixed 224 bytes.
    int64_t dpwszFamilyName;
    int64_t dpwszStyleName;
    int64_t dpwszFaceName;
    int64_t dpwszUniqueName;
    int64_t dpFontSim;
    int32_t lEmbedId;
    int32_t lItalicAngle;
    int32_t lCharBias;
    // Four bytes that bring dpCharSets to offset 64, a multiple of 8. With packing set to 1 the
    // compiler adds no padding, so leaving this out would shift all later fields.
    uint32_t gap60;
    int64_t dpCharSets;
    uint8_t jWinCharSet;
    uint8_t jWinPitchAndFamily;
    uint16_t usWinWeight;
    uint32_t flInfo;
    uint16_t fsSelection;
    uint16_t fsType;
    int16_t fwdUnitsPerEm;
    int16_t fwdLowestPPEm;
    int16_t fwdWinAscender;
    int16_t fwdWinDescender;
    int16_t fwdMacAscender;
    int16_t fwdMacDescender;
    int16_t fwdMacLineGap;
    int16_t fwdTypoAscender;
    int16_t fwdTypoDescender;
    int16_t fwdTypoLineGap;
    int16_t fwdAveCharWidth;
    int16_t fwdMaxCharInc;
    int16_t fwdCapHeight;
    int16_t fwdXHeight;
    int16_t fwdSubscriptXSize;
    int16_t fwdSubscriptYSize;
    int16_t fwdSubscriptXOffset;
    int16_t fwdSubscriptYOffset;
    int16_t fwdSuperscriptXSize;
    int16_t fwdSuperscriptYSize;
    int16_t fwdSuperscriptXOffset;
    int16_t fwdSuperscriptYOffset;
    int16_t fwdUnderscoreSize;
    int16_t fwdUnderscorePosition;
    int16_t fwdStrikeoutSize;
    int16_t fwdStrikeoutPosition;
    uint8_t chFirstChar;
    uint8_t chLastChar;
    uint8_t chDefaultChar;
    uint8_t chBreakChar;
    uint16_t wcFirstChar;
    uint16_t wcLastChar;
    uint16_t wcDefaultChar;
    uint16_t wcBreakChar;
    int32_t ptlBaseline[2];
    int32_t ptlAspect[2];
    int32_t ptlCaret[2];
    int32_t rclFontBox[4];
    uint8_t achVendId[4];
    uint32_t cKerningPairs;
    uint32_t ulPanoseCulture;
    uint8_t panose[10];
    // Fills bytes 210 to 215, so that the 64-bit field after it starts at 216 and the block ends
    // at 224.
    uint8_t gap210[6];
    uint64_t align;
};
// The tests copy this block as raw bytes as well, so its offsets are pinned one by one. The total
// of 224 is also the lowest offset at which a string of the block may start.
static_assert(offsetof(FontMetricsBlock, cjThis) == 0);
static_assert(offsetof(FontMetricsBlock, cjIfiExtra) == 4);
static_assert(offsetof(FontMetricsBlock, dpwszFamilyName) == 8);
static_assert(offsetof(FontMetricsBlock, dpwszStyleName) == 16);
static_assert(offsetof(FontMetricsBlock, dpwszFaceName) == 24);
static_assert(offsetof(FontMetricsBlock, dpwszUniqueName) == 32);
static_assert(offsetof(FontMetricsBlock, dpFontSim) == 40);
static_assert(offsetof(FontMetricsBlock, lEmbedId) == 48);
static_assert(offsetof(FontMetricsBlock, lItalicAngle) == 52);
static_assert(offsetof(FontMetricsBlock, lCharBias) == 56);
static_assert(offsetof(FontMetricsBlock, gap60) == 60);
static_assert(offsetof(FontMetricsBlock, dpCharSets) == 64);
static_assert(offsetof(FontMetricsBlock, jWinCharSet) == 72);
static_assert(offsetof(FontMetricsBlock, jWinPitchAndFamily) == 73);
static_assert(offsetof(FontMetricsBlock, usWinWeight) == 74);
static_assert(offsetof(FontMetricsBlock, flInfo) == 76);
static_assert(offsetof(FontMetricsBlock, fsSelection) == 80);
static_assert(offsetof(FontMetricsBlock, fsType) == 82);
static_assert(offsetof(FontMetricsBlock, fwdUnitsPerEm) == 84);
static_assert(offsetof(FontMetricsBlock, fwdLowestPPEm) == 86);
static_assert(offsetof(FontMetricsBlock, fwdWinAscender) == 88);
static_assert(offsetof(FontMetricsBlock, fwdWinDescender) == 90);
static_assert(offsetof(FontMetricsBlock, fwdMacAscender) == 92);
static_assert(offsetof(FontMetricsBlock, fwdMacDescender) == 94);
static_assert(offsetof(FontMetricsBlock, fwdMacLineGap) == 96);
static_assert(offsetof(FontMetricsBlock, fwdTypoAscender) == 98);
static_assert(offsetof(FontMetricsBlock, fwdTypoDescender) == 100);
static_assert(offsetof(FontMetricsBlock, fwdTypoLineGap) == 102);
static_assert(offsetof(FontMetricsBlock, fwdAveCharWidth) == 104);
static_assert(offsetof(FontMetricsBlock, fwdMaxCharInc) == 106);
static_assert(offsetof(FontMetricsBlock, fwdCapHeight) == 108);
static_assert(offsetof(FontMetricsBlock, fwdXHeight) == 110);
static_assert(offsetof(FontMetricsBlock, fwdSubscriptXSize) == 112);
static_assert(offsetof(FontMetricsBlock, fwdSubscriptYSize) == 114);
static_assert(offsetof(FontMetricsBlock, fwdSubscriptXOffset) == 116);
static_assert(offsetof(FontMetricsBlock, fwdSubscriptYOffset) == 118);
static_assert(offsetof(FontMetricsBlock, fwdSuperscriptXSize) == 120);
static_assert(offsetof(FontMetricsBlock, fwdSuperscriptYSize) == 122);
static_assert(offsetof(FontMetricsBlock, fwdSuperscriptXOffset) == 124);
static_assert(offsetof(FontMetricsBlock, fwdSuperscriptYOffset) == 126);
static_assert(offsetof(FontMetricsBlock, fwdUnderscoreSize) == 128);
static_assert(offsetof(FontMetricsBlock, fwdUnderscorePosition) == 130);
static_assert(offsetof(FontMetricsBlock, fwdStrikeoutSize) == 132);
static_assert(offsetof(FontMetricsBlock, fwdStrikeoutPosition) == 134);
static_assert(offsetof(FontMetricsBlock, chFirstChar) == 136);
static_assert(offsetof(FontMetricsBlock, chLastChar) == 137);
static_assert(offsetof(FontMetricsBlock, chDefaultChar) == 138);
static_assert(offsetof(FontMetricsBlock, chBreakChar) == 139);
static_assert(offsetof(FontMetricsBlock, wcFirstChar) == 140);
static_assert(offsetof(FontMetricsBlock, wcLastChar) == 142);
static_assert(offsetof(FontMetricsBlock, wcDefaultChar) == 144);
static_assert(offsetof(FontMetricsBlock, wcBreakChar) == 146);
static_assert(offsetof(FontMetricsBlock, ptlBaseline) == 148);
static_assert(offsetof(FontMetricsBlock, ptlAspect) == 156);
static_assert(offsetof(FontMetricsBlock, ptlCaret) == 164);
static_assert(offsetof(FontMetricsBlock, rclFontBox) == 172);
static_assert(offsetof(FontMetricsBlock, achVendId) == 188);
static_assert(offsetof(FontMetricsBlock, cKerningPairs) == 192);
static_assert(offsetof(FontMetricsBlock, ulPanoseCulture) == 196);
static_assert(offsetof(FontMetricsBlock, panose) == 200);
static_assert(offsetof(FontMetricsBlock, gap210) == 210);
static_assert(offsetof(FontMetricsBlock, align) == 216);
static_assert(sizeof(FontMetricsBlock) == 224);

#pragma pack(pop)

// Tested against fsSelection, while the next constant is tested against flInfo. The two belong to
// different fields and can't be combined in one mask.
constexpr uint32_t kFmSelItalic = 0x0001;
constexpr uint32_t kFmInfoFamilyEquiv = 0x08000000;

// A resource of the module, read in place.
struct Bytes {
    const uint8_t* data = nullptr;
    size_t size = 0;

    // Copies a T out of the bytes, or returns nothing when it does not fit completely. T must be
    // trivially copyable, since the value is built by memcpy.
    template <typename T>
    std::optional<T> At(size_t offset) const {
        // Comparing offset with size first keeps the subtraction from wrapping around. With size
        // 92 and offset 80, 12 bytes are left: enough for a 32-bit value, too few for a 72-byte
        // entry.
        if (offset > size || size - offset < sizeof(T))
            return std::nullopt;
        T value;
        // Records are packed and the metrics block is aligned to 4 bytes only, so its 64-bit
        // fields can be misaligned. Copying works at any address, where reading through a cast
        // pointer would rely on alignment.
        std::memcpy(&value, data + offset, sizeof(T));
        return value;
    }

    // A NUL-terminated UTF-16 string at offset, or nothing when it runs past the end.
    std::optional<std::wstring> WideAt(size_t offset) const {
        std::wstring text;
        // Needs two whole bytes for each step, so an odd byte at the end is never read as half a
        // character. Falling out of the loop means that no terminator was met, and the text
        // gathered so far is dropped.
        for (size_t at = offset; at + 2 <= size; at += 2) {
            uint16_t ch;
            std::memcpy(&ch, data + at, 2);
            if (ch == 0)
                return text;
            // On Windows wchar_t is 16 bits wide, so each stored unit becomes one element and
            // size() counts units. Callers depend on that when they turn a length back into bytes.
            text += static_cast<wchar_t>(ch);
        }
        return std::nullopt;
    }

    // A NUL-terminated narrow string at offset, or nothing when it runs past the end.
    std::optional<std::string> NarrowAt(size_t offset) const {
        // An offset equal to size is refused too, because even an empty string needs its
        // terminator inside the data.
        if (offset >= size)
            return std::nullopt;
        // The search is limited to the bytes that remain, so a missing terminator gives null
        // instead of a read beyond the view. The string is then built up to the terminator,
        // without it.
        const void* end = std::memchr(data + offset, 0, size - offset);
        if (end == nullptr)
            return std::nullopt;
        return std::string(reinterpret_cast<const char*>(data + offset), static_cast<const char*>(end));
    }
};

// UTF-16 strings one after another, ended by an empty one (or by the block's end for one string).
std::vector<std::wstring> WideList(const Bytes& bytes, size_t offset) {
    std::vector<std::wstring> list;
    // Stops either at an empty string or when no complete string is left. The second case keeps
    // what was collected before, so a list of one name at the very end of a block needs no extra
    // terminator.
    while (auto s = bytes.WideAt(offset)) {
        if (s->empty())
            break;
        // Moves past the characters and the terminator, 2 bytes each: after "Helv" the next string
        // starts 10 bytes further on.
        offset += 2 * (s->size() + 1);
        list.push_back(*s);
    }
    return list;
}

// One place for the path, shared by the fixture that loads the module and by the test that reads
// the file as plain bytes, so both look at the same file.
std::wstring ModulePath() {
    return qelt::test::OutputFile(L"QELT_F01.DLL");
}

// Loads the module once for all its tests and offers the steps for reading it: Resource finds the
// bytes, Entries and DisplayName decode a directory, and Header decodes a metric record. Views
// from Resource point into the mapped module, so they are valid only until TearDownTestSuite frees
// it.
class FontModule : public ::testing::Test {
   protected:
    // Loading as a data file maps the module for the resource functions without calling an entry
    // point or resolving imports. A failure leaves module_ null, which SetUp then reports.
    static void SetUpTestSuite() { module_ = LoadLibraryExW(ModulePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE); }
    static void TearDownTestSuite() {
        if (module_ != nullptr)
            FreeLibrary(module_);
        module_ = nullptr;
    }
    void SetUp() override {
        // Checked before each test because the load happens once for the suite. A fatal failure
        // here skips the test body, so the tests never pass a null handle to the resource
        // functions, which would make them search the test program itself.
        ASSERT_NE(module_, nullptr) << "cannot load " << testing::PrintToString(ModulePath())
                                    << " as a data file, error " << GetLastError();
    }

    // Returns an empty view for a missing resource, so callers see size 0 and fail their own
    // checks. The arguments are type then id, while FindResourceW takes the name before the type.
    static Bytes Resource(WORD type, WORD id) {
        HRSRC info = FindResourceW(module_, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
        if (info == nullptr)
            return {};
        HGLOBAL loaded = LoadResource(module_, info);
        if (loaded == nullptr)
            return {};
        // LockResource yields a pointer into the mapped module. There is nothing to release for a
        // single resource; freeing the module ends its life.
        return {static_cast<const uint8_t*>(LockResource(loaded)), SizeofResource(module_, info)};
    }

    // The directory's entries in order, or nothing when its header does not fit its size.
    static std::vector<DirectoryEntry> Entries(const Bytes& directory) {
        std::vector<DirectoryEntry> entries;
        auto count = directory.At<uint32_t>(0);
        auto rest = directory.At<uint32_t>(4);
        // The second header value counts the bytes after the header, so 8860 is right for a
        // directory of 8868. The 8ull makes the sum 64-bit; in 32 bits a value near the maximum
        // would wrap around and could match by accident.
        if (!count || !rest || *rest + 8ull != directory.size)
            return entries;
        for (uint32_t i = 0; i < *count; ++i) {
            // Entry i starts at 8 + 72 * i, so entry 1 is at byte 80. If the count promises more
            // entries than fit, the whole result is given up, and a caller never sees a partial
            // directory.
            auto e = directory.At<DirectoryEntry>(8 + size_t{i} * sizeof(DirectoryEntry));
            if (!e)
                return {};
            entries.push_back(*e);
        }
        return entries;
    }

    static std::optional<std::wstring> DisplayName(const Bytes& directory, const DirectoryEntry& e) {
        // nameOffset counts from the end of the 8-byte header. With 85 entries the first name has
        // offset 6120 and lies at byte 6128 of the resource.
        return directory.WideAt(8 + size_t{e.nameOffset});
    }

    // For looking fonts up by record; the directory's own order is lost. A record listed twice
    // keeps only its later entry, so a test that depends on completeness must compare the map's
    // size with the font count.
    static std::map<uint16_t, DirectoryEntry> EntriesById() {
        std::map<uint16_t, DirectoryEntry> byId;
        for (const DirectoryEntry& e : Entries(Resource(kDirectoryType, kDirectoryId)))
            byId[e.recordId] = e;
        return byId;
    }

    static std::set<WORD> RecordIds() {
        std::set<WORD> ids;
        // A lambda without captures is needed to convert to the callback type, so the set travels
        // through the LONG_PTR argument. The callback runs before the call returns, which makes
        // the address of a local variable valid for it.
        EnumResourceNamesW(
            module_, MAKEINTRESOURCEW(kRecordType),
            [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) -> BOOL {
                // A resource name is either a small integer stored in the pointer value or a real
                // string pointer. Only the integer form can be turned into an id.
                if (IS_INTRESOURCE(name))
                    reinterpret_cast<std::set<WORD>*>(param)->insert(
                        static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
                // TRUE asks for the next resource; FALSE would end the enumeration after the first
                // one.
                return TRUE;
            },
            reinterpret_cast<LONG_PTR>(&ids));
        return ids;
    }

    // A record that is too short gives a header of zeros. Tests then fail on the compared values,
    // such as a version of 0, instead of having to check for a missing header each time.
    static RecordHeader Header(const Bytes& record) { return record.At<RecordHeader>(0).value_or(RecordHeader{}); }

    static HMODULE module_;
};

HMODULE FontModule::module_ = nullptr;

// Written out independently of the module, with the gap from 75 to 82 left open. Other tests loop
// over this set rather than over RecordIds, so a missing record fails there instead of being
// passed over.
std::set<WORD> ExpectedRecordIds() {
    std::set<WORD> ids;
    for (WORD id = 2; id <= 74; ++id)
        ids.insert(id);
    for (WORD id = 83; id <= 94; ++id)
        ids.insert(id);
    return ids;
}

// The directory's count is the number of metric records, and every entry names one of them once.
TEST_F(FontModule, DirectoryListsEveryMetricRecordOnce) {
    Bytes directory = Resource(kDirectoryType, kDirectoryId);
    ASSERT_EQ(directory.size, kDirectorySize);
    EXPECT_EQ(directory.At<uint32_t>(4).value_or(0) + 8u, kDirectorySize);
    EXPECT_EQ(directory.At<uint32_t>(0).value_or(0), kFontCount);

    std::set<WORD> records = RecordIds();
    EXPECT_EQ(records, ExpectedRecordIds());

    std::vector<DirectoryEntry> entries = Entries(directory);
    // Equal counts, no absent record and no repeated one together prove a one-to-one match. The
    // size check is essential: without it a directory that leaves out a font would pass the loop
    // below.
    ASSERT_EQ(entries.size(), records.size());
    std::set<WORD> named;
    for (const DirectoryEntry& e : entries) {
        EXPECT_TRUE(records.count(e.recordId)) << "entry names absent record " << e.recordId;
        // insert reports in second whether the id was new, so the second appearance of a record is
        // the one that fails.
        EXPECT_TRUE(named.insert(e.recordId).second) << "record " << e.recordId << " listed twice";
    }
}

// Substitution tables store a font by its position in the directory, so the order is part of the
// stored data: families in turn, each family's members by record id.
TEST_F(FontModule, DirectoryKeepsFamilyOrder) {
    // The order is not simply numeric: 8 and 9 come directly after 2 and 3, 74 stands between 39
    // and 40, and 73 between 56 and 57. Sorting the directory by id would change the position of
    // many fonts.
    const uint16_t expected[] = {2,  3,  8,  9,  4,  5,  6,  7,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 74, 40, 41, 42, 43, 44,
                                 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 73, 57, 58, 59, 60, 61, 62, 63, 64, 65,
                                 66, 67, 68, 69, 70, 71, 72, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94};
    std::vector<DirectoryEntry> entries = Entries(Resource(kDirectoryType, kDirectoryId));
    // Must be fatal, since the loop uses the index of one list in the other.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].recordId, expected[i]) << "position " << i;
}

TEST_F(FontModule, DirectoryEntriesHaveTheirDisplayNames) {
    Bytes directory = Resource(kDirectoryType, kDirectoryId);
    std::vector<DirectoryEntry> entries = Entries(directory);
    ASSERT_EQ(entries.size(), kFontCount);

    // Names follow the entries, one after another, to the end of the resource.
    size_t expectedOffset = kFontCount * sizeof(DirectoryEntry);
    // Follows the chain of names. The first entry, "AvantGarde Demi", has 15 characters and takes
    // 32 bytes from offset 6120, so the next name is expected at 6152. A gap, an overlap or a
    // shared name breaks the chain.
    for (const DirectoryEntry& e : entries) {
        EXPECT_EQ(e.nameOffset, expectedOffset) << "record " << e.recordId;
        auto name = DisplayName(directory, e);
        ASSERT_TRUE(name.has_value()) << "record " << e.recordId << ": name runs past the end";
        // Continues from the stored offset and not from the expected one, so a single shifted name
        // is reported where the shift occurs and not again for each name after it.
        expectedOffset = e.nameOffset + 2 * (name->size() + 1);
    }
    // Name offsets leave out the header, hence the 8. Equality means that no bytes are left over
    // behind the last name.
    EXPECT_EQ(expectedOffset + 8, kDirectorySize);

    const struct {
        uint16_t id;
        const wchar_t* name;
    } cases[] = {
        {2, L"AvantGarde Demi"},
        {3, L"AvantGarde"},
        {4, L"Bookman"},
        {23, L"CourierPS"},
        {57, L"Courier"},
        {38, L"Antique Olive"},
        // The printer's own spelling, kept as it stands.
        {74, L"Antiqe Olvive Bold Italic"},
        {84, L"SymbolPS"},
        {86, L"Symbol"},
        {87, L"Times New"},
        {91, L"Arial"},
    };
    std::map<uint16_t, DirectoryEntry> byId = EntriesById();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The map's [] operator would add a zeroed entry for a missing id, whose name offset of 0
        // points at the entries themselves. Stopping here gives a clear failure instead.
        ASSERT_TRUE(byId.count(c.id));
        EXPECT_EQ(DisplayName(directory, byId[c.id]).value_or(L"?"), c.name);
    }
}

TEST_F(FontModule, DirectoryFlagsClassifyTheFonts) {
    // Working by id lets the lists below be written in terms of records. The size check then rules
    // out both lost and doubled entries before the flags are compared.
    std::map<uint16_t, DirectoryEntry> byId = EntriesById();
    ASSERT_EQ(byId.size(), kFontCount);

    // One substitution target per family: its regular member, or its only one.
    const std::set<uint16_t> targets = {3,  4,  10, 14, 18, 22, 23, 27, 31, 35, 36, 38, 40, 44, 48,
                                        52, 54, 57, 61, 65, 69, 70, 71, 72, 83, 84, 85, 86, 87, 91};
    // Listed by what the flag is not: these are the fonts where kFlagProportional must be clear.
    const std::set<uint16_t> fixedPitch = {23, 24, 25, 26, 54, 55, 56, 73, 57, 58, 59, 60, 70, 71, 72};
    const std::set<uint16_t> bold = {2,  9,  6,  7,  12, 13, 16, 17, 20, 21, 25, 26, 29, 30, 33, 34, 36, 37, 74,
                                     42, 43, 46, 47, 50, 51, 53, 56, 73, 59, 60, 63, 64, 67, 68, 89, 90, 93, 94};
    const std::set<uint16_t> trueTypeFamilies = {83, 86, 87, 88, 89, 90, 91, 92, 93, 94};
    // Holds only the exceptions. A font that is not listed here must carry "19U".
    const std::map<uint16_t, std::string> symbolSets = {{70, "0O"},  {71, "1O"},  {83, "579L"},
                                                        {84, "19M"}, {85, "14L"}, {86, "19M"}};

    for (const auto& [id, e] : byId) {
        SCOPED_TRACE(id);
        // Each flag is compared with membership in its list, which tests both directions: a listed
        // font without the bit fails, and so does an unlisted font with it. Record 3 must be a
        // target, for example, and record 2 of the same family must not.
        EXPECT_EQ((e.flags & kFlagSubstitutionTarget) != 0, targets.count(id) != 0);
        EXPECT_EQ((e.flags & kFlagProportional) == 0, fixedPitch.count(id) != 0);
        EXPECT_EQ((e.flags & kFlagBold) != 0, bold.count(id) != 0);
        EXPECT_EQ((e.flags & kFlagTrueTypeFamily) != 0, trueTypeFamilies.count(id) != 0);
        EXPECT_EQ(e.kind, 0);
        EXPECT_EQ(e.codePage, 0);
        // strnlen stops at the first NUL or after four characters, so "19U" yields three and
        // "579L" all four without reading into the next field.
        std::string symbolSet(e.symbolSet, strnlen(e.symbolSet, sizeof(e.symbolSet)));
        EXPECT_EQ(symbolSet, symbolSets.count(id) ? symbolSets.at(id) : "19U");
        // The OR is zero only if every one of the fields is zero, so one comparison covers four of
        // them.
        EXPECT_EQ(e.zero4 | e.zero8 | e.zero16 | e.zero68, 0u);
        for (uint32_t z : e.zero24)
            EXPECT_EQ(z, 0u);
        EXPECT_EQ(e.beforeTypeface, 0);
    }

    // Typeface alone does not tell fonts apart: 2 and 8 share 24607, and 61, 65 and 66 share 4148.
    // Their style values differ, so a reader has to use both.
    const struct {
        uint16_t id;
        uint32_t typeface;
        uint32_t style;
    } cases[] = {
        {2, 24607, 0}, {8, 24607, 512}, {61, 4148, 0}, {65, 4148, 16384}, {66, 4148, 32768}, {91, 16602, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(byId[c.id].typeface, c.typeface);
        EXPECT_EQ(byId[c.id].style, c.style);
    }
}

// The placeholder has the same format as the real directory, so Entries and DisplayName read it
// unchanged. Its values stay clear of real fonts: record 255 is not among the metric records, and
// beforeTypeface is -1 where resident fonts have 0.
TEST_F(FontModule, PlaceholderDirectoryHasOneDummyEntry) {
    Bytes placeholder = Resource(kPlaceholderType, kPlaceholderId);
    ASSERT_EQ(placeholder.size, kPlaceholderSize);
    std::vector<DirectoryEntry> entries = Entries(placeholder);
    ASSERT_EQ(entries.size(), 1u);
    const DirectoryEntry& e = entries[0];
    EXPECT_EQ(DisplayName(placeholder, e).value_or(L"?"), L"Dummy");
    EXPECT_EQ(e.recordId, 255);
    // 511 is 0x1FF, which includes the proportional bit 0x100 but none of the bold, substitution
    // target or TrueType family bits.
    EXPECT_EQ(e.flags, 511u);
    EXPECT_EQ(e.beforeTypeface, -1);
    EXPECT_EQ(e.typeface, 99999u);
    // The string always takes all four bytes, and going through c_str() ends the comparison at the
    // first NUL, so a stored "FFF" followed by NUL matches.
    EXPECT_STREQ(std::string(e.symbolSet, 4).c_str(), "FFF");
}

// What a reader of a record relies on: the width table ends at the font name, the metrics block
// starts at the next multiple of 4 after it and fills the rest of the record.
TEST_F(FontModule, EveryRecordHasTheFixedLayout) {
    for (WORD id : ExpectedRecordIds()) {
        SCOPED_TRACE(id);
        Bytes record = Resource(kRecordType, id);
        // At least 592 + 224 = 816 bytes, checked first so that the header read next is the real
        // one and not the zeroed fallback.
        ASSERT_GE(record.size, sizeof(RecordHeader) + sizeof(FontMetricsBlock));
        RecordHeader h = Header(record);
        EXPECT_EQ(h.version, 0x00010000u);
        EXPECT_EQ(h.size, record.size);
        EXPECT_EQ(h.nameOffset, kFontNameOffset);
        auto name = record.NarrowAt(kFontNameOffset);
        ASSERT_TRUE(name.has_value() && !name->empty());
        // Adding 3 before dividing by 4 rounds up. "SymbolMT" takes 9 bytes with its terminator
        // and ends at 601, so its block starts at 604; "Courier" ends at 600, already a multiple
        // of 4, and its block starts there without padding.
        EXPECT_EQ(h.metricsOffset, (kFontNameOffset + name->size() + 1 + 3) / 4 * 4);

        EXPECT_EQ(h.pointSize, 240);
        EXPECT_EQ(h.masterHeight, 1000);
        EXPECT_EQ(h.minScale, 3);
        EXPECT_EQ(h.maxScale, 1000);
        EXPECT_EQ(h.masterUnits, 1000);
        EXPECT_EQ(h.superScript, -500);
        EXPECT_EQ(h.subScript, 250);
        EXPECT_EQ(h.strikeOutOffset, 500);
        EXPECT_EQ(h.strikeOutWidth, 100);
        for (uint16_t code = 0; code < 0x20; ++code)
            EXPECT_EQ(h.widths[code], 0) << "control code " << code;

        auto block = record.At<FontMetricsBlock>(h.metricsOffset);
        ASSERT_TRUE(block.has_value());
        // The block's own size takes in the strings behind its fixed part, which is why it is
        // compared with the rest of the record and not with 224.
        EXPECT_EQ(block->cjThis, record.size - h.metricsOffset);
        EXPECT_EQ(block->fwdUnitsPerEm, 1000);
        // Offsets stored in the block count from the block, so its strings are read through a
        // second view that starts there.
        Bytes strings{record.data + h.metricsOffset, block->cjThis};
        for (int64_t offset :
             {block->dpwszFamilyName, block->dpwszStyleName, block->dpwszFaceName, block->dpwszUniqueName}) {
            // Compared as signed numbers before the cast to size_t, because a negative offset
            // would turn into a huge positive one. The lower limit also keeps strings from
            // starting inside the fixed fields.
            ASSERT_GE(offset, static_cast<int64_t>(sizeof(FontMetricsBlock)));
            ASSERT_TRUE(strings.WideAt(static_cast<size_t>(offset)).has_value());
        }
        // The family name field leads to a list: the family's own name first, then the other names
        // it answers to. The face name must repeat that first name.
        std::vector<std::wstring> family = WideList(strings, static_cast<size_t>(block->dpwszFamilyName));
        ASSERT_FALSE(family.empty());
        EXPECT_EQ(strings.WideAt(static_cast<size_t>(block->dpwszFaceName)).value_or(L"?"), family.front());
        EXPECT_EQ(strings.WideAt(static_cast<size_t>(block->dpwszStyleName)).value_or(L"?"), L"");
        EXPECT_EQ(strings.WideAt(static_cast<size_t>(block->dpwszUniqueName)).value_or(L"?"), L"");
        // The flag must say whether other names exist. Record 57 lists "Courier" and "Courier New"
        // and needs it; record 23 lists only "CourierPS" and must not have it.
        EXPECT_EQ((block->flInfo & kFmInfoFamilyEquiv) != 0, family.size() > 1);
        // Slant, capital height and x-height are stored both in the header and in the block.
        // Anyone changing one copy must change the other.
        EXPECT_EQ(block->lItalicAngle, h.slant);
        EXPECT_EQ(block->fwdCapHeight, h.capHeight);
        EXPECT_EQ(block->fwdXHeight, h.xHeight);
    }
}

TEST_F(FontModule, RecordsCarryPostScriptAndFamilyNames) {
    // The name in a record is not the directory's display name: record 23 is "Courier" here and
    // "CourierPS" there, and record 57 is "CourierHP" here and "Courier" there. Family names also
    // overlap, since "Arial" is an extra name of 27 and the own name of 94.
    const struct {
        WORD id;
        const char* psName;
        std::vector<std::wstring> family;
    } cases[] = {
        {2, "AvantGarde-Demi", {L"AvantGarde", L"ITC Avant Garde Gothic", L"Century Gothic", L"ITC Avant Garde"}},
        {23, "Courier", {L"CourierPS"}},
        {27, "Helvetica", {L"Helvetica", L"Helv", L"Arial", L"Swiss"}},
        {31,
         "Times-Roman",
         {L"Times", L"Tms Rmn", L"Times Roman", L"TimesRoman", L"TmsRmn", L"Varitimes", L"Dutch", L"Times New Roman"}},
        {57, "CourierHP", {L"Courier", L"Courier New"}},
        {74, "AntiqueOlive-BoldItalic", {L"Antique Olive"}},
        {86, "SymbolMT", {L"Symbol"}},
        {94, "Arial-BoldItalicMT", {L"Arial"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Bytes record = Resource(kRecordType, c.id);
        RecordHeader h = Header(record);
        EXPECT_EQ(record.NarrowAt(kFontNameOffset).value_or("?"), c.psName);
        auto block = record.At<FontMetricsBlock>(h.metricsOffset);
        ASSERT_TRUE(block.has_value());
        Bytes strings{record.data + h.metricsOffset, block->cjThis};
        // Compares whole lists, so the order and the number of names count as well as their
        // spelling.
        EXPECT_EQ(WideList(strings, static_cast<size_t>(block->dpwszFamilyName)), c.family);
    }
}

// The metrics describe the faces: spot values that the faces' metric files give.
TEST_F(FontModule, MetricsDescribeTheFaces) {
    // Every Courier, the printer's own and the PostScript one, is 600 units wide at every character.
    for (WORD id : {23, 24, 25, 26, 57, 58, 59, 60}) {
        SCOPED_TRACE(id);
        RecordHeader h = Header(Resource(kRecordType, id));
        // The counter is an int because the loops run up to 0xFF; an 8-bit counter could never
        // pass that limit and the second loop would not end.
        for (int code = 0x20; code <= 0x7E; ++code)
            EXPECT_EQ(h.widths[code], 600) << "code " << code;
        // The upper half has codes without a character, which keep width 0. Any other width would
        // break the fixed pitch.
        for (int code = 0x7F; code <= 0xFF; ++code)
            EXPECT_TRUE(h.widths[code] == 0 || h.widths[code] == 600) << "code " << code;
    }

    const struct {
        WORD id;
        uint8_t code;
        uint16_t width;
    } widths[] = {
        {27, 'A', 667}, {27, ' ', 278}, {29, 'A', 722}, {31, 'a', 444},
        {31, ' ', 250}, {91, 'A', 667}, {87, 'W', 944}, {84, 'a', 631},  // Symbol's alpha
    };
    for (const auto& w : widths) {
        SCOPED_TRACE(w.id);
        // The code is widened to int for the message, because a uint8_t would be printed as a
        // character and a space would be invisible.
        EXPECT_EQ(Header(Resource(kRecordType, w.id)).widths[w.code], w.width) << "code " << int{w.code};
    }

    // Text fonts: codes without a character in code page 1252 are empty; heights are in order.
    const std::set<WORD> symbolFonts = {83, 84, 85, 86};
    for (WORD id : ExpectedRecordIds()) {
        // These four have symbol sets of their own, so the code page 1252 gaps and the letter
        // heights can't be expected of them.
        if (symbolFonts.count(id))
            continue;
        SCOPED_TRACE(id);
        Bytes record = Resource(kRecordType, id);
        RecordHeader h = Header(record);
        for (int code : {0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D})
            EXPECT_EQ(h.widths[code], 0) << "code " << code;
        EXPECT_NE(h.widths['A'], 0);
        EXPECT_GT(h.xHeight, 0);
        // The x-height must be strictly below the capital height, while capitals may be exactly as
        // tall as the ascenders of small letters.
        EXPECT_LT(h.xHeight, h.capHeight);
        EXPECT_LE(h.capHeight, h.lowerCaseAscent);
        // The descent is stored as a positive distance, although it is measured downwards.
        EXPECT_GT(h.lowerCaseDescent, 0);
        auto block = record.At<FontMetricsBlock>(h.metricsOffset);
        ASSERT_TRUE(block.has_value());
        // A negative slant means leaning to the right, so the sign and the italic bit must agree
        // in every text font. Upright fonts have neither.
        EXPECT_EQ(h.slant < 0, (block->fsSelection & kFmSelItalic) != 0) << "slant " << h.slant;
    }
}

// Every resource once, in U.S. English; nothing but the version and the font data.
TEST_F(FontModule, ResourcesAreStoredOnceInUsEnglish) {
    std::vector<WORD> types;
    EnumResourceTypesW(
        module_,
        [](HMODULE, LPWSTR type, LONG_PTR param) -> BOOL {
            if (IS_INTRESOURCE(type))
                reinterpret_cast<std::vector<WORD>*>(param)->push_back(
                    static_cast<WORD>(reinterpret_cast<ULONG_PTR>(type)));
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&types));
    // Compared as sets because the order of enumeration does not matter. RT_VERSION is an integer
    // disguised as a pointer, so it takes the same two casts as the ids in the callback.
    EXPECT_EQ(std::set<WORD>(types.begin(), types.end()),
              (std::set<WORD>{static_cast<WORD>(reinterpret_cast<ULONG_PTR>(RT_VERSION)), kRecordType, kDirectoryType,
                              kPlaceholderType}));

    struct Name {
        WORD type;
        WORD id;
    };
    std::vector<Name> names = {{kDirectoryType, kDirectoryId},
                               {kPlaceholderType, kPlaceholderId},
                               {static_cast<WORD>(reinterpret_cast<ULONG_PTR>(RT_VERSION)), 1}};
    for (WORD id : ExpectedRecordIds())
        names.push_back({kRecordType, id});
    for (const Name& n : names) {
        SCOPED_TRACE(testing::Message() << n.type << "/" << n.id);
        // A vector and not a set, so a resource stored twice shows up as two items. A missing
        // resource leaves it empty, which fails the comparison as well.
        std::vector<WORD> languages;
        EnumResourceLanguagesW(
            module_, MAKEINTRESOURCEW(n.type), MAKEINTRESOURCEW(n.id),
            [](HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) -> BOOL {
                reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
                return TRUE;
            },
            reinterpret_cast<LONG_PTR>(&languages));
        // 1033 is 0x0409, the language identifier for U.S. English. Exactly one item with this
        // value proves both the language and the single copy.
        EXPECT_EQ(languages, std::vector<WORD>{1033});
    }
}

TEST_F(FontModule, VersionIs1000) {
    Bytes version = Resource(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(RT_VERSION)), 1);
    ASSERT_NE(version.data, nullptr);
    // The fixed part follows the key "VS_VERSION_INFO", aligned to 4 bytes.
    std::optional<VS_FIXEDFILEINFO> fixed;
    // Looks for the signature instead of decoding the header. Three 16-bit fields and the 16
    // characters of the key, terminator included, take 6 + 32 = 38 bytes, so the fixed part is
    // expected at 40, which steps of 4 reach. The search ends at the first match.
    for (size_t at = 0; at + sizeof(VS_FIXEDFILEINFO) <= version.size && !fixed; at += 4) {
        if (version.At<DWORD>(at) == VS_FFI_SIGNATURE)
            fixed = version.At<VS_FIXEDFILEINFO>(at);
    }
    ASSERT_TRUE(fixed.has_value());
    // The high word is the major number and the low word the minor one, so 0x00010000 reads as
    // 1.0. The LS value holds the last two parts in the same way.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
}

// The file itself: a 64-bit DLL whose loading runs nothing, that exports and imports nothing.
TEST(FontModuleFile, HasNoCodeExportsOrImports) {
    std::ifstream file(ModulePath().c_str(), std::ios::binary);
    ASSERT_TRUE(file) << testing::PrintToString(ModulePath());
    // The extra parentheses around the first argument keep the line from being parsed as a
    // function declaration. Binary mode matters too: text mode would change line-ending bytes and
    // shift the offsets.
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Bytes bytes{image.data(), image.size()};

    auto dos = bytes.At<IMAGE_DOS_HEADER>(0);
    ASSERT_TRUE(dos && dos->e_magic == IMAGE_DOS_SIGNATURE);
    // e_lfanew is signed. A negative value becomes a very large size_t, which At rejects as lying
    // past the end.
    auto nt = bytes.At<IMAGE_NT_HEADERS64>(dos->e_lfanew);
    ASSERT_TRUE(nt && nt->Signature == IMAGE_NT_SIGNATURE);
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
    EXPECT_TRUE(nt->FileHeader.Characteristics & IMAGE_FILE_DLL);
    // Fatal, since all later reads of the optional header depend on its 64-bit layout; the 32-bit
    // form places the data directories elsewhere.
    ASSERT_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR64_MAGIC);
    EXPECT_EQ(nt->OptionalHeader.AddressOfEntryPoint, 0u);
    EXPECT_EQ(nt->OptionalHeader.SizeOfCode, 0u);

    // File offset of an address of the loaded image.
    size_t sections =
        dos->e_lfanew + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + nt->FileHeader.SizeOfOptionalHeader;
    // Directories give addresses relative to the loaded image, which differ from file offsets.
    // With a section at address 0x1000 whose data lies at 0x400 in the file, 0x1010 maps to 0x410.
    // Only bytes backed by file data are mapped; any other address gives nothing.
    auto fileOffset = [&](DWORD rva) -> std::optional<size_t> {
        for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
            auto s = bytes.At<IMAGE_SECTION_HEADER>(sections + size_t{i} * sizeof(IMAGE_SECTION_HEADER));
            if (s && rva >= s->VirtualAddress && rva < s->VirtualAddress + s->SizeOfRawData)
                return size_t{s->PointerToRawData} + (rva - s->VirtualAddress);
        }
        return std::nullopt;
    };

    // The linker always writes an export directory into a DLL; it must name no function.
    const IMAGE_DATA_DIRECTORY& exports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    // No export directory at all is accepted too. If there is one, its address must map into the
    // file and both of its counts must be zero.
    if (exports.VirtualAddress != 0) {
        auto at = fileOffset(exports.VirtualAddress);
        ASSERT_TRUE(at.has_value());
        auto dir = bytes.At<IMAGE_EXPORT_DIRECTORY>(*at);
        ASSERT_TRUE(dir.has_value());
        EXPECT_EQ(dir->NumberOfFunctions, 0u);
        EXPECT_EQ(dir->NumberOfNames, 0u);
    }
    // An import directory, if any, must end before its first descriptor.
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // A directory smaller than one descriptor can't hold an import. Otherwise the first descriptor
    // is read, and a Name of 0 there marks the end of the list, so nothing is imported.
    if (imports.VirtualAddress != 0 && imports.Size >= sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        auto at = fileOffset(imports.VirtualAddress);
        ASSERT_TRUE(at.has_value());
        auto first = bytes.At<IMAGE_IMPORT_DESCRIPTOR>(*at);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->Name, 0u);
    }
    // These must be absent altogether. The TLS directory matters for loading because its callbacks
    // can run even when the entry point is 0, and delayed imports are listed apart from the
    // ordinary ones.
    for (int entry : {IMAGE_DIRECTORY_ENTRY_IAT, IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT, IMAGE_DIRECTORY_ENTRY_TLS})
        EXPECT_EQ(nt->OptionalHeader.DataDirectory[entry].VirtualAddress, 0u) << "directory " << entry;
}

}  // namespace
