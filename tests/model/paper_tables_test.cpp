/*
 * Checks the paper, source, media and resolution tables that are loaded for a printer model, and
 * the lookups between list positions, ids and sizes. Tests that need file data create a DataSet,
 * change its keys if needed, and only then load the model with EnsureModel or Entry, because the
 * load reads those keys. User papers are cached separately and are refreshed after a change to the
 * user file. Cases that need unusual models build their own structures or change a copy, so the
 * loaded tables stay as they were.
 */
#include "model/paper_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "model/master_tables.h"
#include "model/model_table.h"
#include "model/user_papers.h"
#include "platform/module_state.h"
#include "platform/profile.h"
#include "tests/model/model_fixture.h"

namespace qelt {
namespace {

using test::DataSet;

// Returns a reference to the loaded entry, so callers copy it before changing anything. ASSERT
// macros cannot be used in a function that returns a value, so a missing model is recorded as a
// failure and a static empty entry keeps the reference valid.
const ModelEntry& Entry(const wchar_t* driver) {
    EnsureModel(driver);
    const ModelEntry* e = FindModelEntry(driver);
    if (!e) {
        ADD_FAILURE() << "no model";
        static ModelEntry empty = {};
        return empty;
    }
    return *e;
}

TEST(MasterPapers, RowsOfTheSampleTable) {
    DataSet data;
    EnsureModel(test::kColor2620);
    ASSERT_EQ(MasterPaperCount(), 27);
    const PaperRow& a4 = MasterPapers()[0];
    EXPECT_EQ(a4.id, 9);
    EXPECT_STREQ(a4.name, L"A4");
    EXPECT_EQ(a4.nameId, 300);
    EXPECT_EQ(a4.displayNameId, 9000);
    EXPECT_EQ(a4.kind, 0);
    EXPECT_EQ(a4.third, 26);
    EXPECT_EQ(a4.width300, 2480);
    EXPECT_EQ(a4.length300, 3507);
    EXPECT_EQ(a4.port[0], 2380);
    EXPECT_EQ(a4.port[1], 3407);
    EXPECT_EQ(a4.port[4], 6);
    // The command takes six bytes; the other two check that the rest of the field is zero. The
    // number in it is the paper size code, 26 for A4, the same as in the field third.
    EXPECT_EQ(std::memcmp(a4.portCommand, "\x1B&l26A\0\0", 8), 0);
    EXPECT_EQ(a4.land[0], 3407);
    EXPECT_EQ(a4.widthMm, 2100);
    EXPECT_EQ(a4.lengthMm, 2970);
    const PaperRow& statement = MasterPapers()[6];
    EXPECT_EQ(statement.id, 6);
    EXPECT_EQ(statement.nameId, 340);
    const PaperRow& custom = MasterPapers()[21];
    EXPECT_EQ(custom.id, 256);
    EXPECT_EQ(custom.kind, kPaperKindFreeSize);
    EXPECT_EQ(std::memcmp(custom.portCommand, "\x1B&l101A", 8), 0);
    // The row just behind the 27 counted ones can be read and has id 0.
    EXPECT_EQ(MasterPapers()[27].id, 0);
}

TEST(MasterPapers, NamesAreReloadedFromAStringModule) {
    DataSet data;
    // The numbered keys count from 1 and the rows from 0, so key "1" fills row 0 and key "2" row
    // 1.
    data.SetKey(L"QELTPAP.DAT", "AllPaper", "1", "9,\"Data Name\",0,26,2480,3507");
    data.SetKey(L"QELTPAP.DAT", "AllPaper", "2", "266,\"No String\",0,0,1748,2480");
    EnsureModel(test::kColor2620);
    EXPECT_STREQ(MasterPapers()[0].name, L"Data Name");
    // This test program carries the driver module's string table.
    ReloadMasterPaperNames(GetModuleHandleW(nullptr));
    EXPECT_STREQ(MasterPapers()[0].name, L"A4");
    EXPECT_STREQ(MasterPapers()[1].name, L"No String");  // 266 has no string: the name stays
}

TEST(MasterPapers, SizeInTenthsOfMillimetres) {
    auto row = [](int16_t w300, int16_t l300, int16_t wMm, int16_t lMm) {
        PaperRow r = {};
        r.width300 = w300;
        r.length300 = l300;
        r.widthMm = wMm;
        r.lengthMm = lMm;
        return r;
    };
    // One unit of 1/300 inch is 254/300 tenths of a millimetre. A width of 2480 gives 2099.7,
    // rounded to 2100, and a length of 3507 gives 2969.3, rounded to 2969; that is why A4 needs
    // its exact size of 2970 stored.
    struct Case {
        PaperRow row;
        int width, length;
    } cases[] = {
        {row(2550, 3300, 0, 0), 2159, 2794},  // computed from 1/300 inch
        {row(2480, 3507, 0, 0), 2100, 2969},
        {row(2480, 3507, 2100, 2970), 2100, 2970},  // the exact size wins
        {row(2480, 3507, 0, 5), 0, 5},              // the two values differ: taken as they are
        {row(0, 0, 0, 0), 0, 0},
    };
    for (const Case& c : cases) {
        PaperSize s = PaperDimensions(c.row);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.length, c.length);
    }
    // A row without "AllPaper_mmSize" gets its size from the 1/300 inch values.
    DataSet data;
    // Key number 6 belongs to row 5, Letter. It has to be removed before the model is loaded.
    data.SetKey(L"QELTPAP.DAT", "AllPaper", "AllPaper_mmSize6", nullptr);
    EnsureModel(test::kColor2620);
    PaperSize letter = PaperDimensions(MasterPapers()[5]);
    EXPECT_EQ(letter.width, 2159);
    EXPECT_EQ(letter.length, 2794);
}

TEST(MasterPapers, PaperIdTableFirstRowWinsAndNamesComeFromTheModule) {
    const PaperIdRow* custom = FindPaperIdRow(256);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->nameId, 320);
    // Comparing addresses shows which of the rows with the same id was found; the id alone could
    // not tell them apart.
    EXPECT_EQ(custom, &PaperIdRows()[24]);  // listed again later, never used
    EXPECT_EQ(FindPaperIdRow(30), &PaperIdRows()[26]);
    EXPECT_EQ(FindPaperIdRow(2), nullptr);
    // This test program carries the driver module's string table.
    FillPaperIdNames(GetModuleHandleW(nullptr));
    EXPECT_STREQ(FindPaperIdRow(9)->name, L"A4");
    EXPECT_STREQ(FindPaperIdRow(6)->name, L"Statement");
    EXPECT_STREQ(FindPaperIdRow(264)->name, L"Free Size (%d x %d)");
    EXPECT_STREQ(FindPaperIdRow(266)->name, L"");  // no string: empty
}

TEST(MasterPapers, FreeSizeNamesAreFilledInAsText) {
    PaperRow r = {};
    r.kind = kPaperKindFreeSize;
    wcscpy(r.name, L"User Size (%d x %d)");
    // Sizes come in tenths of a millimetre and are shown with one decimal in millimetres or two in
    // inches: 2159 / 254 is 8.50. The unit follows the second number.
    EXPECT_EQ(FormatPaperName(r, 2100, 2970, false), L"User Size (210.0 x 297.0mm)");
    EXPECT_EQ(FormatPaperName(r, 2159, 2794, true), L"User Size (8.50 x 11.00in)");
    // Never a format string: other items stay as they are, a third "%d" is dropped.
    wcscpy(r.name, L"%s %n %d%d%d %x");
    EXPECT_EQ(FormatPaperName(r, 10, 20, false), L"%s %n 1.02.0mm %x");
    wcscpy(r.name, L"Plain");
    // With no place for a number in the name, the unit is still added at the end.
    EXPECT_EQ(FormatPaperName(r, 10, 20, true), L"Plainin");
    // For a paper of another kind the name is returned untouched, even if it contains "%d".
    r.kind = 0;
    wcscpy(r.name, L"A4 %d");
    EXPECT_EQ(FormatPaperName(r, 10, 20, false), L"A4 %d");
    // 1 / 254 inch is 0.004 and shows as 0.00, while 13 / 254 is 0.051 and shows as 0.05.
    EXPECT_EQ(FormatLength(1, true), L"0.00");
    EXPECT_EQ(FormatLength(13, true), L"0.05");
    EXPECT_EQ(FormatLength(-2100, false), L"-210.0");
}

TEST(PaperTables, PapersOfAModel) {
    DataSet data;
    const ModelEntry& m = Entry(test::kColor2620);
    EXPECT_EQ(PaperIndexOfId(m, 9, false), 0);
    EXPECT_EQ(PaperIndexOfId(m, 11, false), 1);
    EXPECT_EQ(PaperIndexOfId(m, 0, false), -1);
    EXPECT_EQ(PaperIndexOfId(m, 8, false), -1);  // A3 on an A4 model
    EXPECT_EQ(PaperIdOfIndex(m.info, 0), 9);
    EXPECT_EQ(PaperIdOfIndex(m.info, m.info.paperCount), 0);
    EXPECT_EQ(PaperIdOfIndex(m.info, -1), 0);
    PaperSize a4 = PaperDimensionsOfIndex(m.info, 0);
    EXPECT_EQ(a4.width, 2100);
    EXPECT_EQ(a4.length, 2970);
    // The last argument asks for landscape, which gives A4's printable area as 3407 x 2380 instead
    // of 2380 x 3407.
    PaperSize area = PrintableAreaOfIndex(m.info, 0, true);
    EXPECT_EQ(area.width, 3407);
    EXPECT_EQ(area.length, 2380);
    int custom = PaperIndexOfId(m, 256, false);
    ASSERT_GE(custom, 0);
    // The size passed in is used only where the name has room for it; A4 below ignores it.
    EXPECT_EQ(PaperNameOfIndex(m.info, custom, 1000, 1500, 0), L"Custom Size (100.0 x 150.0mm)");
    EXPECT_EQ(PaperNameOfIndex(m.info, 0, 1000, 1500, 1), L"A4");
    EXPECT_EQ(PaperNameOfIndex(m.info, 99, 1000, 1500, 1), L"");
    // Descriptors: A4 can be duplexed, envelope DL cannot; past the list: the default paper.
    uint32_t a4Descriptor = PaperDescriptorOfIndex(m, 0);
    EXPECT_EQ(a4Descriptor, 0x305B7u);
    EXPECT_EQ(PaperDescriptorOfIndex(m, 99), a4Descriptor);
    EXPECT_EQ(PaperDescriptorOfIndex(m, -1), a4Descriptor);
    // The id comes back unchanged if the paper can be used for fitting, otherwise the default
    // paper's id, here 9, takes its place.
    EXPECT_EQ(FitPaperOfId(m, 9, false), 9);
    EXPECT_EQ(FitPaperOfId(m, 27, false), 9);  // DL: no D, so the default paper
    EXPECT_EQ(FitPaperOfId(m, 8, false), 9);   // not offered
    EXPECT_EQ(FitPaperOfId(m, 256, false), 256);
    EXPECT_EQ(FitPaperOfId(m, 356, false), 356);  // user papers fit like the custom size
    EXPECT_EQ(FitPaperOfId(m, 400, false), 400);
}

TEST(PaperTables, UserPapersWithinTheLimitsCount) {
    DataSet data;
    const ModelEntry& m = Entry(test::kColor2620);
    // The predefined entries of QELTUSR.DAT were merged into the user file with the tables.
    EXPECT_EQ(PaperIndexOfId(m, 356, false), -2);
    EXPECT_EQ(PaperIndexOfId(m, 358, false), -2);  // 2100 x 3500 is within 3556
    EXPECT_EQ(PaperIndexOfId(m, 359, false), -1);
    WriteProfileText(data.userIni().c_str(), L"UserDefPaper", L"Paper358", L"Too Long,1000,4000,0,0");
    // UpdateNo gets a new value with each change to the papers, and the refresh comes after both
    // writes. A length of 4000 is over the limit of 3556, so paper 358 is now refused.
    WriteProfileText(data.userIni().c_str(), L"UserDefPaper", L"UpdateNo", L"77");
    RefreshUserPaperCache();
    EXPECT_EQ(PaperIndexOfId(m, 358, false), -1);
    EXPECT_TRUE(IsFreeSizePaper(73, false));
    EXPECT_TRUE(IsFreeSizePaper(264, false));
    EXPECT_TRUE(IsFreeSizePaper(272, false));
    EXPECT_FALSE(IsFreeSizePaper(256, false));
    // The custom size 256 counts as a free size only when the second argument asks for it.
    EXPECT_TRUE(IsFreeSizePaper(256, true));
    EXPECT_FALSE(IsFreeSizePaper(9, true));
    EXPECT_FALSE(IsFreeSizePaper(357, false));
    // The 1 behind the two sizes marks paper 357 as a free size; before this write it was not one.
    WriteProfileText(data.userIni().c_str(), L"UserDefPaper", L"Paper357", L"Free,1000,1500,1,0");
    WriteProfileText(data.userIni().c_str(), L"UserDefPaper", L"UpdateNo", L"78");
    RefreshUserPaperCache();
    EXPECT_TRUE(IsFreeSizePaper(357, false));
}

TEST(PaperTables, SourcesPaperTypesAndMedia) {
    DataSet data;
    const ModelEntry& m = Entry(test::kColor2620);  // Source=0,1,2,3,4,8
    EXPECT_EQ(SourceIdOfIndex(m.info, 0), 7);
    EXPECT_EQ(SourceIdOfIndex(m.info, 1), 1);
    EXPECT_EQ(SourceIdOfIndex(m.info, 5), 4);
    EXPECT_EQ(SourceIdOfIndex(m.info, 99), 7);  // past the list: the default source
    EXPECT_EQ(SourceIdOfIndex(m.info, -3), 7);
    // Positions from 256 on stand for paper types and give ids from 512 on: position 259 is paper
    // type 3, with id 515.
    EXPECT_EQ(SourceIdOfIndex(m.info, 256), 512);
    EXPECT_EQ(SourceIdOfIndex(m.info, 259), 515);
    EXPECT_EQ(SourceIdOfIndex(m.info, 256 + 50), 512);  // past the paper types: the default type
    EXPECT_EQ(SourceIndexOfId(m.info, 259), 2);
    EXPECT_EQ(SourceIndexOfId(m.info, 262), -1);
    // Unlike SourceIdOfIndex, this counts paper types from 0, without the 256.
    EXPECT_EQ(PaperTypeIndexOfId(m.info, 515), 3);
    EXPECT_EQ(PaperTypeIndexOfId(m.info, 523), -1);
    EXPECT_EQ(DefaultSourceId(m.info), 7);
    // A copy, so that the loaded model keeps its defaults. With no default source the default
    // paper type is used, and type 2 gives 512 + 2 = 514.
    ModelInfo typed = m.info;
    typed.defaultSource = -1;
    typed.defaultPaperType = 2;
    EXPECT_EQ(DefaultSourceId(typed), 514);

    // MediaType=13,0,1,2,3,4,5,6,8,9,11,16
    EXPECT_EQ(MediaIdOfIndex(m, 0), 13);
    EXPECT_EQ(MediaIdOfIndex(m, 6), 5);
    EXPECT_EQ(MediaIdOfIndex(m, 7), 7);  // media row 6 holds id 7
    // The model lists media rows, not ids: position 11 holds row 16, whose id is 19.
    EXPECT_EQ(MediaIdOfIndex(m, 11), 19);
    EXPECT_EQ(MediaIdOfIndex(m, 99), 3);  // past the list: the default media, plain paper
    EXPECT_EQ(MediaIdOfIndex(m, -1), 3);
    EXPECT_EQ(MediaIndexOfId(m, 19), 11);
    EXPECT_EQ(MediaIndexOfId(m, 12), -1);
    EXPECT_EQ(MediaNameIdOfIndex(m, 0), 1317);
    EXPECT_EQ(MediaNameIdOfIndex(m, 11), 1321);
    EXPECT_EQ(MediaDescriptorOfIndex(m, 0), 0x305B7u);
}

TEST(PaperTables, QualityLevelsAndResolutions) {
    // Level -4 uses slot 0 and level -1 slot 3, so the slot is the level plus 4. A slot holds a
    // resolution row, or -1 if the level is not offered; rows 0, 1, 3 and 5 give 300, 600, 600 and
    // 1200 dpi in the cases below.
    auto model = [](int16_t a, int16_t b, int16_t c, int16_t d) {
        ModelInfo m = {};
        m.QualityType[0] = a;
        m.QualityType[1] = b;
        m.QualityType[2] = c;
        m.QualityType[3] = d;
        return m;
    };
    // A level that is not offered moves on towards -4: with slots 1, 0, -1, -1, level -1 passes -2
    // and stops at -3, whose row 0 gives 300 dpi. A dpi value that no level gives resolves to 600
    // but stays as it was and still counts as matched.
    struct Case {
        ModelInfo m;
        int value;
        int dpi;
        int valueAfter;
        bool matched;
    } cases[] = {
        {model(3, -1, 1, 0), -3, 600, -4, true},  // -3 is not offered: it falls to -4, row 3
        {model(3, 2, 1, 0), -1, 300, -1, true},
        {model(3, 2, 1, 0), -2, 600, -2, true},
        {model(5, 3, 1, 0), -4, 1200, -4, true},
        {model(1, 0, -1, -1), -1, 300, -3, true},  // -1 and -2 not offered
        {model(-1, -1, -1, -1), -2, 600, -2, false},
        {model(3, 2, 1, 0), 300, 300, 300, true},
        {model(3, 2, 1, 0), 1200, 600, 1200, true},  // no level gives 1200
        {model(5, 3, 1, 0), 1200, 1200, 1200, true},
        {model(1, 0, -1, -1), 1200, 600, 1200, true},  // the walk ends at the first -1
        {model(3, 2, 1, 0), 450, 600, 450, true},
        {model(3, 2, 1, 0), -7, 600, -7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " with " << c.m.QualityType[0] << "," << c.m.QualityType[1] << ","
                                        << c.m.QualityType[2] << "," << c.m.QualityType[3]);
        // The value is passed by address because the call may replace it with the level really
        // used, so each case works on its own copy.
        int v = c.value;
        Resolution r = ResolveResolution(c.m, &v);
        EXPECT_EQ(r.dpi, c.dpi);
        EXPECT_EQ(v, c.valueAfter);
        EXPECT_EQ(r.matched, c.matched);
    }
    ModelInfo mono = model(1, 0, -1, -1);
    EXPECT_EQ(QualityLevelOfResolution(mono, 300), -3);
    EXPECT_EQ(QualityLevelOfResolution(mono, 600), -4);
    // The result -1 here means that no level gives 1200 dpi, although -1 is also a level number;
    // this model does not offer that level, as the next check shows.
    EXPECT_EQ(QualityLevelOfResolution(mono, 1200), -1);
    EXPECT_FALSE(IsQualityOffered(mono, -1));
    EXPECT_TRUE(IsQualityOffered(mono, -3));
    EXPECT_FALSE(IsQualityOffered(mono, -5));
    EXPECT_TRUE(IsQualityOffered(mono, 600));
    EXPECT_FALSE(IsQualityOffered(mono, 1200));

    auto entry = std::make_unique<ModelEntry>();
    // The default may be a dpi value or a level. Levels such as -4 and -1 pass through, the
    // unknown level -9 becomes -3, and 450 and 0 become 600.
    for (auto [quality, expected] : {std::pair{600, 600}, {-4, -4}, {-1, -1}, {-9, -3}, {450, 600}, {0, 600}}) {
        entry->userDefaults.UDPrintQuality = static_cast<int16_t>(quality);
        EXPECT_EQ(DefaultResolution(entry.get()), expected) << quality;
    }
    EXPECT_EQ(DefaultResolution(nullptr), 600);
}

TEST(PaperTables, LimitsInForceFollowTheFinisher) {
    DataSet data;
    // A copy of the entry, because a capability bit is cleared below and the loaded table must not
    // change.
    auto m = std::make_unique<ModelEntry>(Entry(test::kMono4530));
    LimitSet free = LimitsInForce(*m, false);
    EXPECT_EQ(free.minWidth, 860);
    EXPECT_EQ(free.maxLength, 4318);
    // The finisher raises the smallest width from 86.0 to 100.0 mm, but only while the model has
    // the A3 capability; without it the limit is 860 again.
    EXPECT_EQ(LimitsInForce(*m, true).minWidth, 1000);
    m->info.dwCaps &= ~Cap::A3Printer;
    EXPECT_EQ(LimitsInForce(*m, true).minWidth, 860);
}

}  // namespace
}  // namespace qelt
