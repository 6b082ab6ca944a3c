/*
 * Checks user-defined papers on their way from the "UserDefPaper" section of the user INI file
 * into a cache held by the process, and back into the file. Most tests write a section with Load,
 * which also renews the cache, and then ask FindUserPaper or QueryUserPapers, which answer from
 * that cache and not from the file. The cache and the file path live in Module(), so a test that
 * needs a fresh read must release the cache first. Numbering and the plan of a rewrite are tested
 * on plain lists of ids, without a file. The last tests merge the predefined papers into a user's
 * file.
 */
#include "model/user_papers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/model_info.h"
#include "model/model_table.h"
#include "model/paper_tables.h"
#include "platform/module_state.h"
#include "platform/profile.h"
#include "tests/model/model_fixture.h"

namespace qelt {
namespace {

using test::DataSet;

// A user file with the given "UserDefPaper" section body, loaded into a fresh cache.
class UserPapers : public testing::Test {
   protected:
    DataSet data{false};

    // Writes the section as the whole user file and makes the cache match it. PaperEntry lists the
    // ids, numDefine limits how many of them are read, and each PaperN value holds name, width,
    // length, free size and unit.
    void Load(const std::wstring& section) {
        std::wstring text = L"[UserDefPaper]\r\n" + section;
        // The byte order mark. Windows profile functions treat a file as UTF-16 only when it
        // begins with it; without it the Japanese names in these tests would be read as ANSI.
        std::string bytes = "\xFF\xFE";
        for (wchar_t c : text) {
            // Low byte first, as the mark announces: U+6A5F becomes 5F 6A.
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        data.WriteCache(L"QELT.INI", bytes);
        // Needed before the load, because LoadUserPaperCache keeps a cache that is already there.
        // A test that calls Load in a loop would otherwise see the first case's papers in every
        // round.
        ReleaseUserPaperCache();
        LoadUserPaperCache();
    }

    // Returns the ids a query gives, by default without regard to limits. The size is passed in
    // bytes, two for each id, and the -7 fill exposes a record that was counted but not written. A
    // failed query (-1) gives an empty list, so it looks the same as no match.
    std::vector<int16_t> Ids(int selector = kUpId | kUpNoLimits, const LimitSet* limits = nullptr) {
        std::vector<int16_t> ids(300, -7);
        int n = QueryUserPapers(limits, selector, ids.data(), ids.size() * 2, 0);
        ids.resize(n < 0 ? 0 : static_cast<size_t>(n));
        return ids;
    }
};

TEST_F(UserPapers, EntryListEndsWithItsCommas) {
    struct Case {
        const wchar_t* what;
        const wchar_t* numDefine;
        const wchar_t* entries;
        std::vector<int16_t> ids;
        int highest;
    } cases[] = {
        {L"ends at the end of the list", L"3", L"357,358,", {357, 358}, 358},
        {L"last id without a comma is not counted", L"3", L"357,358", {357}, 358},
        {L"stops at numDefine", L"1", L"357,358,", {357}, 357},
        {L"empty list", L"2", L"", {}, 356},
        {L"no entries defined", L"0", L"357,", {}, 356},
        {L"numDefine far too large", L"100000", L"400,360,", {400, 360}, 400},
        {L"negative numDefine", L"-5", L"357,", {}, 356},
    };
    // The file holds values for all four papers in each case, so only numDefine and PaperEntry
    // decide the result. The highest id is not the last one listed (400,360 gives 400), it is 356
    // when there are no entries, and it takes in 358 even where the missing comma keeps that id
    // out of the list.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.what)));
        Load(std::wstring(L"numDefine=") + c.numDefine + L"\r\nPaperEntry=" + c.entries +
             L"\r\nPaper357=Photo,1000,1500,0,0\r\nPaper358=Long,2100,3500,1,1\r\n"
             L"Paper400=Far,1000,1000,0,0\r\nPaper360=Near,1000,1000,0,0\r\n");
        EXPECT_EQ(Ids(), c.ids);
        EXPECT_EQ(QueryUserPapers(nullptr, kUpHighestId, nullptr, 0, 0), c.highest);
    }
}

TEST_F(UserPapers, EntriesAreReadFieldByField) {
    std::wstring longName(45, L'N');
    Load(
        L"numDefine=4\r\nPaperEntry=357,358,359,361,\r\n"
        L"Paper357=" +
        longName +
        L",1000,1500,0,0\r\n"
        L"Paper358=Inch Free,2100,3500,1,1\r\n"
        L"Paper359=\u6a5f\u5bc6,99999,-4,7,10\r\n");  // Paper361 has no value
    UserPaper p;
    ASSERT_TRUE(FindUserPaper(357, &p));
    EXPECT_EQ(std::wstring(p.name), longName.substr(0, 39));
    EXPECT_EQ(p.width, 1000);
    EXPECT_EQ(p.length, 1500);
    EXPECT_EQ(p.freeSize, 0);
    EXPECT_EQ(p.unit, 0);
    ASSERT_TRUE(FindUserPaper(358, &p));
    EXPECT_STREQ(p.name, L"Inch Free");
    EXPECT_EQ(p.freeSize, 1);
    EXPECT_EQ(p.unit, 1);
    ASSERT_TRUE(FindUserPaper(359, &p));
    EXPECT_STREQ(p.name, L"\u6a5f\u5bc6");
    EXPECT_EQ(p.width, 0x7FFF);  // sizes are kept within their field
    EXPECT_EQ(p.length, 0);
    // Free size is kept as a flag: the 7 in the file becomes 1.
    EXPECT_EQ(p.freeSize, 1);
    EXPECT_EQ(p.unit, 1);                  // the character after the fourth comma is "1"
    EXPECT_FALSE(FindUserPaper(361, &p));  // an empty value leaves an empty slot (id 0)
    // The empty slot left by Paper361 has id 0, so a search for 0 must not take it for a paper.
    EXPECT_FALSE(FindUserPaper(0, &p));
    // The empty slot still counts as a record, so the query gives four ids, the last of them 0.
    EXPECT_EQ(Ids(), (std::vector<int16_t>{357, 358, 359, 0}));
    UserPaper index = {};
    wcscpy(index.name, L"Index 5x8");
    index.width = 1270;
    index.length = 2032;
    index.unit = 1;
    // Sizes are stored in tenths of a millimetre whatever the unit, which only decides how they
    // are shown: 1270 / 254 is 5.00 inches, and with unit 0 the same width reads 127.0 mm. In this
    // text the name is cut after 25 characters.
    EXPECT_EQ(FormatUserPaperName(index), L"Index 5x8 5.00 x 8.00in");
    index.unit = 0;
    wcscpy(index.name, L"A name of more than 25 characters");
    EXPECT_EQ(FormatUserPaperName(index), L"A name of more than 25 ch 127.0 x 203.2mm");
}

TEST_F(UserPapers, QueriesFilterByTheModelsLimits) {
    Load(
        L"numDefine=3\r\nPaperEntry=357,358,359,\r\n"
        L"Paper357=Short,1000,2000,0,0\r\nPaper358=Long,1000,4000,0,0\r\nPaper359=Inch,1270,2032,0,1\r\n");
    auto model = std::make_unique<ModelEntry>();
    // Only the paper of length 4000 falls outside, being longer than 3556; the lengths 2000 and
    // 2032 and all three widths fit.
    model->limits[kLimitsFreeSize].portrait = {2159, 3556, 2550, 4200, 860, 1400, 1015, 1653};
    const LimitSet limits = LimitsInForce(*model, false);
    // With limits given, a query returns the entries inside them. kUpOutsideLimits turns the
    // choice round, and kUpNoLimits ignores the limits although they are passed.
    EXPECT_EQ(Ids(kUpId, &limits), (std::vector<int16_t>{357, 359}));
    EXPECT_EQ(Ids(kUpId | kUpOutsideLimits, &limits), (std::vector<int16_t>{358}));
    EXPECT_EQ(QueryUserPapers(&limits, kUpCount, nullptr, 0, 0), 2);
    EXPECT_EQ(QueryUserPapers(&limits, kUpCount | kUpNoLimits, nullptr, 0, 0), 3);

    // One entry by id: the next id, with 0x8000 when the entry lies outside the limits.
    EXPECT_EQ(QueryUserPapers(&limits, kUpId, nullptr, 0, 357), 358);
    // The mark describes the entry asked for, not the one returned: 358 is outside, so its answer
    // is 359 with the top bit set, 0x8167. The next id itself is not filtered, as the query for
    // 357 just above shows by giving 358.
    EXPECT_EQ(QueryUserPapers(&limits, kUpId, nullptr, 0, 358), 359 | 0x8000);
    // 0 means that the entry exists and is the last one, whereas -1 means that no entry has this
    // id.
    EXPECT_EQ(QueryUserPapers(&limits, kUpId, nullptr, 0, 359), 0);
    EXPECT_EQ(QueryUserPapers(&limits, kUpId, nullptr, 0, 500), -1);

    // Records of each selector.
    struct {
        // Has the layout of the records the query writes: a two-byte id and then 64 characters,
        // 130 bytes with no padding between them.
        int16_t id;
        wchar_t name[64];
    } idName[2];
    EXPECT_EQ(QueryUserPapers(&limits, kUpIdName, idName, sizeof idName, 0), 2);
    EXPECT_EQ(idName[0].id, 357);
    EXPECT_STREQ(idName[0].name, L"Short 100.0 x 200.0mm");
    EXPECT_STREQ(idName[1].name, L"Inch 5.00 x 8.00in");
    // An id in the last argument limits the output to that entry, so three numbers are enough
    // here: id, width and length.
    int32_t idSize[3] = {};
    QueryUserPapers(&limits, kUpIdSize32, idSize, sizeof idSize, 359);
    EXPECT_EQ(idSize[0], 359);
    EXPECT_EQ(idSize[1], 1270);
    EXPECT_EQ(idSize[2], 2032);
    wchar_t shortName[16];
    QueryUserPapers(&limits, kUpShortName | kUpNoLimits, shortName, sizeof shortName, 0);
    EXPECT_STREQ(shortName, L"Short");
    int32_t kept = 0;
    // The two results change places for this selector: the count goes into the buffer, and the
    // return value is the first matching id.
    EXPECT_EQ(QueryUserPapers(&limits, kUpCountFirst | kUpOutsideLimits, &kept, sizeof kept, 0), 358);
    EXPECT_EQ(kept, 1);
    int16_t units[3] = {};
    QueryUserPapers(&limits, kUpUnit | kUpNoLimits, units, sizeof units, 0);
    EXPECT_EQ(units[2], 1);

    // The output size is respected: records that do not fit are left out.
    std::vector<uint8_t> out(2 * sizeof(UserPaper) + 7, 0xDE);
    EXPECT_EQ(QueryUserPapers(nullptr, kUpEntry, out.data(), sizeof(UserPaper) + 7, 0), 3);
    EXPECT_EQ(out[sizeof(UserPaper)], 0xDE);
    EXPECT_EQ(out.back(), 0xDE);
}

TEST_F(UserPapers, RefreshFollowsOtherWriters) {
    Load(L"numDefine=1\r\nPaperEntry=357,\r\nPaper357=First,1000,1500,0,0\r\nUpdateNo=4\r\n");
    const std::wstring ini = data.userIni();
    // Another process adds an entry without raising UpdateNo: the cache stays.
    WriteProfileText(ini.c_str(), L"UserDefPaper", L"Paper358", L"Second,1000,1500,0,0");
    WriteProfileText(ini.c_str(), L"UserDefPaper", L"PaperEntry", L"357,358,");
    WriteProfileText(ini.c_str(), L"UserDefPaper", L"numDefine", L"2");
    RefreshUserPaperCache();
    EXPECT_EQ(Ids().size(), 1u);
    // The refresh reloads only when this number differs from the cached one. A writer should raise
    // it after the entries: a process that reloaded in between would hold the new number with old
    // papers and would not look again.
    WriteProfileText(ini.c_str(), L"UserDefPaper", L"UpdateNo", L"5");
    RefreshUserPaperCache();
    EXPECT_EQ(Ids(), (std::vector<int16_t>{357, 358}));
    EXPECT_EQ(NewUserPaperId(), 359);
    // Loading again at attach keeps a cache that is already there.
    LoadUserPaperCache();
    EXPECT_EQ(Ids().size(), 2u);
}

// A process loads the cache at its first query of a user paper, from the file as it is then.
TEST_F(UserPapers, FirstQueryLoadsTheCache) {
    Load(L"numDefine=1\r\nPaperEntry=357,\r\nPaper357=First,1000,1500,0,0\r\n");
    // Drops the cache that Load made, which knows only 357. Finding 358 below then proves that the
    // query itself read the file after the later writes.
    ReleaseUserPaperCache();
    ASSERT_EQ(Module().userPaperCache, nullptr);
    WriteProfileText(Module().userIniPath, L"UserDefPaper", L"Paper358", L"Second,1000,1500,0,0");
    WriteProfileText(Module().userIniPath, L"UserDefPaper", L"PaperEntry", L"357,358,");
    WriteProfileText(Module().userIniPath, L"UserDefPaper", L"numDefine", L"2");
    UserPaper paper = {};
    EXPECT_TRUE(FindUserPaper(358, &paper));
    EXPECT_NE(Module().userPaperCache, nullptr);
    EXPECT_EQ(Ids(), (std::vector<int16_t>{357, 358}));
}

// Runs the numbering on the ids in the cache. With 612 in use the search starts again at 356, and
// as 356 and 357 are taken it gives 358.
TEST_F(UserPapers, NewIdsAboveTheRangeReuseFreeIds) {
    Load(
        L"numDefine=3\r\nPaperEntry=356,357,612,\r\n"
        L"Paper356=A,1000,1500,0,0\r\nPaper357=B,1000,1500,0,0\r\nPaper612=C,1000,1500,0,0\r\n");
    EXPECT_EQ(NewUserPaperId(), 358);
    Load(L"numDefine=1\r\nPaperEntry=611,\r\nPaper611=A,1000,1500,0,0\r\n");
    EXPECT_EQ(NewUserPaperId(), 612);
}

// Builds an entry for the edit tests, where a negative id marks a new paper that has no number
// yet. _TRUNCATE cuts a name that is too long; without it wcsncpy_s would treat that as an invalid
// argument.
UserPaper Paper(int id, const wchar_t* name, int width, int length, int freeSize = 0, int unit = 0) {
    UserPaper p = {};
    p.id = static_cast<int16_t>(id);
    wcsncpy_s(p.name, std::size(p.name), name, _TRUNCATE);
    p.width = static_cast<int16_t>(width);
    p.length = static_cast<int16_t>(length);
    p.freeSize = static_cast<int16_t>(freeSize);
    p.unit = static_cast<int16_t>(unit);
    return p;
}

// The highest id in use decides the method: up to 611 the answer is the next number, so 612 can
// still be given out, and only when 612 is itself in use does the search for a free id begin.
TEST(UserPaperNumbering, NextIdFollowsTheHighestUntil611) {
    struct Case {
        std::vector<int> used;
        int next;
    } cases[] = {
        {{}, 357},                     // the highest counts from 356
        {{357, 358}, 359},
        {{611}, 612},                  // 611 is not above the range yet
        {{356, 357, 612}, 358},        // past it: the lowest free id from 356
        {{357, 612}, 356},
        {{300, 12}, 357},              // ids below the range do not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.used));
        EXPECT_EQ(NextUserPaperId(c.used), c.next);
    }
}

TEST(UserPaperRewritePlan, NumbersOrdersAndEmpties) {
    struct Case {
        const char* what;
        std::vector<int> stored;
        // The inner braces are, in order, the pending entries, the deleted ids and the order of
        // the dialog's list. A new entry appears in the first and the last under the same negative
        // id.
        UserPaperEdits edits;
        // The new PaperEntry list, with real numbers in place of the negative ids. With 356 and
        // 611 stored, -1 becomes 612, and that puts the highest id past the range, so -2 gets 357.
        std::vector<int> entryIds;
        std::vector<int> writtenIds;
        // Deleted ids whose values are to be blanked. An id that a new entry has taken again must
        // stay out, or the new paper would lose its value.
        std::vector<int> emptied;
    } cases[] = {
        {"two new entries take 612 and then the lowest free id",
         {356, 611},
         {{Paper(-1, L"A", 1000, 1500), Paper(-2, L"B", 1000, 1500)}, {}, {356, 611, -1, -2}},
         {356, 611, 612, 357},
         {612, 357},
         {}},
        {"the list order is kept, deleted ids are emptied and left out",
         {357, 358, 359},
         {{Paper(358, L"Changed", 1000, 1500)}, {357}, {359, 358}},
         {359, 358},
         {358},
         {357}},
        {"ids the dialog did not show stay behind the listed ones",
         {357, 400, 358},
         {{}, {}, {358, 357}},
         {358, 357, 400},
         {},
         {}},
        {"a deleted id that a new entry takes again is not emptied",
         {356, 357, 700},
         {{Paper(-1, L"New", 1000, 1500)}, {357}, {356, 700, -1}},
         {356, 700, 357},
         {357},
         {}},
        {"duplicate and unknown ids are written once",
         {357, 357, 358},
         {{}, {}, {357, 357, 999}},
         {357, 358},
         {},
         {}},
    };
    // Stored ids missing from the order are added at the end, not dropped. In the last case the
    // order 357,357,999 gives 357 once, the unknown 999 disappears, and 358 follows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserPaperRewrite plan = PlanUserPaperRewrite(c.stored, c.edits);
        EXPECT_EQ(plan.entryIds, c.entryIds);
        std::vector<int> written;
        for (const UserPaper& p : plan.written)
            written.push_back(p.id);
        EXPECT_EQ(written, c.writtenIds);
        EXPECT_EQ(plan.emptied, c.emptied);
    }
}

TEST_F(UserPapers, RewriteWritesTheStoreAndReplacesTheCache) {
    Load(
        L"numDefine=3\r\nPaperEntry=357,358,611,\r\nUpdateNo=7\r\n"
        L"Paper357=Photo,1000,1500,0,0\r\nPaper358=Long,1000,4000,1,1\r\nPaper611=Card,1000,1500,0,0\r\n");
    const std::wstring ini = data.userIni();
    UserPaperEdits edits;
    edits.pending = {Paper(-1, L"Envelope C9", 1140, 1620, 1, 1), Paper(611, L"Card 2", 1050, 1480)};
    edits.deleted = {357};
    // The new entry becomes 612, one above 611, and the unlisted 358 goes last, which gives
    // "611,612,358,". One paper deleted and one added leave numDefine at 3.
    edits.order = {611, -1};  // 358 lies outside the dialog's limits and was not listed
    ASSERT_TRUE(RewriteUserPaperStore(ini.c_str(), edits));
    EXPECT_EQ(ReadProfileText(ini.c_str(), L"UserDefPaper", L"PaperEntry"), L"611,612,358,");
    EXPECT_EQ(ReadProfileText(ini.c_str(), L"UserDefPaper", L"numDefine"), L"3");
    // Raised by one from 7, so that other processes reload their caches at the next refresh.
    EXPECT_EQ(ReadProfileText(ini.c_str(), L"UserDefPaper", L"UpdateNo"), L"8");
    EXPECT_EQ(ReadProfileText(ini.c_str(), L"UserDefPaper", L"Paper357"), L"");
    EXPECT_EQ(ReadProfileText(ini.c_str(), L"UserDefPaper", L"Paper612"), L"Envelope C9,1140,1620,1,1");
    EXPECT_EQ(ReadProfileText(ini.c_str(), L"UserDefPaper", L"Paper611"), L"Card 2,1050,1480,0,0");
    EXPECT_EQ(ReadProfileText(ini.c_str(), L"UserDefPaper", L"Paper358"), L"Long,1000,4000,1,1");
    // The process cache follows at once.
    EXPECT_EQ(Ids(), (std::vector<int16_t>{611, 612, 358}));
    UserPaper p;
    ASSERT_TRUE(FindUserPaper(612, &p));
    EXPECT_STREQ(p.name, L"Envelope C9");
    EXPECT_EQ(p.unit, 1);
    EXPECT_EQ(ReadUserPaperFile(ini.c_str()).size(), 3u);
}

// A process without a user file (its path could not be built) has no cache to answer from.
TEST_F(UserPapers, StoreWithoutUserFileAnswersMinusOne) {
    Load(L"numDefine=1\r\nPaperEntry=357,\r\nPaper357=First,1000,1500,0,0\r\n");
    // A cache left from Load would still answer; without it the queries have to load from the
    // path, which is emptied next.
    ReleaseUserPaperCache();
    const std::wstring ini = Module().userIniPath;
    // The path belongs to the process, so it is put back at the end. The checks in between use
    // EXPECT and not ASSERT, because a failed ASSERT would leave the test before that happens.
    Module().userIniPath[0] = L'\0';
    UserPaper p;
    EXPECT_FALSE(FindUserPaper(357, &p));
    EXPECT_EQ(QueryUserPapers(nullptr, kUpCount, nullptr, 0, 0), -1);
    wcsncpy(Module().userIniPath, ini.c_str(), MAX_PATH - 1);
}

TEST(UserPaperMerge, PredefinedEntriesComeFirst) {
    DataSet data;
    const std::wstring ini = data.userIni();
    // The user already has entries, one of them with a predefined id.
    ASSERT_TRUE(EnsureUnicodeProfile(ini.c_str()));
    WriteProfileText(ini.c_str(), L"UserDefPaper", L"numDefine", L"3");
    WriteProfileText(ini.c_str(), L"UserDefPaper", L"PaperEntry", L"357,380,381,");
    WriteProfileText(ini.c_str(), L"UserDefPaper", L"Paper357", L"Mine,1111,1111,0,0");
    WriteProfileText(ini.c_str(), L"UserDefPaper", L"Paper380", L"\u30bb\u30c3\u30c8,1000,1500,0,0");
    WriteProfileText(ini.c_str(), L"UserDefPaper", L"Paper381", L"Other,1000,1500,0,1");
    WriteProfileText(ini.c_str(), L"UserDefPaper", L"UpdateNo", L"9");
    MergePredefinedUserPapers(data.Path(L"QELTUSR.DAT").c_str());
    // The predefined 356, 357 and 358 come first, then the user's own 380 and 381. The id 357 is
    // in both sets and is listed once, with the predefined values replacing "Mine", so 3 + 3 - 1
    // gives numDefine 5.
    EXPECT_EQ(ReadProfileText(ini.c_str(), L"UserDefPaper", L"PaperEntry"), L"356,357,358,380,381,");
    EXPECT_EQ(ReadProfileText(ini.c_str(), L"UserDefPaper", L"numDefine"), L"5");
    EXPECT_EQ(ReadProfileText(ini.c_str(), L"UserDefPaper", L"UpdateNo"), L"10");
    EXPECT_EQ(ReadProfileText(ini.c_str(), L"UserDefPaper", L"Paper357"), L"Photo 10x15,1000,1500,0,0");
    RefreshUserPaperCache();
    UserPaper p;
    ASSERT_TRUE(FindUserPaper(380, &p));
    EXPECT_STREQ(p.name, L"\u30bb\u30c3\u30c8");  // the user file is Unicode: names survive
    ASSERT_TRUE(FindUserPaper(356, &p));
    EXPECT_STREQ(p.name, L"Index 5x8");
    EXPECT_EQ(p.unit, 1);
}

TEST(UserPaperMerge, CreatesAUnicodeUserFile) {
    DataSet data;
    EnsureModel(test::kMono2410);  // rebuilding the common tables merges the predefined papers
    std::string bytes = data.ReadCache(L"QELT.INI");
    ASSERT_GE(bytes.size(), 2u);
    // The UTF-16 mark must be there from the start, since profile functions that create a file
    // themselves make an ANSI one.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    UserPaper p;
    EXPECT_TRUE(FindUserPaper(358, &p));
    EXPECT_STREQ(p.name, L"Report Long");
}

}  // namespace
}  // namespace qelt
