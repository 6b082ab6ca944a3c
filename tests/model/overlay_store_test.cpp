/*
 * Checks how overlay page lists are parsed and how overlay definitions go to and from the user's
 * profile file. The page list tests work on plain strings, while the others first store raw lines
 * with Define and then call the code under test on the same file. A stored line is keyed by the
 * overlay's decimal id and holds name, forms, page selection and custom pages, separated by "!".
 * Broken lines are stored on purpose, to show which values are bounded and which entries are
 * dropped.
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

TEST(PageList, NormalisesOrRefuses) {
    // A reversed range is swapped and an open one runs to page 999, so "5-3,9-" becomes
    // "3-5,9-999". Neighbouring single pages are joined into a range. The normal text is read only
    // when ok is true.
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
    // The record is filled with 0xde first, so a field that the builder leaves unset shows up as a
    // wrong value, also when the id is not found.
    OverlayPrintRecord Build(uint32_t id, int mode, bool expectFound = true) {
        OverlayPrintRecord r;
        std::memset(&r, 0xde, sizeof r);
        EXPECT_EQ(BuildOverlayPrintRecord(data.userIni().c_str(), id, mode, &r), expectFound);
        return r;
    }
    // Page n is bit n % 16 of word n / 16. The scan runs past page 999, so stray bits behind the
    // last valid page are reported too.
    static std::vector<int> Pages(const OverlayPrintRecord& r) {
        std::vector<int> pages;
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
    // Pages 3, 4, 5 and 9 give 0x08 + 0x10 + 0x20 + 0x200 = 0x238, all in the first word.
    EXPECT_EQ(r.pageSet[0], 0x0238);
}

TEST_F(OverlayRecords, TestPrintSendsSelectionOneAndOtherSelectionsNoPages) {
    Define(L"1", L"Letterhead!7!2!");
    Define(L"2", L"Odd!30000,-4,12,99!4!1-");
    // Mode 2 overrides the stored selection 2 with 1, while mode 1 keeps it.
    OverlayPrintRecord r = Build(1, 2);
    EXPECT_EQ(r.pageSelection, 1);
    EXPECT_EQ(r.forms[0], 7);
    EXPECT_TRUE(Pages(r).empty());
    EXPECT_EQ(Build(1, 1).pageSelection, 2);

    OverlayPrintRecord open = Build(2, 1);
    EXPECT_EQ(open.forms[0], 30000);
    EXPECT_EQ(open.forms[1], -1) << "negative numbers are kept within -1";
    EXPECT_EQ(open.forms[2], 12);
    // The open range "1-" covers pages 1 to 999; page 0 is not among them.
    EXPECT_EQ(Pages(open).size(), 999u);
}

TEST_F(OverlayRecords, BadStoredValuesAreBounded) {
    Define(L"8", L"X!1!77!3");
    Define(L"16", L"Y!1!4!3,,zz");
    // The stored selection 77 is out of range and becomes 0, so the page list "3" has no effect on
    // it.
    EXPECT_EQ(Build(8, 1).pageSelection, 0);
    OverlayPrintRecord bad = Build(16, 1);
    EXPECT_EQ(bad.pageSelection, 4);
    EXPECT_TRUE(Pages(bad).empty()) << "a page list that does not parse marks no page";
    // An unknown id returns false but still yields a complete record: the id asked for, no forms
    // and no pages.
    OverlayPrintRecord missing = Build(32, 1, false);
    EXPECT_EQ(missing.id, 32u);
    EXPECT_EQ(missing.forms[0], -1);
    EXPECT_EQ(missing.pageSelection, 0);
    EXPECT_TRUE(Pages(missing).empty());
}

TEST(PageList, TellsWhyItRefuses) {
    PageSet pages;
    EXPECT_EQ(CheckPageList(L"1000", &pages), PageListResult::kPageTooHigh);
    EXPECT_EQ(CheckPageList(L"1-2-3", &pages), PageListResult::kInvalidCharacter);
    EXPECT_EQ(CheckPageList(L"2;3", &pages), PageListResult::kInvalidCharacter);
    EXPECT_EQ(CheckPageList(L"2-3", &pages), PageListResult::kOk);
}

using OverlayDefinitions = OverlayRecords;

// Stops at the field's capacity, so a field without a terminator is not read past its end.
std::wstring Text(const wchar_t* field, size_t capacity) {
    return std::wstring(field, wcsnlen(field, capacity));
}

// What the dialogs read from the shared file: single-bit keys only, once each, at most 32, every
// field within its capacity; and what they write reads back the same.
TEST_F(OverlayDefinitions, ReadWithinBoundsAndWriteBack) {
    Define(L"1", L"Letterhead!7!0!");
    Define(L"0", L"Zero!1!0!");
    Define(L"3", L"Two bits!1!0!");
    Define(L"x4", L"Not a number!1!0!");
    // Every text field is too long here and is cut to one character less than its capacity: 63, 31
    // and 255.
    Define(L"64", (std::wstring(100, L'N') + L"!" + std::wstring(40, L'1') + L"!9!" + std::wstring(300, L'7')).c_str());
    Define(L"0128", L"Leading zero!2");
    std::vector<OverlayDefinition> read = ReadOverlayDefinitions(data.userIni().c_str());
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].id, 1u);
    EXPECT_EQ(Text(read[0].name, 64), L"Letterhead");
    EXPECT_EQ(Text(read[0].forms, 32), L"7");
    EXPECT_EQ(read[1].id, 64u);
    EXPECT_EQ(Text(read[1].name, 64).size(), 63u);
    EXPECT_EQ(Text(read[1].forms, 32).size(), 31u);
    EXPECT_EQ(read[1].pages, 0u) << "a page selection outside 0..4";
    EXPECT_EQ(Text(read[1].customPages, 256).size(), 255u);
    EXPECT_EQ(read[2].id, 128u);
    EXPECT_EQ(Text(read[2].customPages, 256), L"") << "a value without its last fields";

    ASSERT_TRUE(WriteOverlayDefinitions(data.userIni().c_str(), read));
    EXPECT_EQ(ReadProfileText(data.userIni().c_str(), L"Defined Overlay", L"1"), L"Letterhead!7!0!");
    EXPECT_EQ(ReadProfileText(data.userIni().c_str(), L"Defined Overlay", L"3"), L"") << "the section was rewritten";
    std::vector<OverlayDefinition> again = ReadOverlayDefinitions(data.userIni().c_str());
    ASSERT_EQ(again.size(), read.size());
    // The raw bytes are compared from id onwards, so characters behind a terminator count as well.
    // The 16 taken off the size has to be kept in step with the structure's layout.
    for (size_t i = 0; i < again.size(); ++i)
        EXPECT_EQ(std::memcmp(&again[i].id, &read[i].id, sizeof(OverlayDefinition) - 16), 0) << i;
}

TEST_F(OverlayDefinitions, AtMostThirtyTwoAreRead) {
    for (int bit = 0; bit < 32; ++bit)
        Define(std::to_wstring(1u << bit).c_str(), L"Form!1!0!");
    // Key 1 was already written for bit 0, so the count must stay at 32.
    Define(L"1", L"Repeated!1!0!");
    EXPECT_EQ(ReadOverlayDefinitions(data.userIni().c_str()).size(), 32u);
}

}  // namespace
}  // namespace qelt
