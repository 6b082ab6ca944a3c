/*
 * Checks how language settings become an ordered list of languages, an abbreviation for a file
 * name, an offset for dialog ids and a replacement module name. Each test first sets up a
 * LanguageScenario and then calls the code, so the answers come from the values it chose and not
 * from the user's own settings. The scenario has to stay alive during the calls, since its
 * destructor withdraws the platform and deletes the registry values.
 */
#include "resources/language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/resources/language_scenario.h"

namespace qelt {
namespace {

using test::LanguageScenario;

// Only the first count entries of ids belong to the list. As a vector, its order and length are
// compared in one step.
std::vector<LANGID> ListOf(const PreferredLanguages& list) {
    return std::vector<LANGID>(list.ids, list.ids + list.count);
}

std::string Describe(const std::vector<LANGID>& ids) {
    std::string text;
    for (LANGID id : ids)
        text += std::to_string(id) + " ";
    return text;
}

// Zero would not do as the mark, because one case really writes a LanguageID of 0.
constexpr DWORD kAbsent = 0xFFFFFFFF;

struct PreferredCase {
    const char* name;
    DWORD languageId;         // "LanguageID", kAbsent for none
    LANGID user;              // the user's default locale
    DWORD defaultLanguageId;  // "DefaultLanguageID", kAbsent for none
    std::vector<LANGID> expected;
};

TEST(PreferredLanguages, FollowRegistryUserLocaleAndFallbacksInOrder) {
    // The expected order is registry language, user's language, fallback, then English, with the
    // default-sublanguage form after each and repeats left out. For 2057 (0x0809) that form is
    // 0x0409, which is 1033; then come 1031 and 1036, and the closing 1033 is already listed.
    // Likewise 5124 (0x1404) brings 1028 (0x0404), and 0x00070411 keeps only its low word, 0x0411
    // or 1041.
    const PreferredCase cases[] = {
        {"user only", kAbsent, 1033, kAbsent, {1033}},
        {"registry language first", 1041, 1033, kAbsent, {1041, 1033}},
        {"sublanguage forms and fallback", 2057, 1031, 1036, {2057, 1033, 1031, 1036}},
        {"high bits of the value ignored", 0x00070411, 1033, kAbsent, {1041, 1033}},
        {"Chinese default sublanguage is traditional", 3081, 5124, 1049, {3081, 1033, 5124, 1028, 1049}},
        {"neutral language id ignored", 0, 1041, kAbsent, {1041, 1033}},
        {"six languages", 3082, 2060, 1041, {3082, 1034, 2060, 1036, 1041, 1033}},
        {"fallback equal to the user's", kAbsent, 1031, 1031, {1031, 1033}},
    };
    for (const PreferredCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scenario for each case, so that a value written by one case is absent in the next.
        LanguageScenario scenario;
        scenario.SetUserLanguage(c.user);
        if (c.languageId != kAbsent) {
            ASSERT_TRUE(scenario.SetDword(L"LanguageID", c.languageId));
        }
        if (c.defaultLanguageId != kAbsent) {
            ASSERT_TRUE(scenario.SetDword(L"DefaultLanguageID", c.defaultLanguageId));
        }
        std::vector<LANGID> list = ListOf(BuildPreferredLanguages());
        EXPECT_EQ(c.expected, list) << Describe(list);
    }
}

TEST(PreferredLanguages, LeaveOutLanguagesThePlatformCannotName) {
    LanguageScenario scenario;
    // The empty text makes ScenarioLocaleInfo return 0 for 1041, so the registry language set
    // below drops out and the user's 1031 comes first.
    scenario.SetAbbreviation(1041, L"");
    scenario.SetUserLanguage(1031);
    ASSERT_TRUE(scenario.SetDword(L"LanguageID", 1041));
    std::vector<LANGID> list = ListOf(BuildPreferredLanguages());
    EXPECT_EQ((std::vector<LANGID>{1031, 1033}), list) << Describe(list);
}

TEST(PreferredLanguages, IgnoreLanguageValuesOfTheWrongType) {
    LanguageScenario scenario;
    ASSERT_TRUE(scenario.SetText(L"LanguageID", L"1041"));
    // In little-endian order these bytes are 0x0411, or 1041. A reader that looked at the type and
    // not at the size of 2 would put 1041 on the list.
    const BYTE shortValue[2] = {0x11, 0x04};
    ASSERT_TRUE(scenario.SetBinary(L"DefaultLanguageID", shortValue, sizeof shortValue, REG_DWORD));
    std::vector<LANGID> list = ListOf(BuildPreferredLanguages());
    EXPECT_EQ((std::vector<LANGID>{1033}), list) << Describe(list);
}

TEST(LanguageAbbreviation, IsThePlatformsNameAndOnlyLettersOrDigits) {
    LanguageScenario scenario;
    wchar_t abbreviation[kAbbreviationChars];
    ASSERT_TRUE(LanguageAbbreviation(1033, abbreviation));
    // No abbreviation was set for 1033, so this answer comes from the platform itself.
    EXPECT_STREQ(L"ENU", abbreviation);

    // Whatever the platform reports is used, even where other tables spell it differently.
    scenario.SetAbbreviation(1026, L"BUL");
    ASSERT_TRUE(LanguageAbbreviation(1026, abbreviation));
    EXPECT_STREQ(L"BUL", abbreviation);

    // The abbreviation becomes part of a file name.
    scenario.SetAbbreviation(1041, L"..\\X");
    EXPECT_FALSE(LanguageAbbreviation(1041, abbreviation));
    // The buffer still held "BUL" from the call before; a refusal has to clear it.
    EXPECT_STREQ(L"", abbreviation);
}

TEST(DialogIdOffset, ComesFromTheLanguageTableByLanguageThenDefaultSublanguage) {
    LanguageScenario scenario;
    const struct {
        LANGID language;
        int offset;
    } cases[] = {
        {1033, 0},     {1041, 1000},  {2057, 4000},  {1031, 7000}, {1026, 16000}, {2052, 22000},
        {1028, 23000}, {1042, 24000}, {3081, 0},     {2055, 7000}, {3084, 6000},  {4100, 23000},
        {1050, 0},     {1049, 20000}, {2070, 12000}, {1046, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(c.offset, DialogIdOffset(L"Z:\\modules\\QELTR.DLL", c.language));
    }
}

TEST(DialogIdOffset, ModuleSubkeyOverridesTheTable) {
    LanguageScenario scenario;
    const std::wstring module = L"Z:\\modules\\QELTR.DLL";
    // The subkey is the full module path and the value name is the language id in decimal.
    ASSERT_TRUE(scenario.SetDword(L"1041", 5, module));
    ASSERT_TRUE(scenario.SetDword(L"1031", 9, module));
    EXPECT_EQ(5, DialogIdOffset(module.c_str(), 1041));
    EXPECT_EQ(9, DialogIdOffset(module.c_str(), 2055));  // by its default-sublanguage form
    EXPECT_EQ(0, DialogIdOffset(module.c_str(), 1033));  // not overridden: the table
    // The overrides belong to one module path; for another the table's 1000 applies and not 5.
    EXPECT_EQ(1000, DialogIdOffset(L"Z:\\modules\\OTHER.DLL", 1041));
}

TEST(ModuleNameReplacement, TakesOnlyNonEmptyTextsThatFitTheValueLimit) {
    LanguageScenario scenario;
    const std::wstring exactLimit(511, L'a');  // 1024 bytes with its terminator
    const std::wstring overLimit(600, L'b');
    // The value name is the module name with its %s unexpanded. Value names may contain
    // backslashes, so these all lie directly in the language key, unlike the offsets, which lie in
    // a subkey.
    ASSERT_TRUE(scenario.SetText(L"Z:\\d\\PLAIN%s.DLL", L"Z:\\d\\OTHER%s.DLL"));
    ASSERT_TRUE(scenario.SetText(L"Z:\\d\\EXPAND.DLL", L"Z:\\d\\E.DLL", REG_EXPAND_SZ));
    ASSERT_TRUE(scenario.SetText(L"Z:\\d\\EMPTY.DLL", L""));
    ASSERT_TRUE(scenario.SetDword(L"Z:\\d\\NUMBER.DLL", 7));
    ASSERT_TRUE(scenario.SetText(L"Z:\\d\\LIMIT.DLL", exactLimit));
    ASSERT_TRUE(scenario.SetText(L"Z:\\d\\LONG.DLL", overLimit));
    // 512 characters and no terminator: exactly the limit, terminated by the reader. (The text
    // given is longer, so that the platform does not add the terminator it finds after the data.)
    const std::wstring unterminated(512, L'c');
    const std::wstring source = unterminated + L"c";
    ASSERT_TRUE(scenario.SetBinary(L"Z:\\d\\UNTERMINATED.DLL", source.data(), 1024, REG_SZ));

    // Larger than the 512 characters of the value limit, so that the limit and not this buffer
    // decides the cases below.
    wchar_t out[1024];
    ASSERT_TRUE(ReadModuleNameReplacement(L"Z:\\d\\PLAIN%s.DLL", out, ARRAYSIZE(out)));
    EXPECT_STREQ(L"Z:\\d\\OTHER%s.DLL", out);
    ASSERT_TRUE(ReadModuleNameReplacement(L"Z:\\d\\EXPAND.DLL", out, ARRAYSIZE(out)));
    EXPECT_STREQ(L"Z:\\d\\E.DLL", out);
    EXPECT_FALSE(ReadModuleNameReplacement(L"Z:\\d\\EMPTY.DLL", out, ARRAYSIZE(out)));
    EXPECT_FALSE(ReadModuleNameReplacement(L"Z:\\d\\NUMBER.DLL", out, ARRAYSIZE(out)));
    EXPECT_FALSE(ReadModuleNameReplacement(L"Z:\\d\\MISSING.DLL", out, ARRAYSIZE(out)));
    ASSERT_TRUE(ReadModuleNameReplacement(L"Z:\\d\\LIMIT.DLL", out, ARRAYSIZE(out)));
    EXPECT_EQ(exactLimit, out);
    EXPECT_FALSE(ReadModuleNameReplacement(L"Z:\\d\\LONG.DLL", out, ARRAYSIZE(out)));
    ASSERT_TRUE(ReadModuleNameReplacement(L"Z:\\d\\UNTERMINATED.DLL", out, ARRAYSIZE(out)));
    EXPECT_EQ(unterminated, out);

    // A caller's buffer too small for the text gets nothing rather than a cut name.
    wchar_t small[8];
    // The replacement has 16 characters and needs room for 17; only 8 are offered.
    EXPECT_FALSE(ReadModuleNameReplacement(L"Z:\\d\\PLAIN%s.DLL", small, ARRAYSIZE(small)));
}

}  // namespace
}  // namespace qelt
