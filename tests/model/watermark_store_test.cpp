/*
 * Checks how watermarks are kept in the user file, one comma-separated line for each key in the
 * Watermark section. Entries are formatted and written as a whole list, then read back in stored
 * order, with numbers clamped and texts cut on the way in. New keys are derived from the text and
 * the keys already in the list. The last tests merge a predefined list from a second file into the
 * user's own.
 */
#include "model/watermark_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/profile.h"
#include "tests/model/model_fixture.h"

namespace qelt {
namespace {

using test::DataSet;

// Builds an entry with ordinary values. wcsncpy adds no NUL when it cuts a text, so the zeroed
// structure supplies it; 63 and 31 characters are the longest texts that the fields keep.
WatermarkEntry Entry(const wchar_t* key, const wchar_t* text) {
    WatermarkEntry e = {};
    wcsncpy(e.key, key, 63);
    wcsncpy(e.text, text, 63);
    wcsncpy(e.faceName, L"Arial", 31);
    e.size = 72;
    e.angle = 45;
    e.color = 0x00C0C0C0;
    e.weight = 400;
    e.basePosition = 3;
    e.resolution = 300;
    return e;
}

std::vector<std::wstring> Keys(const std::vector<WatermarkEntry>& list) {
    std::vector<std::wstring> keys;
    for (const auto& e : list)
        keys.push_back(e.key);
    return keys;
}

// The characters of TOP add up to 84 + 79 + 80 = 243, written as seven decimal digits. POT and OPT
// have the same sum, so each moves up to the next key not in the list, 244 and then 245.
TEST(WatermarkStore, KeyIsTheSumOfTheTextRaisedPastTakenKeys) {
    std::vector<WatermarkEntry> list;
    EXPECT_EQ(NewWatermarkKey(L"TOP", list), L"W0000243");
    list.push_back(Entry(L"W0000243", L"TOP"));
    EXPECT_EQ(NewWatermarkKey(L"POT", list), L"W0000244");
    list.push_back(Entry(L"W0000244", L"POT"));
    EXPECT_EQ(NewWatermarkKey(L"OPT", list), L"W0000245");
    EXPECT_EQ(NewWatermarkKey(L"", {}), L"W0000000");
}

// Numbers outside their range move to its nearest end: size 1 to 600, angle -180 to 180, colour 0
// to 0xFFFFFF, offsets -1000 to 1000. An angle of 270 therefore becomes 180 and is not turned into
// -90. Reading stops at the first character that is no decimal digit, so "10x" gives 10 and "0x10"
// gives 0.
TEST(WatermarkStore, ReadValuesAreClampedAndCut) {
    struct Case {
        const wchar_t* value;
        int size, angle;
        uint32_t color;
        int x, y;
    } cases[] = {
        {L"72,270,0,0,0,400,0,0,Arial,,T,,,3,0", 72, 180, 0, 0, 0},
        {L"72,-200,0,0,0,400,0,0,Arial,,T,,,3,0", 72, -180, 0, 0, 0},
        {L"0,0,-5,-2000,2000,400,0,0,Arial,,T,,,3,0", 1, 0, 0, -1000, 1000},
        {L"1,0,16777216,0,0,400,0,0,Arial,,T,,,3,0", 1, 0, 0xFFFFFF, 0, 0},
        {L"2,  -45,255,7,-7,400,0,0,Arial,,T,,,3,0", 2, -45, 255, 7, -7},
        {L"900,10x,0x10,0,0,400,0,0,Arial,,T,,,3,0", 600, 10, 0, 0, 0},
        {L"", 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The values are plain ASCII, so narrowing them character by character loses nothing.
        SCOPED_TRACE(testing::Message() << std::string(c.value, c.value + wcslen(c.value)));
        WatermarkEntry e = {};
        ParseWatermarkValue(c.value, &e);
        EXPECT_EQ(e.size, c.size);
        EXPECT_EQ(e.angle, c.angle);
        EXPECT_EQ(e.color, c.color);
        EXPECT_EQ(e.xOffset, c.x);
        EXPECT_EQ(e.yOffset, c.y);
    }
}

TEST(WatermarkStore, TextsAreCutToTheirFields) {
    std::wstring longText(200, L'x');
    // The field between the face name and the text is read past and not kept, so spare stays empty
    // although the line has a word there.
    std::wstring value = L"72,0,0,0,0,700,1,2," + std::wstring(40, L'f') + L",spare," + longText + L",,300,6,3";
    WatermarkEntry e = {};
    ParseWatermarkValue(value, &e);
    EXPECT_EQ(std::wstring(e.faceName), std::wstring(31, L'f'));
    EXPECT_EQ(std::wstring(e.text), std::wstring(63, L'x'));
    EXPECT_EQ(e.spare[0], L'\0');
    EXPECT_EQ(e.weight, 700);
    EXPECT_EQ(e.italic, 1);
    EXPECT_EQ(e.charSet, 2);
    EXPECT_EQ(e.resolution, 300);
    EXPECT_EQ(e.basePosition, 6);
    EXPECT_EQ(e.trim, 3);
}

TEST(WatermarkStore, WritesTheStoredLineAndReadsItBack) {
    DataSet data(false);
    WatermarkEntry top = Entry(L"W0000243", L"TOP");
    top.xOffset = -12;
    top.trim = 2;
    WatermarkEntry secret = Entry(L"W0000600", L"SECRET");
    secret.angle = -90;
    // The entry without a key is left out of the file, and the other two keep their list order
    // instead of being sorted by key.
    std::vector<WatermarkEntry> list = {secret, Entry(L"", L"no key"), top};
    ASSERT_TRUE(WriteWatermarkList(data.userIni().c_str(), list));
    // The colour 0x00C0C0C0 is stored in decimal as 12632256. The resolution of 300 is not
    // written; its place, the third from the end, stays empty.
    EXPECT_EQ(ReadProfileText(data.userIni().c_str(), L"Watermark", L"W0000243"),
              L"72,45,12632256,-12,0,400,0,0,Arial,,TOP,,,3,2");

    std::vector<WatermarkEntry> read = ReadWatermarkList(data.userIni().c_str());
    EXPECT_EQ(Keys(read), (std::vector<std::wstring>{L"W0000600", L"W0000243"}));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].angle, -90);
    EXPECT_STREQ(read[1].text, L"TOP");
    EXPECT_EQ(read[1].xOffset, -12);

    WatermarkEntry one = {};
    EXPECT_TRUE(ReadWatermark(data.userIni().c_str(), L"W0000600", &one));
    EXPECT_STREQ(one.text, L"SECRET");
    // A size unlike the stored 72 shows whether a failed read touches the entry.
    one.size = 9;
    EXPECT_FALSE(ReadWatermark(data.userIni().c_str(), L"W0000001", &one));
    EXPECT_FALSE(ReadWatermark(data.userIni().c_str(), L"", &one));
    EXPECT_EQ(one.size, 9) << "a missing key leaves the entry alone";
}

// The comma separates the fields of a line, so a text containing one cannot be stored. Formatting
// answers with an empty string, and the write fails before it changes anything, even though the
// first entry of the list is valid.
TEST(WatermarkStore, TextWithACommaIsRefusedAndTheStoredListKept) {
    DataSet data(false);
    std::vector<WatermarkEntry> list = {Entry(L"W0000243", L"TOP")};
    ASSERT_TRUE(WriteWatermarkList(data.userIni().c_str(), list));
    list.push_back(Entry(L"W0000300", L"A,B"));
    EXPECT_EQ(FormatWatermarkValue(list.back()), L"");
    EXPECT_FALSE(WriteWatermarkList(data.userIni().c_str(), list));
    EXPECT_EQ(Keys(ReadWatermarkList(data.userIni().c_str())), std::vector<std::wstring>{L"W0000243"});
}

TEST(WatermarkStore, PredefinedWatermarksComeFirst) {
    DataSet data(false);
    std::vector<WatermarkEntry> own = {Entry(L"W0000500", L"MINE"), Entry(L"W0000243", L"OLD TOP"),
                                       Entry(L"W0000501", L"ALSO MINE")};
    ASSERT_TRUE(WriteWatermarkList(data.userIni().c_str(), own));
    data.Write(L"QELTUSR.DAT",
               "[WatermarkList]\r\nnumDefine=3\r\nWatermarkEntry=243,77,90\r\n"
               "WMK243=60,30,255,0,0,700,0,0,Arial,,TOP,,,3,0\r\n"
               "WMK77=60,30,255,0,0,700,0,0,Arial,,M,,,3,0\r\n");
    // The predefined entries keep the order of their own list, 243 before 77, and the user's 500
    // and 501 follow in theirs. The user's 243 is replaced, not doubled.
    InstallPredefinedWatermarks(data.userIni().c_str(), data.Path(L"QELTUSR.DAT").c_str());
    std::vector<WatermarkEntry> list = ReadWatermarkList(data.userIni().c_str());
    // 90 is not followed by a comma, so only 243 and 77 are predefined.
    EXPECT_EQ(Keys(list), (std::vector<std::wstring>{L"W0000243", L"W0000077", L"W0000500", L"W0000501"}));
    ASSERT_FALSE(list.empty());
    EXPECT_STREQ(list[0].text, L"TOP");
    EXPECT_EQ(list[0].color, 255u);
}

// numDefine=0 wins over the id in WatermarkEntry. If 243 were taken as predefined here, it would
// move ahead of 500, which the order check would show.
TEST(WatermarkStore, NoPredefinedWatermarksLeaveTheStoreAlone) {
    DataSet data(false);
    std::vector<WatermarkEntry> own = {Entry(L"W0000500", L"MINE"), Entry(L"W0000243", L"TOP")};
    ASSERT_TRUE(WriteWatermarkList(data.userIni().c_str(), own));
    data.Write(L"QELTUSR.DAT", "[WatermarkList]\r\nnumDefine=0\r\nWatermarkEntry=243,\r\n");
    InstallPredefinedWatermarks(data.userIni().c_str(), data.Path(L"QELTUSR.DAT").c_str());
    EXPECT_EQ(Keys(ReadWatermarkList(data.userIni().c_str())),
              (std::vector<std::wstring>{L"W0000500", L"W0000243"}));
}

}  // namespace
}  // namespace qelt
