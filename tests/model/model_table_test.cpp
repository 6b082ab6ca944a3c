/*
 * Tests the model table from parsing the data files through the cache files to lookups from
 * several threads. A test sets up a DataSet, edits keys in its files, calls EnsureModel to load a
 * driver and reads the result through FindModel or FindModelEntry. Loaded models and cache files
 * both outlive an edit, so an edit made after loading is seen only after Reparse, a rejected cache
 * or a raised version number. The cache tests patch bytes directly and rely on the file being a
 * 4-byte size followed by a ModelEntry image.
 */
#include "model/model_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "model/data_index.h"
#include "model/halftones.h"
#include "model/master_paper.h"
#include "model/model_environment.h"
#include "model/paper_tables.h"
#include "tests/model/model_fixture.h"

namespace qelt {
namespace {

using test::DataSet;
using test::kColor2620;
using test::kColor4235;
using test::kMono2410;
using test::kMono4530;

// The model's list holds rows of the master paper table, not paper ids, so each position is
// translated by PaperIdOfIndex.
std::vector<int> PaperIds(const ModelInfo& m) {
    std::vector<int> ids;
    for (int i = 0; i < m.paperCount; ++i)
        ids.push_back(PaperIdOfIndex(m, i));
    return ids;
}

// Drops what this process holds and the cache files, so that the next ensure parses the files.
void Reparse(const DataSet& data) {
    // Both steps are needed: a model left in memory would be found at once, and a cache file with
    // unchanged versions would be taken instead of the edited data. Model caches carry the name of
    // the default file, so VQ2410D.DAT gives VQ2410D.cah, and QELTHT.cah holds the common tables.
    DataSet::ForgetLoadedModels();
    for (const wchar_t* name : {L"QELTHT.cah", L"VQ2410D.cah", L"VQ2620CD.cah", L"VQ4530D.cah", L"VQ4235CD.cah"})
        DeleteFileW(data.CachePath(name).c_str());
}

// A missing model is recorded as a failure and answered with a zeroed static object, so callers
// can use the reference without a null check. The result of EnsureModel is ignored, since it
// reports a version change and not whether the model exists.
const ModelInfo& Ensured(const wchar_t* driver) {
    EnsureModel(driver);
    const ModelInfo* m = FindModel(driver);
    if (!m) {
        ADD_FAILURE() << "no model " << testing::PrintToString(std::wstring(driver));
        static ModelInfo empty = {};
        return empty;
    }
    return *m;
}

TEST(ModelTable, ReadsTheSampleFamily) {
    DataSet data;
    struct Case {
        // A quality of -1 marks a slot that is not offered. The first paper is 9 in each row
        // because the fixture selects a millimetre country.
        const wchar_t* driver;
        uint32_t caps;
        uint16_t modelId;
        uint16_t finisher;
        int16_t quality[4];
        int sources;
        int firstPaper;
    } cases[] = {
        {kMono2410, Cap::DirectRaster | Cap::Collate | Cap::Monochrome | Cap::GL2, 0, 0, {0, 1, -1, -1}, 5, 9},
        {kColor2620,
         Cap::Duplex | Cap::DirectRaster | Cap::Collate | Cap::GL2 | Cap::MPT_Duplex | Cap::MPT | Cap::Overlay,
         2,
         0,
         {3, 2, 1, 0},
         6,
         9},
        {kMono4530,
         Cap::True1200 | Cap::ResidentFont | Cap::A3Printer | Cap::Duplex | Cap::Collate | Cap::FontSubstitution |
             Cap::DuplexOption | Cap::Monochrome | Cap::ReversePortrait | Cap::GL2 | Cap::Finisher |
             Cap::WideUserDefinePaper | Cap::MPT_Duplex | Cap::MPT | Cap::FirstLarge | Cap::Overlay,
         61,
         0x0303,
         {5, 3, 1, 0},
         8,
         9},
        {kColor4235,
         Cap::True1200 | Cap::ResidentFont | Cap::A3Printer | Cap::Duplex | Cap::Collate | Cap::FontSubstitution |
             Cap::ReversePortrait | Cap::GL2 | Cap::WideUserDefinePaper | Cap::MPT_Duplex | Cap::MPT | Cap::FirstLarge |
             Cap::Overlay,
         3,
         0,
         {7, 3, 2, 0},
         6,
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.driver)));
        const ModelInfo& m = Ensured(c.driver);
        EXPECT_STREQ(m.szModelName, c.driver);
        EXPECT_EQ(m.dwCaps, c.caps) << std::hex << m.dwCaps;
        EXPECT_EQ(m.wModelID, c.modelId);
        EXPECT_EQ(m.wFinisherType, c.finisher);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(m.QualityType[i], c.quality[i]) << i;
        EXPECT_EQ(m.sourceCount, c.sources);
        EXPECT_EQ(DefaultPaperId(m), c.firstPaper);
    }
    EXPECT_EQ(MasterPaperCount(), 27);
    ModelTableStatus s = ModelTableState();
    EXPECT_TRUE(s.commonTablesLoaded);
    // One entry for each of the four drivers ensured in the loop.
    EXPECT_EQ(s.entryCount, 4);
    EXPECT_EQ(s.verInitData2, 1);

    const ModelEntry* e = FindModelEntry(kColor4235);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->substTable[1].trueTypeFace, L"Times New Roman");
    EXPECT_STREQ(e->substTable[1].deviceFace, L"Times New");
    EXPECT_STREQ(e->substTable[11].trueTypeFace, L"Garamond");
    // Twelve rows are filled, 0 to 11, and row 12 is empty, yet substCount is 32: the count
    // includes the empty rows, so code that walks the table must check the face name as well.
    EXPECT_EQ(e->substTable[12].trueTypeFace[0], L'\0');
    EXPECT_EQ(e->substCount, 32);
    EXPECT_EQ(e->info.FontDLLVer, 1);
    EXPECT_EQ(e->info.dwDefAvlMemory, 16000u);
    EXPECT_EQ(e->limits[kLimitsFreeSize].portrait.maxLength, 4318);
    // The landscape width equals the portrait length, 4318, because turning the page swaps the
    // axes.
    EXPECT_EQ(e->limits[kLimitsFreeSize].landscape.maxWidth, 4318);
    EXPECT_EQ(e->mediaTableCount, 19);
    // Row and id differ here: row 16 carries id 19, so a row number cannot stand in for a media
    // id.
    EXPECT_EQ(e->mediaTable[16].id, 19);
    // The sample halftone tables begin with their own id; the references point at them.
    EXPECT_EQ(e->info.meshTables[0], HalftoneTable(1));
    EXPECT_EQ(e->info.meshTables[12], HalftoneTable(31));
    EXPECT_EQ(e->info.lineTables[20], HalftoneTable(48));
    EXPECT_EQ(e->info.meshTables[25], HalftoneTable(6));  // past the list: the fallback table
    ASSERT_NE(HalftoneTable(31), nullptr);
    EXPECT_EQ(HalftoneTable(31)[0], 31);
    EXPECT_EQ(HalftoneTable(7)[0], 7);
}

// The custom file is asked first, then the default file, then the compiled mask. A value that is
// not recognised counts as absent: "maybe" over "no" gives false from the default file, and
// "maybe" over "maybe" gives true from the mask.
TEST(ModelTable, CapabilityPrecedenceCustomThenDefaultThenCompiled) {
    DataSet data;
    struct Case {
        const char* custom;  // null: key absent
        const char* defaults;
        // "yess" over "no" gives true, so text that begins with "yes" is accepted, while "y" is
        // too short and leaves the decision to the default file.
        bool duplex;
    } cases[] = {
        {"no", "yes", false},     {"NO", nullptr, false},   {"maybe", "yes", true}, {"maybe", "no", false},
        {"maybe", "maybe", true}, {nullptr, nullptr, true}, {"yes", "no", true},    {"Nope", "no", false},
        {"yess", "no", true},     {"y", "no", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.custom ? c.custom : "(absent)") << " over "
                                        << (c.defaults ? c.defaults : "(absent)"));
        // A null value removes the key, which is how the absent cases are made.
        data.SetKey(L"VQ2620CC.DAT", "PRINTERINFO", "Duplex", c.custom);
        data.SetKey(L"VQ2620CD.DAT", "PRINTERINFO", "Duplex", c.defaults);
        Reparse(data);
        EXPECT_EQ((Ensured(kColor2620).dwCaps & Cap::Duplex) != 0, c.duplex);
    }
    // The compiled mask also supplies "Japan" and "ResidentFont" when no file decides.
    data.SetKey(L"VQ2620CD.DAT", "PRINTERINFO", "ResidentFont", nullptr);
    Reparse(data);
    EXPECT_TRUE(Ensured(kColor2620).dwCaps & Cap::ResidentFont);
}

TEST(ModelTable, HeiseFontOnlyOnAJapaneseSystem) {
    DataSet data;
    data.SetKey(L"VQ2410C.DAT", "PRINTERINFO", "HeiseFont", "yes");
    Reparse(data);
    // The file says yes, but the fixture has set the system to not Japanese, and that wins.
    EXPECT_FALSE(Ensured(kMono2410).dwCaps & Cap::HeiseFont);
    SetJapaneseSystemForTesting(1);
    // Drops the model and cache built under the first setting, so that the mask is worked out
    // again.
    Reparse(data);
    EXPECT_TRUE(Ensured(kMono2410).dwCaps & Cap::HeiseFont);
}

TEST(ModelTable, PaperListFollowsTheCountryOfTheUser) {
    DataSet data;
    // Set before the first load, so the model starts out with its inch list.
    SetCountryCodeForTesting(1);
    EnsureModel(kMono2410);
    const ModelInfo* m = FindModel(kMono2410);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(DefaultPaperId(*m), 1);  // Letter from "PaperOrder_inch"
    EXPECT_EQ(PaperIds(*m).front(), 1);
    // The next lookup on a millimetre system offers the millimetre list, without reloading.
    SetCountryCodeForTesting(49);
    // The lookup itself applies the current country, which is why no ensure or reparse comes
    // between the two checks.
    m = FindModel(kMono2410);
    EXPECT_EQ(DefaultPaperId(*m), 9);
    EXPECT_EQ(PaperIds(*m).front(), 9);
    // These codes expect the inch list and those of the next loop the millimetre list. Several are
    // neighbours on either side of a change, such as 500 and 501, 507 and 508, or 598 and 599, so
    // a range that is off by one fails here.
    for (int country : {2, 52, 56, 58, 501, 507, 591, 593, 595, 598}) {
        SetCountryCodeForTesting(country);
        EXPECT_EQ(DefaultPaperId(*FindModel(kMono2410)), 1) << country;
    }
    for (int country : {7, 33, 44, 49, 53, 55, 59, 81, 500, 508, 592, 594, 596, 599}) {
        SetCountryCodeForTesting(country);
        EXPECT_EQ(DefaultPaperId(*FindModel(kMono2410)), 9) << country;
    }
}

TEST(ModelTable, JapanModelsKeepPaperSize) {
    DataSet data;
    // With "Japan" set, the plain "PaperSize" and "PaperOrder" keys decide, and the inch and
    // millimetre variants do not.
    data.SetKey(L"VQ2410C.DAT", "PRINTERINFO", "Japan", "yes");
    // The list ends at the semicolon: "3,5;9" gives two rows, and the 9 is not read.
    data.SetKey(L"VQ2410C.DAT", "PRINTERINFO", "PaperSize", "3,5;9");
    data.SetKey(L"VQ2410C.DAT", "PRINTERINFO", "PaperOrder", "1");
    Reparse(data);
    for (int country : {1, 49}) {
        SetCountryCodeForTesting(country);
        const ModelInfo& m = Ensured(kMono2410);
        EXPECT_EQ(PaperIds(m), (std::vector<int>{13, 1})) << country;  // rows 3 and 5
        // "PaperOrder" is a position counted from zero. Position 1 is the second entry, row 5,
        // whose paper id is 1.
        EXPECT_EQ(DefaultPaperId(m), 1);
    }
}

TEST(ModelTable, ListItemsOutsideTheirTablesAreDropped) {
    DataSet data;
    data.SetKey(L"VQ2410C.DAT", "PRINTERINFO", "PaperSize_mm", "3,5;9");
    data.SetKey(L"VQ2410C.DAT", "PRINTERINFO", "PaperOrder_mm", "7");
    // 77 and -1 name no source and are dropped, and the rest close up: 0, 1 and 8 remain, with 8
    // at index 2.
    data.SetKey(L"VQ2410C.DAT", "PRINTERINFO", "Source", "0,1,77,-1,8");
    // The media table has 19 rows, 0 to 18, so 19 is just past the end while 18 is kept.
    data.SetKey(L"VQ2410C.DAT", "PRINTERINFO", "MediaType", "0,19,18");
    // Quality slots keep their places, unlike the lists above. The invalid 9 and -5 turn into -1
    // where they stand, and the 1 stays in the third slot.
    data.SetKey(L"VQ2410C.DAT", "PRINTERINFO", "QualityType", "9,-5,1");
    data.SetKey(L"VQ2410C.DAT", "PRINTERINFO", "SourceOrder", "-1");
    Reparse(data);
    const ModelInfo& m = Ensured(kMono2410);
    EXPECT_EQ(PaperIds(m), (std::vector<int>{13, 1}));
    EXPECT_EQ(m.defaultPaper, 0);  // a default outside the list becomes its first entry
    EXPECT_EQ(m.sourceCount, 3);
    EXPECT_EQ(m.sourceList[2], 8);
    EXPECT_EQ(m.mediaCount, 2);
    // -1 is a valid setting for the default source and is not replaced by the first entry, as
    // happens with the default paper.
    EXPECT_EQ(m.defaultSource, -1);
    EXPECT_EQ(m.QualityType[0], -1);
    EXPECT_EQ(m.QualityType[1], -1);
    EXPECT_EQ(m.QualityType[2], 1);
    EXPECT_EQ(m.QualityType[3], -1);  // not read: not offered
}

// Two different contents show where a model came from. The cache saved first holds logo 1 and
// paper name "A4"; the files are then edited to 77 and "Changed" without raising a version, so the
// value read back tells whether the cache or the files were used.
TEST(ModelTable, WritesReusesAndRejectsCacheFiles) {
    DataSet data;
    EnsureModel(kMono2410);
    ASSERT_EQ(data.ReadCache(L"QELTHT.cah").size(), 178384u);
    ASSERT_EQ(data.ReadCache(L"VQ2410D.cah").size(), 18300u);
    // Taken before the edits below, so these bytes pass every check and still carry the old
    // values.
    std::string goodModel = data.ReadCache(L"VQ2410D.cah");
    std::string goodCommon = data.ReadCache(L"QELTHT.cah");

    // A later process with unchanged versions takes the cache and not the files.
    data.SetKey(L"VQ2410D.DAT", "PRINTERINFO", "iLogoBmpID", "77");
    data.SetKey(L"QELTPAP.DAT", "AllPaper", "1", "9,\"Changed\",0,26,2480,3507");
    DataSet::ForgetLoadedModels();
    EXPECT_EQ(Ensured(kMono2410).iLogoBmpID, 1);
    EXPECT_STREQ(MasterPapers()[0].name, L"A4");

    // Overwrites the size field in the first 4 bytes and leaves the length of the file as it is.
    auto stated = [](std::string bytes, uint32_t size) {
        std::memcpy(bytes.data(), &size, 4);
        return bytes;
    };
    // Changes one field in an otherwise valid file. The offset skips the 4-byte size, then adds
    // the place of info in the entry and of the count in info.
    auto withPaperCount = [&](int16_t count) {
        std::string bytes = goodModel;
        std::memcpy(bytes.data() + 4 + offsetof(ModelEntry, info) + offsetof(ModelInfo, paperCount), &count, 2);
        return bytes;
    };
    // Replaces the first item of the source list, so size and counts remain right and only a check
    // of the list content can reject the file.
    auto withListItem = [&](int32_t item) {
        std::string bytes = goodModel;
        std::memcpy(bytes.data() + 4 + offsetof(ModelEntry, info) + offsetof(ModelInfo, sourceList), &item, 4);
        return bytes;
    };
    struct Case {
        const char* what;
        std::string model;
    } cases[] = {
        {"empty", ""},
        {"cut short", goodModel.substr(0, 18299)},
        {"one byte too long", goodModel + "x"},
        {"garbage", std::string(18300, '\xA5')},
        {"wrong stated size", stated(goodModel, 18299)},
        {"paper count past the list", withPaperCount(200)},
        {"negative paper count", withPaperCount(-3)},
        {"source outside the table", withListItem(40)},
    };
    // The cases go from wrong length through wrong size field to wrong content, so each kind of
    // check has to work by itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data.WriteCache(L"VQ2410D.cah", c.model);
        DataSet::ForgetLoadedModels();
        // 77 proves that the files were parsed; an accepted cache would have given 1.
        EXPECT_EQ(Ensured(kMono2410).iLogoBmpID, 77);
        // The rejected file was replaced by a good one for the current data.
        std::string rewritten = data.ReadCache(L"VQ2410D.cah");
        ASSERT_EQ(rewritten.size(), 18300u);
        int32_t logo = 0;
        std::memcpy(&logo, rewritten.data() + 4 + offsetof(ModelEntry, info) + offsetof(ModelInfo, iLogoBmpID), 4);
        EXPECT_EQ(logo, 77);
        // Restores the valid model cache, so that in the next block only the common cache is bad.
        data.WriteCache(L"VQ2410D.cah", goodModel);
    }

    // The common cache: a bad one makes the paper table be read from its file again.
    for (const std::string& bad : {std::string(178384, '\0'), goodCommon.substr(0, 1000), stated(goodCommon, 1)}) {
        // The zero-filled file has the right length, so the length alone cannot reject it. The
        // other two are cut short or state a wrong size.
        data.WriteCache(L"QELTHT.cah", bad);
        DataSet::ForgetLoadedModels();
        EnsureModel(kMono2410);
        EXPECT_STREQ(MasterPapers()[0].name, L"Changed");
        EXPECT_EQ(MasterPaperCount(), 27);
        EXPECT_EQ(data.ReadCache(L"QELTHT.cah").size(), 178384u);
        // Each round starts again from a valid common cache, so no round depends on what the one
        // before it wrote.
        data.WriteCache(L"QELTHT.cah", goodCommon);
    }
}

TEST(ModelTable, CacheFolderThatCannotBeWrittenIsNoObstacle) {
    DataSet data;
    // The folder does not exist, so cache files can be neither read nor written and the model must
    // come from the data files.
    SetCacheDirectoryForTesting(data.Path(L"no such folder"));
    EnsureModel(kMono4530);
    const ModelInfo* m = FindModel(kMono4530);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->wModelID, 61);
    EXPECT_EQ(MasterPaperCount(), 27);
    // The folder must not be created as a side effect of trying to write the cache.
    EXPECT_EQ(GetFileAttributesW(data.Path(L"no such folder").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(ModelTable, ChangedVersionReloadsTheModelAndReportsTheChange) {
    DataSet data;
    VersionStamp stamp = {};
    // The zeroed stamp matches no loaded version, so the first call reports a change and fills it
    // in. The second call compares equal and returns false.
    EXPECT_TRUE(EnsureModel(kColor2620, &stamp));
    EXPECT_EQ(stamp, (VersionStamp{1, 1, 1, 1, {0, 0}}));
    EXPECT_FALSE(EnsureModel(kColor2620, &stamp));
    // This pointer is held across the reload below to show that a reload does not overwrite the
    // old entry in place.
    const ModelEntry* before = FindModelEntry(kColor2620);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->info.iLogoBmpID, 1);

    data.SetKey(L"VQ2620CC.DAT", "PRINTERINFO", "iLogoBmpID", "5");
    // The raised version is what triggers the reload. No Reparse is called, so the new logo number
    // would go unnoticed without it.
    data.SetKey(L"VQ2620CC.DAT", "VERSION", "Ver", "2");
    // Copied before the next call updates the stamp; it stands for a second caller that has not
    // yet heard of the change.
    VersionStamp older = stamp;
    EXPECT_TRUE(EnsureModel(kColor2620, &stamp));
    EXPECT_EQ(stamp.customFile, 2);
    EXPECT_EQ(stamp.defaultFile, 1);
    EXPECT_EQ(stamp.reserved[0], 0);
    const ModelEntry* after = FindModelEntry(kColor2620);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->info.iLogoBmpID, 5);
    EXPECT_EQ(after->versions.customFile, 2);
    // The entry a caller held before stays readable with its old content.
    EXPECT_EQ(before->info.iLogoBmpID, 1);
    // The cache file now carries the new version.
    std::string cache = data.ReadCache(L"VQ2620CD.cah");
    ASSERT_EQ(cache.size(), 18300u);
    int16_t cached = 0;
    std::memcpy(&cached, cache.data() + 4 + offsetof(ModelEntry, versions) + offsetof(VersionStamp, customFile), 2);
    EXPECT_EQ(cached, 2);
    // A stamp from before the change reports it again; no stamp reports nothing.
    EXPECT_TRUE(EnsureModel(kColor2620, &older));
    EXPECT_FALSE(EnsureModel(kColor2620));

    // A new paper table version reloads the common tables and every model with it.
    data.SetKey(L"QELTPAP.DAT", "VERSION", "Ver", "3");
    EXPECT_TRUE(EnsureModel(kColor2620, &stamp));
    EXPECT_EQ(stamp.initData2, 3);
    // The new version must show up in the table state as well as in the stamp of the reloaded
    // model.
    EXPECT_EQ(ModelTableState().verInitData2, 3);
    EXPECT_EQ(FindModelEntry(kColor2620)->versions.initData2, 3);
}

TEST(ModelTable, WithoutTheIndexEverythingIsCompiledIn) {
    // An empty data folder: there is no QELT.DAT to name description files, so the entry is built
    // from compiled values alone.
    DataSet data(false);
    EnsureModel(L"Unknown Driver");
    const ModelEntry* e = FindModelEntry(L"Unknown Driver");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->info.dwCaps, Cap::kCompiledDefault);
    EXPECT_EQ(e->info.wFinisherType, 0x1A01);
    EXPECT_EQ(e->info.paperCount, 0);  // there is no paper table to select from
    EXPECT_EQ(e->info.QualityType[0], 3);
    EXPECT_EQ(e->info.wPPM, 24);
    EXPECT_EQ(e->info.dwDefAvlMemory, 3696u);
    EXPECT_EQ(e->userDefaults.UDdmScale, 100);
    EXPECT_EQ(e->limits[kLimitsFinisher].portrait.maxLength, 12000);
    EXPECT_EQ(e->limits[kLimitsFinisher].landscape.maxLength, 2970);
    EXPECT_EQ(e->mediaTable[0].descriptor, 0x5F0F00FFu);
    // Nothing to name the cache files after: none is written.
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((data.cacheDir() + L"\\*.cah").c_str(), &fd);
    // The search handle is invalid when no file matches, so this asserts that no cache file
    // exists.
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    if (h != INVALID_HANDLE_VALUE)
        FindClose(h);
    // Lookups are exact and case-sensitive.
    EXPECT_EQ(FindModel(L"unknown driver"), nullptr);
    EXPECT_EQ(FindModel(L"Unknown Driver "), nullptr);
}

TEST(ModelTable, HostileDescriptionFilesGiveFallbacks) {
    DataSet data;
    // Each item is a valid row, 0 to 26 of the 27 papers, so nothing is dropped for its value and
    // only the capacity of 64 limits the list.
    std::string many;
    for (int i = 0; i < 500; ++i)
        many += std::to_string(i % 27) + ",";
    data.SetKey(L"VQ2410C.DAT", "PRINTERINFO", "PaperSize_mm", many.c_str());
    data.SetKey(L"VQ2410C.DAT", "PRINTERINFO", "wModelID", "99999999999999999999");
    data.SetKey(L"VQ2410C.DAT", "PRINTERINFO", "QualityType", "0x7FFFFFFF,-2147483648,8,\\x");
    data.SetKey(L"VQ2410C.DAT", "PRINTERINFO", "wFinisherType", "PUNCH.");
    data.SetKey(L"VQ2410C.DAT", "SUBSTTABLE", "1", "\"unterminated \\x4");
    data.SetKey(L"VQ2410C.DAT", "SUBSTTABLE", "2", std::string(3000, '"').c_str());
    data.SetKey(L"VQ2410C.DAT", "SUBSTTABLE", "3", ("\"" + std::string(200, 'W') + "\",\"x\",5").c_str());
    data.SetKey(L"VQ2410C.DAT", "PaperSourceType", "1", "TRAY.\\x");
    data.SetKey(L"VQ2410C.DAT", "USERFREESIZE", "UDFreeSize_Portrait", "-1,99999999999,x,y");
    data.SetKey(L"VQ2410C.DAT", "WATERMARK", "UDszFont", ("\"" + std::string(300, 'F') + "\\x").c_str());
    // The stated length is 99, but the field holds 8 bytes. The escape \x1B becomes one byte, so
    // the part that is kept is ESC, "&l26A" and "01".
    data.SetKey(L"QELTPAP.DAT", "AllPaper", "AllPaper_port1", "1,2,3,4,99,\"\\x1B&l26A0123456789\"");
    data.SetKey(L"QELTPAP.DAT", "AllPaper", "2", ("11,\"" + std::string(500, 'N') + "\",0,0,0,0").c_str());
    Reparse(data);
    const ModelEntry* e = nullptr;
    EnsureModel(kMono2410);
    e = FindModelEntry(kMono2410);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->info.paperCount, 64);
    EXPECT_EQ(e->info.QualityType[0], -1);
    EXPECT_EQ(e->info.QualityType[1], -1);
    // The 8 keeps its third slot although both values before it were out of range.
    EXPECT_EQ(e->info.QualityType[2], 8);
    EXPECT_EQ(e->info.wFinisherType, 1);
    // The missing closing quote ends the text at the end of the line, and an escape with a single
    // hex digit stays as it was written.
    EXPECT_STREQ(e->substTable[0].trueTypeFace, L"unterminated \\x4");
    // 200 characters are cut to 63 plus the terminator. The value after the name is still read as
    // 5, so cutting the text does not upset the fields behind it.
    EXPECT_EQ(wcslen(e->substTable[2].trueTypeFace), 63u);
    EXPECT_EQ(e->substTable[2].value, 5);
    EXPECT_EQ(wcslen(e->userDefaults.UDszFont), 31u);
    EXPECT_EQ(MasterPapers()[0].port[4], 8);  // the command length is cut to its field
    EXPECT_EQ(std::memcmp(MasterPapers()[0].portCommand, "\x1B&l26A01", 8), 0);
    EXPECT_EQ(wcslen(MasterPapers()[1].name), 63u);
}

TEST(ModelTable, DataFileNamesMustStayInTheDriverDirectory) {
    DataSet data;
    data.SetKey(L"QELT.DAT", "Varnelco VQ-2410 PCL5e", "DefaultFile", "..\\VQ2410D.DAT");
    // A drive-relative name contains no backslash, so a check for separators alone would let it
    // through.
    data.SetKey(L"QELT.DAT", "Varnelco VQ-2410 PCL5e", "CustomFile", "C:VQ2410C.DAT");
    Reparse(data);
    const ModelInfo& m = Ensured(kMono2410);
    // With both names refused, no description file is read and the compiled capabilities remain.
    EXPECT_EQ(m.dwCaps, Cap::kCompiledDefault);
}

TEST(DataIndex, KeysByNumberAndDataFilePaths) {
    DataSet data;
    // This file is not part of the sample data. Only its folder matters, since that is where the
    // index is looked for.
    std::wstring anyFile = data.Path(L"QELT_UI.DLL");
    EXPECT_EQ(IndexValueByCode(anyFile, 11), L"QELTS%s.DLL");
    EXPECT_EQ(IndexValueByCode(anyFile, 51), L"QELT%s.CHM");
    EXPECT_EQ(IndexValueByCode(anyFile, 121), L"Flash");
    EXPECT_EQ(IndexValueByCode(anyFile, 999), L"");
    // A number without a key gives an empty string, the same answer as a key without a value, so
    // callers cannot tell the two apart.
    EXPECT_EQ(IndexValueByCode(anyFile, 3), L"");
    // A section given with the lookup is asked first, "General" second.
    data.SetKey(L"QELT.DAT", "Varnelco VQ-2410 PCL5e", "StringResDLL", "OWN%s.DLL");
    EXPECT_EQ(IndexValueByCode(anyFile, 11, kMono2410), L"OWN%s.DLL");
    // The driver's own section has no value for number 12, so the answer comes from "General".
    EXPECT_EQ(IndexValueByCode(anyFile, 12, kMono2410), L"QELTR%s.DLL");
    EXPECT_EQ(IndexValueByCode(data.Path(L"nowhere\\x.dll"), 11), L"");
    EXPECT_EQ(DataFilePath(L"Common", L"InitDataFile2", true), data.Path(L"QELTPAP.DAT"));
    // Without the last argument set, the bare file name comes back and the driver directory is not
    // added.
    EXPECT_EQ(DataFilePath(L"Common", L"InitDataFile2", false), L"QELTPAP.DAT");
    EXPECT_EQ(DataFilePath(L"Common", L"Missing", true), L"");
}

// Threads that ensure models (growing the table and reloading entries) while others look
// entries up and read them: no lookup may read an entry that was moved or freed.
TEST(ModelTable, LookupsAreSafeWhileTheTableGrows) {
    DataSet data;
    // 64 names in all: four with sample data and sixty unknown to the index, which make the table
    // grow.
    std::vector<std::wstring> names = {kMono2410, kColor2620, kMono4530, kColor4235};
    for (int i = 0; i < 60; ++i)
        names.push_back(L"Extra Driver " + std::to_wstring(i));
    std::atomic<bool> stop{false};
    // Threads only count, and the totals are checked after all of them have been joined.
    std::atomic<int> mismatches{0};
    std::atomic<int> found{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            // Steps of three give each name to exactly one thread, so first loads do not overlap;
            // the rounds below then bring the threads together on the four sample drivers.
            for (size_t i = t; i < names.size(); i += 3)
                EnsureModel(names[i].c_str(), nullptr, i % 7 == 0);
            for (int round = 0; round < 5; ++round)
                EnsureModel(names[static_cast<size_t>(round + t) % 4].c_str(), nullptr, true);
        });
    }
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            while (!stop) {
                for (size_t i = t; i < names.size(); ++i) {
                    const ModelEntry* e = FindModelEntry(names[i].c_str());
                    // A driver that no thread has ensured yet is not an error, so the reader goes
                    // on to the next name.
                    if (!e)
                        continue;
                    ++found;
                    // An entry that was moved or half written would show a foreign name or a valid
                    // flag other than 1.
                    if (names[i] != e->info.szModelName || e->valid != 1)
                        ++mismatches;
                }
            }
        });
    }
    // The loading threads are joined before stop is set, so the readers keep looking up entries
    // for as long as the table changes.
    for (int t = 0; t < 3; ++t)
        threads[t].join();
    stop = true;
    for (size_t t = 3; t < threads.size(); ++t)
        threads[t].join();
    EXPECT_EQ(mismatches.load(), 0);
    // Guards against an empty pass: without a single lookup that succeeded, zero mismatches would
    // prove nothing.
    EXPECT_GT(found.load(), 0);
    // Repeated ensures must reuse the entry of their driver, so the count equals the 64 distinct
    // names.
    EXPECT_EQ(ModelTableState().entryCount, static_cast<int>(names.size()));
}

}  // namespace
}  // namespace qelt
