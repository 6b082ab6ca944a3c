// The rules of the Job options tab that need no window: numbers typed into its edits, the range
// error text, the wrapping arrows, the job type radios and the copies of private jobs.
#include "sheets/job_options_values.h"

#include <gtest/gtest.h>

#include "resources/resource_modules.h"
#include "tests/support/paths.h"
#include "tests/support/record_builders.h"

namespace qelt {
namespace {

// Both limits belong to the range: 1 and 999 are read as copies, 0 and 1000 give nullopt. Spaces
// around the digits are ignored, letters after them spoil the whole text, and a number too long
// for an int gives nullopt instead of a wrapped value.
TEST(JobOptionsValues, TypedNumbersReachTheFieldOnlyWhenTheyAreNumbersInRange) {
    struct Case {
        const wchar_t* text;
        const NumberField* field;
        std::optional<int> expected;
    } cases[] = {
        {L"0", &kCopiesField, std::nullopt},
        {L"1", &kCopiesField, 1},
        {L"999", &kCopiesField, 999},
        {L"1000", &kCopiesField, std::nullopt},
        {L"abc", &kCopiesField, std::nullopt},
        {L"12abc", &kCopiesField, std::nullopt},
        {L"", &kCopiesField, std::nullopt},
        {L" 3 ", &kCopiesField, 3},
        {L"-5", &kCopiesField, std::nullopt},
        {L"99999999999999999999", &kCopiesField, std::nullopt},
        {L"24", &kScaleField, std::nullopt},
        {L"25", &kScaleField, 25},
        {L"400", &kScaleField, 400},
        {L"401", &kScaleField, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(ReadFieldNumber(c.text, *c.field), c.expected);
    }
    // Of these three scales only exactly 100 gives -1. The neighbour 99 already gives 0, so a test
    // for "100 or less" in the function would fail here.
    EXPECT_EQ(ExpandForScale(100), -1);
    EXPECT_EQ(ExpandForScale(99), 0);
    EXPECT_EQ(ExpandForScale(400), 0);
}

TEST(JobOptionsValues, RangeErrorTextFromTheModuleOrBuiltIn) {
    UniqueResourceModule strings(LoadResourceModule(test::OutputFile(L"QELTSENU.DLL").c_str()));
    ASSERT_TRUE(strings);
    wchar_t name[128] = {};
    LoadStringW(strings.get(), kCopiesField.nameString, name, 128);
    // The expected text below is built from this name. A missing string would leave it empty, so
    // the test stops here.
    ASSERT_NE(name[0], 0) << "string " << kCopiesField.nameString;
    EXPECT_EQ(NumberErrorText(strings.get(), kCopiesField.nameString, L"1", L"999"),
              L"Please enter a number for " + std::wstring(name) + L" from 1 to 999.");
    // Without the format string: the built-in form, no name.
    EXPECT_EQ(NumberErrorText(nullptr, kScaleField.nameString, L"25", L"400"), L"Number Error\n 25 -- 400");
}

// Line up adds one, line down and page down take one off, and the end of scrolling changes
// nothing. For a thumb position only zero or not zero counts: 999 with position 1 goes up and
// wraps to 1, 1 with position 0 goes down and wraps to 999. A value above the range, such as 1500,
// comes down to the maximum.
TEST(JobOptionsValues, ArrowsStepAndWrapAtBothEnds) {
    struct Case {
        int value;
        int code;
        int position;
        int expected;
    } cases[] = {
        {999, SB_LINEUP, 0, 1},        {1, SB_LINEDOWN, 0, 999},       {5, SB_LINEUP, 0, 6},
        {5, SB_PAGEDOWN, 0, 4},        {999, SB_THUMBPOSITION, 1, 1},  {1, SB_THUMBPOSITION, 0, 999},
        {7, SB_THUMBPOSITION, -1, 8},  {7, SB_ENDSCROLL, 0, 7},        {1500, SB_LINEDOWN, 0, 999},
        {0, SB_LINEUP, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " code " << c.code << " pos " << c.position);
        EXPECT_EQ(StepArrowValue(c.value, 1, 999, c.code, c.position), c.expected);
    }
    const ArrowField* scale = FindArrowField(263);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(StepArrowValue(400, scale->minimum, scale->maximum, SB_LINEUP, 0), 25);
    EXPECT_EQ(FindArrowField(237), nullptr);
    // Lengths in inches: 300 tenths of a millimetre are 118 hundredths of an inch.
    EXPECT_EQ(LimitInShownUnit(300, 1), 118);
    // 200 tenths of a millimetre are 78.7 hundredths of an inch and give 79, while 118.1 gave 118
    // above, so the result is rounded to the nearest.
    EXPECT_EQ(LimitInShownUnit(200, 1), 79);
    EXPECT_EQ(LimitInShownUnit(300, 0), 300);
}

TEST(JobOptionsValues, JobTypeRadiosMapBothWays) {
    SettingsRecord record = test::DriverRecord(L"Test Driver");
    PrivateSettings& priv = record.priv;
    priv.dwJobTypeOption = 0x3;
    struct Case {
        int radio;
        int16_t jobType;
        DWORD options;
    } cases[] = {{224, 2, 0x7}, {222, 1, 0x7}, {223, 2, 0x3}, {224, 2, 0x7}, {221, 0, 0x3}};
    // The cases share one record and depend on their order. Radios 223 and 224 both store job type
    // 2 and differ in option bit 0x4; 222 leaves that bit as 224 set it, and 221 clears it again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        ApplyJobTypeRadio(&priv, c.radio);
        EXPECT_EQ(priv.wJobType, c.jobType);
        EXPECT_EQ(priv.dwJobTypeOption, c.options);
        if (c.radio != 222) {
            EXPECT_EQ(JobTypeRadio(priv), c.radio);
        }
    }
}

// The copies are reset when the text is a number above 1. An earlier warning silences the next one
// but does not stop the reset.
TEST(JobOptionsValues, PrivateJobResetsCopiesWarningOnce) {
    struct Case {
        const wchar_t* copies;
        bool warned;
        CopiesReset expected;
    } cases[] = {
        {L"5", false, {true, true}}, {L"5", true, {true, false}}, {L"1", false, {false, false}},
        {L"abc", false, {false, false}}, {L"2", false, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.copies)));
        CopiesReset r = CopiesForPrivateJob(c.copies, c.warned);
        EXPECT_EQ(r.reset, c.expected.reset);
        EXPECT_EQ(r.warn, c.expected.warn);
    }
}

}  // namespace
}  // namespace qelt
