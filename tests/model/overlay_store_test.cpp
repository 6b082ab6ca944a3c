/*
 * Checks how page-list text is normalised or refused, and how an overlay definition stored in the
 * user ini file becomes a print record. The record tests store a definition with Define, have
 * Build look it up by id in the same ini file, and read the page bits back through Pages. Define
 * therefore has to run before Build.
 */
#include "model/overlay_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "tests/model/model_fixture.h"

namespace qelt {
namespace {

using test::DataSet;

// A reversed range is turned round, neighbouring pages are joined and an open end runs to 999, so
// "5-3,9-" becomes "3-5,9-999". Empty text is a valid, empty list.
TEST(PageList, NormalisesOrRefuses) {
    struct Case {
        const wchar_t* text;
        bool ok;
        const wchar_t* normal;
    } cases[] = {
        {L"5-3,9-", true, L"3-5,9-999"},
        {L"1,2,3,7", true, L"1-3,7"},
        {L"3-5,9", true, L"3-5,9"},
        {L" 4 , 2 ", true, L"2,4"},
        {L"999-997", true, L"997-999"},
        {L"", true, L""},
        {L"1000", false, nullptr},
        {L"1-2-3", false, nullptr},
        {L"-5", false, nullptr},
        {L"1;2", false, nullptr},
        {L"a", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + wcslen(c.text)));
        PageSet pages;
        ASSERT_EQ(ParsePageList(c.text, &pages), c.ok);
        if (c.ok) {
            EXPECT_EQ(FormatPageList(pages), c.normal);
        }
    }
}

class OverlayRecords : public testing::Test {
   protected:
    DataSet data{false};
    void Define(const wchar_t* id, const wchar_t* value) {
        ASSERT_TRUE(WriteProfileText(data.userIni().c_str(), L"Defined Overlay", id, value));
    }
    OverlayPrintRecord Build(uint32_t id, int mode, bool expectFound = true) {
        OverlayPrintRecord r;
        // The fill pattern exposes a field that is left unset, which zeroed memory could hide.
        std::memset(&r, 0xde, sizeof r);
        EXPECT_EQ(BuildOverlayPrintRecord(data.userIni().c_str(), id, mode, &r), expectFound);
        return r;
    }
    static std::vector<int> Pages(const OverlayPrintRecord& r) {
        std::vector<int> pages;
        // Page n is bit n % 16 of word n / 16. The scan runs past page 999 so that stray bits
        // above it are reported too.
        for (int n = 0; n < 1024; ++n)
            if (r.pageSet[n / 16] & (1u << (n % 16)))
                pages.push_back(n);
        return pages;
    }
};

TEST_F(OverlayRecords, CustomPagesBecomePageSetBits) {
    Define(L"4", L"Form!1,2!4!3-5,9");
    OverlayPrintRecord r = Build(4, 1);
    EXPECT_EQ(r.id, 4u);
    EXPECT_EQ(r.forms[0], 1);
    EXPECT_EQ(r.forms[1], 2);
    EXPECT_EQ(r.forms[2], -1);
    EXPECT_EQ(r.pageSelection, 4);
    EXPECT_EQ(Pages(r), (std::vector<int>{3, 4, 5, 9}));
    // Pages 3, 4 and 5 give 0x38 and page 9 gives 0x200.
    EXPECT_EQ(r.pageSet[0], 0x0238);
}

TEST_F(OverlayRecords, TestPrintSendsSelectionOneAndOtherSelectionsNoPages) {
    Define(L"1", L"Letterhead!7!2!");
    Define(L"2", L"Odd!30000,-4,12,99!4!1-");
    // Mode 2 replaces the stored selection 2 with 1; mode 1 below passes it on.
    OverlayPrintRecord r = Build(1, 2);
    EXPECT_EQ(r.pageSelection, 1);
    EXPECT_EQ(r.forms[0], 7);
    EXPECT_TRUE(Pages(r).empty());
    EXPECT_EQ(Build(1, 1).pageSelection, 2);

    OverlayPrintRecord open = Build(2, 1);
    EXPECT_EQ(open.forms[0], 30000);
    EXPECT_EQ(open.forms[1], -1) << "negative numbers are kept within -1";
    EXPECT_EQ(open.forms[2], 12);
    EXPECT_EQ(Pages(open).size(), 999u);
}

TEST_F(OverlayRecords, BadStoredValuesAreBounded) {
    Define(L"8", L"X!1!77!3");
    Define(L"16", L"Y!1!4!3,,zz");
    EXPECT_EQ(Build(8, 1).pageSelection, 0);
    OverlayPrintRecord bad = Build(16, 1);
    EXPECT_EQ(bad.pageSelection, 4);
    EXPECT_TRUE(Pages(bad).empty()) << "a page list that does not parse marks no page";
    // An unknown id returns false but still fills the record: the id asked for, no forms and no
    // pages.
    OverlayPrintRecord missing = Build(32, 1, false);
    EXPECT_EQ(missing.id, 32u);
    EXPECT_EQ(missing.forms[0], -1);
    EXPECT_EQ(missing.pageSelection, 0);
    EXPECT_TRUE(Pages(missing).empty());
}

}  // namespace
}  // namespace qelt
