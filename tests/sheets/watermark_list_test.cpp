/*
 * Loads, edits and stores the list of watermarks that the user's INI file keeps in its [Watermark]
 * section. A test writes that section, loads it into a RecordList, and looks at the copy that
 * WatermarkEntries returns. Line zero is built from the user defaults and is not stored, so the
 * list's count is one more than the number of its stored watermarks. Changes stay in memory until
 * StoreWatermarkList writes them, and ReadWatermarkList then reads the file on its own.
 */
#include "sheets/watermark_list.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "sheets/dialogs/watermark_values.h"
#include "tests/model/model_fixture.h"

namespace qelt {
namespace {

// The rest stays zero; the first test looks for these values in line zero.
UserDefaults Defaults() {
    UserDefaults d = {};
    d.UDwFontSize = 72;
    d.UDwAngle = 45;
    wcscpy(d.UDszFont, L"Arial");
    d.UDlfWeight = 400;
    d.UDdwColor = 0xC0C0C0;
    d.UDBasePos = 3;
    return d;
}

class WatermarkList : public testing::Test {
protected:
    test::DataSet data{false};
    RecordList list;
    // Empties the list after each test, also after a failed one.
    void TearDown() override { RecordListClear(&list); }
    void WriteList(const std::string& body) { data.WriteCache(L"QELT.INI", "[Watermark]\r\n" + body); }
};

TEST_F(WatermarkList, LineZeroComesFromTheUserDefaultsAndTheStoreFollows) {
    WriteList("W0000243=40,0,255,0,0,700,0,0,Arial,,TOP,,,3,0\r\nW0000500=20,-45,0,0,0,400,1,0,Arial,,Draft,,,6,2\r\n");
    ASSERT_TRUE(LoadWatermarkList(&list, Defaults(), data.userIni().c_str()));
    const auto entries = WatermarkEntries(list);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_STREQ(entries[0].key, L"");
    EXPECT_STREQ(entries[0].text, L"");
    EXPECT_STREQ(entries[0].faceName, L"Arial");
    EXPECT_EQ(entries[0].size, 72);
    EXPECT_EQ(entries[0].angle, 45);
    EXPECT_EQ(entries[0].color, 0xC0C0C0u);
    // Not among the defaults set above: line zero gets its resolution of 300 elsewhere.
    EXPECT_EQ(entries[0].resolution, 300);
    EXPECT_STREQ(entries[1].key, L"W0000243");
    EXPECT_STREQ(entries[2].text, L"Draft");
    EXPECT_EQ(entries[2].trim, 2);
}

// Of T0 to T19 the list takes T0 to T15, which makes 17 lines with line zero. Without T0 it stores
// 15 of its own, and the four it never took follow: T1 to T15 at 0 to 14, T16 to T19 at 15 to 18,
// 19 in all.
TEST_F(WatermarkList, TakesAtMostSixteenStoredWatermarksAndLosesNoneOnStore) {
    std::string body;
    for (int i = 0; i < 20; ++i)
        body += "W00001" + std::to_string(10 + i) + "=40,0,0,0,0,400,0,0,Arial,,T" + std::to_string(i) + ",,,3,0\r\n";
    WriteList(body);
    ASSERT_TRUE(LoadWatermarkList(&list, Defaults(), data.userIni().c_str()));
    EXPECT_EQ(list.count, 17);
    EXPECT_STREQ(WatermarkEntries(list).back().text, L"T15");
    // Storing the list keeps the four it did not take, after the list's own.
    ASSERT_TRUE(RemoveWatermark(&list, L"W0000110"));
    ASSERT_TRUE(StoreWatermarkList(list, data.userIni().c_str()));
    const auto stored = ReadWatermarkList(data.userIni().c_str());
    ASSERT_EQ(stored.size(), 19u);
    EXPECT_STREQ(stored[0].text, L"T1");
    EXPECT_STREQ(stored[15].text, L"T16");
    EXPECT_STREQ(stored[18].text, L"T19");
}

// Wild list values come in within the store's ranges, and the editor shows them as valid ones;
// no text runs over its field.
TEST_F(WatermarkList, WildStoredValuesLoadClampedAndCut) {
    const std::string longText(500, 'x');
    // The first line breaks every range, the second stops after five tokens, and the third
    // overfills the face and text fields under a key of another form.
    WriteList("W0000001=0,400,99999999999,5000,-5000,400,0,0,Arial,,A,,,9,7\r\n"
              "W0000002=700,-400,-1,0,0\r\n"
              "Junk=40,0,0,0,0,400,0,0," + std::string(100, 'F') + ",," + longText + ",,,3,0\r\n");
    ASSERT_TRUE(LoadWatermarkList(&list, Defaults(), data.userIni().c_str()));
    const auto entries = WatermarkEntries(list);
    ASSERT_EQ(entries.size(), 4u);
    const WatermarkEntry& a = entries[1];
    EXPECT_EQ(a.size, 1);
    EXPECT_EQ(a.angle, 180);
    EXPECT_LE(a.color, 0xFFFFFFu);
    EXPECT_EQ(a.xOffset, 1000);
    EXPECT_EQ(a.yOffset, -1000);
    const WatermarkEntry shown = ShownWatermark(a);
    // Base 9 and trim 7 turn into the editor's defaults 3 and 0, not into the nearest bounds 6 and
    // 3.
    EXPECT_EQ(shown.basePosition, 3);
    EXPECT_EQ(shown.trim, 0);
    const WatermarkEntry& b = entries[2];
    EXPECT_EQ(b.size, 600);
    EXPECT_EQ(b.angle, -180);
    EXPECT_STREQ(b.text, L"") << "missing tokens read empty";
    const WatermarkEntry& junk = entries[3];
    EXPECT_STREQ(junk.key, L"Junk");
    // The text keeps 63 characters and the face 31, which leaves room for the terminator in fields
    // of 64 and 32.
    EXPECT_EQ(wcslen(junk.text), 63u);
    EXPECT_EQ(wcslen(junk.faceName), 31u);
}

// Nothing is written first, so the list starts with line zero alone.
TEST_F(WatermarkList, AppendReplaceRemoveAndStore) {
    ASSERT_TRUE(LoadWatermarkList(&list, Defaults(), data.userIni().c_str()));
    WatermarkEntry e = NoWatermarkEntry(Defaults());
    wcscpy(e.text, L"TOP");
    wcscpy(e.key, NewWatermarkKey(e.text, WatermarkEntries(list)).c_str());
    ASSERT_TRUE(AppendWatermark(&list, e));
    WatermarkEntry pot = e;
    wcscpy(pot.text, L"POT");
    // POT has the same character sum as TOP, 84 + 79 + 80 = 243. TOP has to be in the list before
    // this key is made; only then is 243 seen as taken and 244 chosen.
    wcscpy(pot.key, NewWatermarkKey(pot.text, WatermarkEntries(list)).c_str());
    ASSERT_TRUE(AppendWatermark(&list, pot));
    EXPECT_STREQ(WatermarkEntries(list)[1].key, L"W0000243");
    EXPECT_STREQ(WatermarkEntries(list)[2].key, L"W0000244");

    e.size = 99;
    // Keys match without regard to case, so the lower-case w still finds the entry.
    wcscpy(e.key, L"w0000243");
    EXPECT_TRUE(ReplaceWatermark(&list, e));
    EXPECT_EQ(WatermarkEntries(list)[1].size, 99);
    EXPECT_EQ(list.count, 3);
    wcscpy(e.key, L"W0000999");
    // An unknown key is reported as a failure, as is the second removal below.
    EXPECT_FALSE(ReplaceWatermark(&list, e));

    ASSERT_TRUE(StoreWatermarkList(list, data.userIni().c_str()));
    const auto stored = ReadWatermarkList(data.userIni().c_str());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].size, 99);

    EXPECT_TRUE(RemoveWatermark(&list, L"W0000243"));
    EXPECT_FALSE(RemoveWatermark(&list, L"W0000243"));
    EXPECT_EQ(list.count, 2);
    EXPECT_STREQ(WatermarkEntries(list)[1].text, L"POT");
}

}  // namespace
}  // namespace qelt
