/*
 * Checks how a font directory becomes a table of resident fonts, and how that table and an INI
 * section together give the substitution list. Most tests parse bytes made by MakeDirectory from
 * kFonts and kRows, so the expected indices can be worked out by hand; the last ones read the
 * built font module, the sample model and installed printers. The FontSubstStore fixture parses
 * the same fonts with code page 1252 and keeps its INI file in a scratch folder. Its defaults are
 * therefore Arial 0, Times New Roman 2 and Courier New 3.
 */
#include "controls/font_subst_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "model/model_table.h"
#include "platform/profile.h"
#include "platform/spooler.h"
#include "tests/model/model_fixture.h"
#include "tests/support/driver_installer.h"
#include "tests/support/paths.h"
#include "tests/support/record_builders.h"
#include "tests/support/scratch_profile.h"

namespace qelt {
namespace {

// One font to place in a test directory. Code page and kind stay 0 unless a test needs a font tied
// to a code page.
struct DirEntry {
    const wchar_t* name;
    uint32_t flags;
    int16_t codePage = 0;
    int16_t kind = 0;
};

// A font directory as the data module carries it: count, byte count, entries, names.
std::vector<BYTE> MakeDirectory(const std::vector<DirEntry>& entries) {
    std::vector<BYTE> names;
    std::vector<uint32_t> nameOffsets;
    for (const DirEntry& d : entries) {
        // Offsets count from the end of the 8-byte header. With six fonts the entries take 6 * 72
        // = 432 bytes, so the first name is at 432. "Helvetica" with its terminator takes 20
        // bytes, which puts the second name at 452.
        nameOffsets.push_back(static_cast<uint32_t>(entries.size() * 72 + names.size()));
        const BYTE* name = reinterpret_cast<const BYTE*>(d.name);
        // The terminator is copied with the name, two bytes per character; the parser refuses a
        // name without one.
        names.insert(names.end(), name, name + (wcslen(d.name) + 1) * 2);
    }
    const uint32_t count = static_cast<uint32_t>(entries.size());
    // The stated size leaves out the header, so it is the total length minus 8.
    const uint32_t rest = static_cast<uint32_t>(count * 72 + names.size());
    std::vector<BYTE> dir(8 + rest, 0);
    std::memcpy(dir.data(), &count, 4);
    std::memcpy(dir.data() + 4, &rest, 4);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Fields are copied to fixed byte offsets within the 72-byte entry; bytes that are not
        // written stay zero from the vector's construction.
        BYTE* e = dir.data() + 8 + i * 72;
        uint16_t id = static_cast<uint16_t>(i + 2);
        std::memcpy(e, &nameOffsets[i], 4);
        std::memcpy(e + 10, &entries[i].kind, 2);
        std::memcpy(e + 12, &id, 2);
        std::memcpy(e + 14, &entries[i].codePage, 2);
        std::memcpy(e + 20, &entries[i].flags, 4);
    }
    std::memcpy(dir.data() + 8 + count * 72, names.data(), names.size());
    return dir;
}

// Each row pairs a TrueType face with the printer font that stands in for it. The parser turns
// this round and gives the font its default face.
const std::vector<SubstTableRow> kRows = {
    {L"Arial", L"Helvetica"},
    {L"Times New Roman", L"TIMES"},  // matched without regard to case
    {L"Courier New", L"Courier"},
};

// Bit 0x800 marks a font that can be a substitution target and 0x100 a proportional one. The
// comments give indices for code page 1252, where Mincho drops out and later fonts move up by one.
const std::vector<DirEntry> kFonts = {
    {L"Helvetica", 0x800 | 0x100},       // index 0, default Arial
    {L"Helvetica Bold", 0x400 | 0x100},  // not a target
    {L"Mincho", 0x800 | 0x100, 932, 12},
    {L"Times", 0x800 | 0x100},  // index 2 after the 932 entry is left out
    {L"Courier", 0x800},        // index 3, fixed pitch
    {L"Symbol", 0x800 | 0x100},  // no default face
};

TEST(FontDirectory, KeepsEntriesWithTheirDefaultFaces) {
    ResidentFontTable table;
    auto dir = MakeDirectory(kFonts);
    ASSERT_TRUE(ParseFontDirectory(dir, kRows, 1252, &table));
    // Five of the six fonts remain. Helvetica Bold keeps its place although it is no target,
    // because indices count every font that is kept.
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table[0].displayName, L"Helvetica");
    EXPECT_EQ(table[0].defaultFace, L"Arial");
    EXPECT_EQ(table[1].defaultFace, L"");
    EXPECT_EQ(table[2].displayName, L"Times");
    EXPECT_EQ(table[2].defaultFace, L"Times New Roman");
    EXPECT_EQ(table[3].flags & kResidentFontProportional, 0u);
    EXPECT_EQ(table[4].defaultFace, L"");

    // On a system with code page 932 the double-byte font stays, and the indices after it too.
    ASSERT_TRUE(ParseFontDirectory(dir, kRows, 932, &table));
    // Six and not eleven: parsing replaces what the table held from the first call.
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table[2].displayName, L"Mincho");
    EXPECT_EQ(table[2].kind, 12);
    EXPECT_EQ(table[3].displayName, L"Times");
}

TEST(FontDirectory, RejectsDirectoriesThatDoNotAddUp) {
    auto good = MakeDirectory(kFonts);
    // Each case breaks one thing in a directory that otherwise parses. A count of 200 would need
    // 200 * 72 = 14400 bytes of entries, far more than the block has. Setting bytes 8 and 9 to
    // 0xFF turns the first name offset into 65535, past the end.
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"empty", {}},
        {"shorter than its header", {1, 0, 0}},
        {"size one byte more than stated", [&] { auto b = good; b.push_back(0); return b; }()},
        {"size one byte less than stated", [&] { auto b = good; b.pop_back(); return b; }()},
        {"more entries than bytes", [&] { auto b = good; b[0] = 200; return b; }()},
        {"name outside the block", [&] { auto b = good; b[8] = 0xFF; b[9] = 0xFF; return b; }()},
        {"name without its terminator", [&] {
             auto b = good;
             b.resize(b.size() - 2);
             // The stated size is corrected after the cut. Otherwise the size check would refuse
             // the directory first and the missing terminator would never be tested.
             uint32_t rest = static_cast<uint32_t>(b.size() - 8);
             std::memcpy(b.data() + 4, &rest, 4);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table starts with one font in it, so the check below proves that a failed parse
        // empties it.
        ResidentFontTable table = {ResidentFont{}};
        EXPECT_FALSE(ParseFontDirectory(c.bytes, kRows, 1252, &table));
        EXPECT_TRUE(table.empty());
    }
}

class FontSubstStore : public testing::Test {
protected:
    void SetUp() override {
        auto dir = MakeDirectory(kFonts);
        ASSERT_TRUE(ParseFontDirectory(dir, kRows, 1252, &subst.fonts));
        subst.haveTable = true;
        // The file lies in the scratch folder, so the tests leave the user's own settings alone.
        subst.iniPath = scratch.File(L"Varnelco\\Drv\\QELT\\QELT.INI");
        subst.section = FontSubstSection(L"Varnelco VQ-4235C PCL5e", 1, L"TrueType Substitutions");
    }
    std::vector<std::pair<std::wstring, int>> Entries() const {
        std::vector<std::pair<std::wstring, int>> out;
        for (const auto& e : subst.entries)
            out.emplace_back(e.faceName, e.printerFont);
        return out;
    }
    test::ScratchFolder scratch;
    FontSubstitutions subst;
};

TEST_F(FontSubstStore, SectionNameCarriesTheFontModuleVersionOnlyWhenSet) {
    EXPECT_EQ(subst.section, L"Varnelco VQ-4235C PCL5e,1,TrueType Substitutions");
    // A version of 0 drops the number together with its comma.
    EXPECT_EQ(FontSubstSection(L"M", 0, L"TrueType Substitutions"), L"M,TrueType Substitutions");
}

TEST_F(FontSubstStore, StoredEntriesComeFirstAndDefaultsAreMergedIn) {
    ASSERT_TRUE(EnsureUnicodeProfile(subst.iniPath.c_str()));
    WriteProfileText(subst.iniPath.c_str(), subst.section.c_str(), L"Arial", L"-1");
    // Verdana has no default, so it shows that a stored face outside the model's table is kept.
    WriteProfileText(subst.iniPath.c_str(), subst.section.c_str(), L"Verdana", L"0");
    EXPECT_EQ(LoadFontSubstitutions(&subst), 0);
    using E = std::vector<std::pair<std::wstring, int>>;
    // Arial stays overridden; the two other defaults are added after the stored entries.
    EXPECT_EQ(Entries(), (E{{L"Arial", -1}, {L"Verdana", 0}, {L"Times New Roman", 2}, {L"Courier New", 3}}));
}

TEST_F(FontSubstStore, StoredIndexesOutsideTheFontListMeanNoSubstitution) {
    ASSERT_TRUE(EnsureUnicodeProfile(subst.iniPath.c_str()));
    // The fixture has five fonts, so 4 is the last valid index and 5 is already one too many.
    const std::wstring last = std::to_wstring(subst.fonts.size() - 1);
    const std::wstring past = std::to_wstring(subst.fonts.size());
    struct Case {
        const wchar_t* face;
        std::wstring stored;
        int index;
    } cases[] = {
        {L"Face A", last, static_cast<int>(subst.fonts.size()) - 1},
        {L"Face B", past, -1},
        {L"Face C", L"99999999999", -1},
        {L"Face D", L"-7", -1},
        {L"Face E", L"junk", 0},
    };
    for (const Case& c : cases)
        WriteProfileText(subst.iniPath.c_str(), subst.section.c_str(), c.face, c.stored.c_str());
    EXPECT_EQ(LoadFontSubstitutions(&subst), 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Stops before reading past the list if fewer entries were loaded than stored.
        ASSERT_LT(i, subst.entries.size());
        EXPECT_STREQ(subst.entries[i].faceName, cases[i].face);
        EXPECT_EQ(subst.entries[i].printerFont, cases[i].index) << testing::PrintToString(cases[i].stored);
    }
}

TEST_F(FontSubstStore, ReadsAtMost93StoredKeys) {
    ASSERT_TRUE(EnsureUnicodeProfile(subst.iniPath.c_str()));
    for (int i = 0; i < 100; ++i)
        WriteProfileText(subst.iniPath.c_str(), subst.section.c_str(), (L"Face " + std::to_wstring(i)).c_str(), L"4");
    EXPECT_EQ(LoadFontSubstitutions(&subst), 0);
    // Of the 100 stored keys, Face 0 to Face 92 are read. The limit covers stored keys only, so
    // the three defaults still follow and make 96.
    ASSERT_EQ(subst.entries.size(), 93u + 3u);
    EXPECT_STREQ(subst.entries[92].faceName, L"Face 92");
    EXPECT_STREQ(subst.entries[93].faceName, L"Arial");
}

TEST_F(FontSubstStore, SaveRewritesTheSectionInListOrder) {
    // The file has to be Unicode before the first write. The profile functions would otherwise
    // create an ANSI file, and the Japanese face name below could be lost.
    ASSERT_TRUE(EnsureUnicodeProfile(subst.iniPath.c_str()));
    // This key is in the file but not in the list, so saving must clear the section and not merely
    // overwrite matching keys.
    WriteProfileText(subst.iniPath.c_str(), subst.section.c_str(), L"Stale Face", L"1");
    subst.entries = {};
    for (auto [face, font] : {std::pair{L"\u30e1\u30a4\u30ea\u30aa", 4}, {L"Arial", -1}, {L"Tahoma", 0}}) {
        FontSubstEntry e = {};
        wcscpy(e.faceName, face);
        e.printerFont = font;
        subst.entries.push_back(e);
    }
    SaveFontSubstitutions(subst);
    EXPECT_EQ(ReadSectionKeys(subst.iniPath.c_str(), subst.section.c_str()),
              (std::vector<std::wstring>{L"\u30e1\u30a4\u30ea\u30aa", L"Arial", L"Tahoma"}));
    // The copy carries the path, section and font table that loading needs; the indices then come
    // back from the file.
    FontSubstitutions reloaded = subst;
    EXPECT_EQ(LoadFontSubstitutions(&reloaded), 0);
    EXPECT_EQ(reloaded.entries[0].printerFont, 4);
    EXPECT_EQ(reloaded.entries[1].printerFont, -1);
}

TEST_F(FontSubstStore, ResetKeepsOnlyTheDefaultsAndSetsTheRecord) {
    FontSubstEntry extra = {};
    wcscpy(extra.faceName, L"Verdana");
    // A face without a default, which the reset has to remove.
    subst.entries.push_back(extra);
    SettingsRecord r = test::DriverRecord(L"D");
    // The first flag alone picks between plain download and download as outline. The record's
    // UsePrinterFont becomes 1 only when the second and third are both true, as the last two cases
    // show.
    struct Case {
        bool outOrBit, usePrinterFont, residentFonts;
        short ttOption, printerFont;
    } cases[] = {
        {true, true, true, DMTT_DOWNLOAD, 1},
        {false, true, true, DMTT_DOWNLOAD_OUTLINE, 1},
        {false, true, false, DMTT_DOWNLOAD_OUTLINE, 0},
        {true, false, true, DMTT_DOWNLOAD, 0},
    };
    for (const Case& c : cases) {
        ResetFontSubstitutions(&subst, &r, c.outOrBit, c.usePrinterFont, c.residentFonts);
        EXPECT_EQ(r.dm.dmTTOption, c.ttOption);
        EXPECT_EQ(r.priv.UsePrinterFont, c.printerFont);
        using E = std::vector<std::pair<std::wstring, int>>;
        // The same list after each call: repeated resets do not pile up entries, and the defaults
        // are rebuilt even when printer fonts are switched off.
        EXPECT_EQ(Entries(), (E{{L"Arial", 0}, {L"Times New Roman", 2}, {L"Courier New", 3}}));
    }
}

TEST_F(FontSubstStore, WithoutAResidentFontTableTheListStaysEmpty) {
    subst.haveTable = false;
    EXPECT_EQ(LoadFontSubstitutions(&subst), 1);
    EXPECT_TRUE(subst.entries.empty());
}

// The printer's data module, found through the spooler, is the build's font module.
TEST(ResidentFontTable, ReadsTheFontModuleOfThePrinter) {
    test::InstalledPrinter printer(L"QELT Font Printer", test::BasicPackage(L"QELT Font Test"));
    ASSERT_TRUE(printer.ok());
    // Declared after the printer, so the handle closes before the printer is removed.
    UniquePrinter h = OpenPrinterByName(printer.name().c_str());
    ResidentFontTable table;
    ASSERT_TRUE(LoadResidentFontTable(h.get(), {}, &table));
    EXPECT_EQ(table.size(), 85u);
    size_t targets = 0;
    for (const ResidentFont& f : table)
        targets += (f.flags & kResidentFontTarget) != 0;
    EXPECT_GT(targets, 20u);
    // A null printer handle fails and also empties the table filled just before.
    EXPECT_FALSE(LoadResidentFontTable(nullptr, {}, &table));
    EXPECT_TRUE(table.empty());
}

// The resident-font model of the sample family maps common TrueType faces to fonts the font
// module offers as substitution targets: every row finds its font.
TEST(ResidentFontTable, SampleModelDefaultsNameTargetFonts) {
    std::wstring file = test::OutputFile(L"VQ4235CD.DAT");
    std::vector<SubstTableRow> rows;
    for (const std::wstring& key : ReadSectionKeys(file.c_str(), L"SUBSTTABLE")) {
        // "TrueType face","printer font",number
        std::wstring value = ReadProfileText(file.c_str(), L"SUBSTTABLE", key.c_str());
        // Positions of the four quotes. For "Arial","Helvetica",3 they are 0, 6, 8 and 18, so the
        // face is the 5 characters from 1 and the font the 9 characters from 9. The number at the
        // end is not used.
        size_t q[4] = {};
        size_t at = 0;
        for (size_t& pos : q) {
            pos = value.find(L'"', at);
            ASSERT_NE(pos, std::wstring::npos) << testing::PrintToString(value);
            at = pos + 1;
        }
        rows.push_back({value.substr(q[0] + 1, q[1] - q[0] - 1), value.substr(q[2] + 1, q[3] - q[2] - 1)});
    }
    // Without this an empty or missing section would pass, as the loop below would have nothing to
    // check.
    ASSERT_GE(rows.size(), 5u);
    ResidentFontTable table;
    ASSERT_TRUE(LoadResidentFontTableFromModule(test::OutputFile(L"QELT_F01.DLL").c_str(), rows, 1252, &table));
    for (const SubstTableRow& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.trueTypeFace));
        bool found = false;
        // A matching face is not enough; the font must also be flagged as a target.
        for (const ResidentFont& f : table)
            found |= (f.flags & kResidentFontTarget) && f.defaultFace == row.trueTypeFace;
        EXPECT_TRUE(found) << "no target font named " << testing::PrintToString(row.printerFont);
    }
}

// The table of an installed sample printer, set up from its model description.
TEST(FontSubstitutionsOfAPrinter, ModelSectionAndDefaultsOfTheSampleModel) {
    test::DataSet data;
    std::wstring label(64, L'\0');
    // LoadStringW returns the length without the terminator, so the resize trims the buffer to the
    // text. A missing string gives an empty label and stops the test.
    label.resize(LoadStringW(GetModuleHandleW(nullptr), 2041, label.data(), 64));
    ASSERT_EQ(label, L"TrueType Substitutions");
    for (const SamplePrinter& sample : test::SamplePrinters()) {
        if (sample.package.driverName != test::kColor4235)
            continue;
        test::InstalledPrinter printer(L"QELT Substitution Printer", sample.package);
        ASSERT_TRUE(printer.ok());
        UniquePrinter h = OpenPrinterByName(printer.name().c_str());
        // The model must be loaded into the table before it can be copied out.
        EnsureModel(test::kColor4235);
        auto model = std::make_unique<ModelEntry>();
        ASSERT_TRUE(CopyModelEntry(test::kColor4235, model.get()));

        FontSubstitutions subst;
        InitFontSubstitutions(&subst, h.get(), *model);
        EXPECT_TRUE(subst.haveTable);
        EXPECT_EQ(subst.section, std::wstring(test::kColor4235) + L",1,TrueType Substitutions");
        EXPECT_EQ(subst.iniPath, data.userIni());
        ASSERT_EQ(LoadFontSubstitutions(&subst), 0);
        // Every default of the model's table is in the list, pointing at the font of its name.
        ASSERT_FALSE(subst.entries.empty());
        for (const FontSubstEntry& e : subst.entries) {
            // Both bounds are checked before the index is used on the font table. An index of -1
            // would mean an override, and nothing has been stored that could cause one.
            ASSERT_GE(e.printerFont, 0);
            ASSERT_LT(static_cast<size_t>(e.printerFont), subst.fonts.size());
            EXPECT_EQ(subst.fonts[e.printerFont].defaultFace, e.faceName);
        }
        SaveFontSubstitutions(subst);
        EXPECT_EQ(ReadSectionKeys(subst.iniPath.c_str(), subst.section.c_str()).size(), subst.entries.size());
        // One matching sample is enough. The failure below is reached only when none matched, so
        // the test cannot pass without checking anything.
        return;
    }
    FAIL() << "the sample data has no resident-font model";
}

}  // namespace
}  // namespace qelt
