/*
 * Checks the lookups that translate between record values and print ticket names, by direct
 * function calls without a provider. Integer parsing and saturation come first, then user paper
 * names in both directions, then the option tables searched by value and by name. The last test
 * picks a resolution row from a model's quality levels. The tests share no state and depend on no
 * order.
 */
#include "ticket/schema_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <memory>
#include <string>

#include "ticket/settings_to_ticket.h"

namespace qelt {
namespace {

// Parsing skips leading blanks, takes one sign and stops at the first character that is no digit.
// So "12abc" gives 12, and "+-3" gives 0 because the second sign ends the number before a digit is
// seen. Values outside int stop at the nearest limit: 2147483648 gives INT_MAX.
TEST(SchemaTables, TicketIntegersAreReadLikeTheRuntimeReadsThemAndSaturate) {
    struct Case {
        const wchar_t* text;
        int value;
    } const cases[] = {
        {L"42", 42},
        {L"  \t+17", 17},
        {L"-5", -5},
        {L"12abc", 12},
        {L"abc", 0},
        {L"", 0},
        {L"-", 0},
        {L"+-3", 0},
        {L"2147483647", INT_MAX},
        {L"2147483648", INT_MAX},
        {L"-2147483648", INT_MIN},
        {L"-99999999999999999999999999", INT_MIN},
        {L"999999999999999999999999999999999999", INT_MAX},
        {L"0x1F", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseTicketInteger(c.text), c.value) << testing::PrintToString(std::wstring(c.text));
    // A plain cast to short would turn 40000 into -25536, so values outside the field's range are
    // clamped first.
    EXPECT_EQ(SaturateToShort(40000), SHRT_MAX);
    EXPECT_EQ(SaturateToShort(-40000), SHRT_MIN);
    EXPECT_EQ(SaturateToShort(-7), -7);
}

// A name is "User" and the id in exactly ten digits. The reverse lookup refuses nine or eleven
// digits, a lower-case "u" and letters among the digits, but also the well-formed id 355, just
// below the accepted 356.
TEST(SchemaTables, UserPapersHaveNamesOfTheirIds) {
    EXPECT_EQ(UserPaperOptionName(356), L"User0000000356");
    EXPECT_EQ(UserPaperOptionName(32767), L"User0000032767");
    struct Case {
        const wchar_t* name;
        int id;  // 0: not a user paper's name
    } const cases[] = {
        {L"User0000000356", 356}, {L"User0000000611", 611},
        {L"User0000000355", 0},   {L"User0000000256", 0},
        {L"User000000356", 0},    {L"User00000003560", 0},
        {L"user0000000356", 0},   {L"User00000003x6", 0},
        {L"User0000040000", 0},   {L"User0000000DMPAPER_B6_HALF", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        const std::optional<int> id = UserPaperIdOfOptionName(c.name);
        // 0 can stand for a refused name because no case expects a real id of 0.
        EXPECT_EQ(id.value_or(0), c.id);
    }
}

TEST(SchemaTables, OptionTablesNameVocabularyWordsInTheirNamespaces) {
    EXPECT_EQ(PaperOptions().size(), 42u);
    EXPECT_EQ(MediaTypeOptions().size(), 18u);
    EXPECT_EQ(DuplexOptions().size(), 5u);
    for (auto table : {PaperOptions(), InputBinOptions(), MediaTypeOptions(), DuplexOptions(), CollateOptions(),
                       OrientationOptions(), ScalingOptions()}) {
        for (const SchemaOptionItem& row : table) {
            EXPECT_TRUE(row.item.ns == SchemaWord::Psk || row.item.ns == SchemaWord::Private);
            EXPECT_STRNE(VocabularyText(row.item.name), L"");
        }
    }
    // Paper 269 is written under its private name; both names are read.
    EXPECT_EQ(FindOptionByValue(PaperOptions(), 269)->item.name, SchemaWord::User0000000269);
    EXPECT_EQ(FindOptionByName(PaperOptions(), L"NorthAmericaTabloidExtra")->value, 269);
    EXPECT_EQ(FindOptionByName(PaperOptions(), L"ISOA4")->value, 9);
    // Names are matched by case, and a value without a row gives null, which callers have to
    // check.
    EXPECT_EQ(FindOptionByName(PaperOptions(), L"isoa4"), nullptr);
    EXPECT_EQ(FindOptionByValue(MediaTypeOptions(), 8), nullptr);
    // This lookup returns a row, not a pointer: source 523 gets AutoSelect where the finders above
    // would give null.
    EXPECT_EQ(InputBinOptionOfSource(4).item.name, SchemaWord::User00000004);
    EXPECT_EQ(InputBinOptionOfSource(523).item.name, SchemaWord::AutoSelect);
    for (int row = 0; row < kResolutionOptionRows; ++row)
        EXPECT_EQ(HasResolutionName(row), row < 2 || row > 4) << row;
    EXPECT_FALSE(HasResolutionName(-1));
    EXPECT_FALSE(HasResolutionName(9));
    EXPECT_EQ(ResolutionOptions()[8].level, 4);
}

// The row a record's print quality is written with, on models with given quality levels.
TEST(SchemaTables, ResolutionRowOfAPrintQuality) {
    auto model = std::make_unique<ModelEntry>();
    struct Case {
        // Position i holds the row offered at quality -4 + i, and -1 marks a level the model does
        // not offer. A row without a name is replaced from among these levels: row 3 gives 1 with
        // {3, 2, 1, 0}, where row 1 is offered, but 0 with {7, 3, 2, 0}, where it is not.
        int16_t levels[4];
        int16_t defaultQuality;  // "UDPrintQuality"
        int quality;
        int row;
    } const cases[] = {
        {{1, 8, -1, -1}, -3, -4, 1},
        {{1, 8, -1, -1}, -3, -3, 8},
        {{1, 8, -1, -1}, -3, 1200, 8},
        {{1, 8, -1, -1}, -3, 600, 1},
        {{1, 8, -1, -1}, -3, -2, 8},   // not offered: the model default
        {{1, 8, -1, -1}, 600, -1, 1},  // a default in dpi
        {{1, 8, -1, -1}, 300, 0, 8},   // a default no level has: position 1
        {{1, 8, -1, -1}, -3, -5, 0},
        {{1, 8, -1, -1}, -3, 4800, 8},
        {{9, 12, -1, -1}, -3, -4, 0},  // rows past the table
        // Rows 2 to 4 have no ticket name: the first named row of the same resolution.
        {{3, 2, 1, 0}, -3, -4, 1},
        {{3, 2, 1, 0}, -3, -1, 0},
        {{7, 3, 2, 0}, -3, -3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "levels " << c.levels[0] << "," << c.levels[1] << "," << c.levels[2] << ","
                                        << c.levels[3] << " default " << c.defaultQuality << " quality " << c.quality);
        *model = ModelEntry{};
        std::copy(std::begin(c.levels), std::end(c.levels), model->info.QualityType);
        model->userDefaults.UDPrintQuality = c.defaultQuality;
        EXPECT_EQ(ChooseResolutionRow(model.get(), c.quality), c.row);
    }
    // Without a model there are no levels to read, and row 0 is the answer.
    EXPECT_EQ(ChooseResolutionRow(nullptr, -4), 0);
}

}  // namespace
}  // namespace qelt
