/*
 * Loads fixture modules and checks which language's string or dialog template is picked from them.
 * A scenario sets the languages, and it is declared before the module so that the module is
 * released while the scenario is still in force. Strings follow the user language at the time of
 * the call, so those tests change it with the module already loaded. Dialog templates are told
 * apart by caption, read from the resource bytes by CaptionOf or from the window of a dialog that
 * was run.
 */
#include "resources/resource_lookup.h"

#include <gtest/gtest.h>

#include <string>

#include "resources/resource_modules.h"
#include "tests/resources/language_scenario.h"

namespace qelt {
namespace {

using test::FixtureModule;
using test::LanguageScenario;

constexpr DWORD kAbsent = 0xFFFFFFFF;

// The caption of an extended dialog template (after the header, the menu and the class).
std::wstring CaptionOf(const DialogTemplate& found) {
    const auto* p = reinterpret_cast<const WORD*>(found.data);
    const WORD* end = p + found.size / sizeof(WORD);
    // The size is tested first, so p[1] is read only when the whole fixed header is there. The
    // value 0xFFFF in the second word marks an extended template.
    if (found.size < 26 || p[1] != 0xFFFF)
        return L"<not an extended template>";
    // The fixed header is 26 bytes, or 13 words; the menu field follows it.
    p += 13;
    for (int field = 0; field < 2; ++field) {  // menu, window class
        // A field is 0xFFFF and an ordinal (two words), a single zero for none, or a terminated
        // string. The loop in the else branch handles the last two, as it steps past the zero that
        // stops it.
        if (*p == 0xFFFF)
            p += 2;
        else
            while (p < end && *p++) {
            }
    }
    std::wstring caption;
    while (p < end && *p)
        caption += static_cast<wchar_t>(*p++);
    return caption;
}

struct StringCase {
    LANGID user;
    UINT id;
    const wchar_t* expected;
};

TEST(LoadLanguageString, ChoosesTheBlockOfTheUsersLanguage) {
    LanguageScenario scenario;
    UniqueResourceModule module(LoadResourceModule(FixtureModule(L"QTBLOCKS.DLL").c_str()));
    ASSERT_TRUE(module);
    // The sublanguage is the id shifted right by ten bits: 2052 gives 2 and 4100 gives 4, both
    // even, while 5124 gives 5 and pairs with 3076, which gives 3. Strings are stored in blocks of
    // 16, so ids 1 and 16 lie in different blocks, each with its own set of languages.
    const StringCase cases[] = {
        {1028, 1, L"CHT"},   // exact match
        {3076, 1, L"ZHH"},   // exact match
        {2052, 1, L"ZHI"},   // simplified: the traditional block never wins over same-parity 4100
        {4100, 1, L"ZHI"},   // exact match
        {5124, 1, L"ZHH"},   // traditional (odd sublanguage): the last odd one
        {1033, 16, L"ENA"},  // no exact match: the last English one
        {2057, 16, L"ENG"},  // exact match
        {2055, 16, L"DEU"},  // same primary language
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.user);
        scenario.SetUserLanguage(c.user);
        wchar_t text[32];
        int copied = LoadLanguageString(module.get(), c.id, text, ARRAYSIZE(text));
        EXPECT_STREQ(c.expected, text);
        // The returned count leaves out the terminator.
        EXPECT_EQ(static_cast<int>(wcslen(c.expected)), copied);
    }
}

TEST(LoadLanguageString, FallsBackToThePlatformLookupAndReportsMissingStrings) {
    LanguageScenario scenario;
    UniqueResourceModule module(LoadResourceModule(FixtureModule(L"QTBLOCKS.DLL").c_str()));
    ASSERT_TRUE(module);
    wchar_t text[32];

    // No block of the user's language: the platform picks one of the module's.
    scenario.SetUserLanguage(1041);
    // All three candidates have three letters, so the count holds whichever one the platform
    // picks.
    EXPECT_EQ(3, LoadLanguageString(module.get(), 1, text, ARRAYSIZE(text)));
    EXPECT_TRUE(wcscmp(text, L"CHT") == 0 || wcscmp(text, L"ZHH") == 0 || wcscmp(text, L"ZHI") == 0) << text;

    // A string that is in no block, and ids that cannot be strings, give 0 and an empty text.
    for (LANGID user : {LANGID(2052), LANGID(1041)}) {
        // 2052 has a block in the module and 1041 has none, so both the direct lookup and the
        // platform's are tried.
        scenario.SetUserLanguage(user);
        // Id 5 shares the block of string 1, so there the block exists and its entry is empty.
        // 0x10000 does not fit the 16 bits of a resource id.
        for (UINT id : {5u, 200u, 0x10000u}) {
            SCOPED_TRACE(id);
            wcscpy(text, L"sentinel");
            EXPECT_EQ(0, LoadLanguageString(module.get(), id, text, ARRAYSIZE(text)));
            EXPECT_STREQ(L"", text);
        }
    }
}

TEST(LoadLanguageString, CutsToTheBufferAndAlwaysTerminates) {
    LanguageScenario scenario;
    scenario.SetUserLanguage(1028);
    UniqueResourceModule module(LoadResourceModule(FixtureModule(L"QTBLOCKS.DLL").c_str()));
    ASSERT_TRUE(module);
    // The buffer has one character more than the calls are told of, and the last x shows that
    // nothing is written past the given room.
    wchar_t text[4] = {L'x', L'x', L'x', L'x'};
    // A room of 3 leaves two characters of "CHT" and the terminator; the count is that of the
    // characters copied, not of the full text.
    EXPECT_EQ(2, LoadLanguageString(module.get(), 1, text, 3));
    EXPECT_STREQ(L"CH", text);
    EXPECT_EQ(L'x', text[3]);
    EXPECT_EQ(0, LoadLanguageString(module.get(), 1, text, 1));
    EXPECT_EQ(L'\0', text[0]);
    // With no room not even a terminator can be written.
    EXPECT_EQ(0, LoadLanguageString(module.get(), 1, text, 0));
    EXPECT_EQ(0, LoadLanguageString(module.get(), 1, nullptr, 10));
}

struct TemplateCase {
    const char* name;
    DWORD languageId;
    LANGID user;
    int dialogId;
    const wchar_t* caption;  // nullptr: no template
    // The id the template was found under, which differs from dialogId when an offset was added.
    int idUsed;
};

// A failed ASSERT leaves this function and skips the remaining cases, but the calling test goes
// on.
void ExpectTemplates(const wchar_t* fixture, const TemplateCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const TemplateCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // Languages are set before the module is loaded, and anew for each case, so no LanguageID
        // carries over.
        LanguageScenario scenario;
        scenario.SetUserLanguage(c.user);
        if (c.languageId != kAbsent) {
            ASSERT_TRUE(scenario.SetDword(L"LanguageID", c.languageId));
        }
        UniqueResourceModule module(LoadResourceModule(FixtureModule(fixture).c_str()));
        ASSERT_TRUE(module);
        DialogTemplate found;
        if (!c.caption) {
            EXPECT_FALSE(FindDialogTemplate(module.get(), c.dialogId, &found));
            continue;
        }
        ASSERT_TRUE(FindDialogTemplate(module.get(), c.dialogId, &found));
        EXPECT_EQ(c.caption, CaptionOf(found));
        EXPECT_EQ(c.idUsed, found.id);
    }
}

TEST(FindDialogTemplate, LanguageTaggedModuleFollowsThePreferredLanguages) {
    // Template 200 exists in German only. It is still found with 1041 and 1033 preferred, so a
    // language outside the list is better than no dialog.
    const TemplateCase cases[] = {
        {"registry language", 1041, 1033, 100, L"JPN", 100},
        {"user's language", kAbsent, 1031, 100, L"DEU", 100},
        {"same primary language", kAbsent, 2055, 100, L"DEU", 100},
        {"English", kAbsent, 1033, 100, L"ENU", 100},
        {"only language there is", 1041, 1033, 200, L"DEU only", 200},
        {"no such template", 1041, 1033, 300, nullptr, 0},
    };
    ExpectTemplates(L"QTTAGGED.DLL", cases, ARRAYSIZE(cases));
}

TEST(FindDialogTemplate, OffsetModuleShiftsTheIdByLanguage) {
    // Each preferred language is tried with its own offset. For 1026 that is 100 + 16000 = 16100,
    // which is not there, so 1033 with offset 0 finds 100. Dialog 300 goes the same way: 1300 is
    // missing, then 300 is found.
    const TemplateCase cases[] = {
        {"Japanese offset", 1041, 1033, 100, L"JPN", 1100},
        {"German offset", kAbsent, 1031, 100, L"DEU", 7100},
        {"UK English offset", 2057, 1033, 100, L"ENG", 4100},
        {"Australian English uses the US offset", kAbsent, 3081, 100, L"ENU", 100},
        {"missing language falls to the next", 1026, 1033, 100, L"ENU", 100},
        {"template in the base language only", 1041, 1033, 300, L"ENU only", 300},
        {"no such template", 1041, 1033, 555, nullptr, 0},
    };
    ExpectTemplates(L"QTOFFSET.DLL", cases, ARRAYSIZE(cases));
}

TEST(FindDialogTemplate, OffsetFromTheModulesRegistrySubkey) {
    LanguageScenario scenario;
    const std::wstring path = FixtureModule(L"QTOFFSET.DLL");
    ASSERT_TRUE(scenario.SetDword(L"LanguageID", 1041));
    // The table gives 1041 an offset of 1000. With 7000 from the registry the id becomes 7100, the
    // German template, so the caption DEU under a Japanese setting proves that the override was
    // used. The subkey must be the same path the module is loaded by.
    ASSERT_TRUE(scenario.SetDword(L"1041", 7000, path));
    UniqueResourceModule module(LoadResourceModule(path.c_str()));
    ASSERT_TRUE(module);
    DialogTemplate found;
    ASSERT_TRUE(FindDialogTemplate(module.get(), 100, &found));
    EXPECT_EQ(L"DEU", CaptionOf(found));
    EXPECT_EQ(7100, DialogIdForPage(module.get(), 100));
}

TEST(FindDialogTemplate, ModuleOutsideTheTableUsesTheUsersLanguage) {
    LanguageScenario scenario;
    // Loaded by the caller itself, not through the module table.
    UniqueModule module(LoadLibraryExW(FixtureModule(L"QTTAGGED.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(module);
    DialogTemplate found;
    scenario.SetUserLanguage(1041);
    ASSERT_TRUE(FindDialogTemplate(module.get(), 100, &found));
    EXPECT_EQ(L"JPN", CaptionOf(found));
    EXPECT_EQ(1041, found.language);
    scenario.SetUserLanguage(1036);
    ASSERT_TRUE(FindDialogTemplate(module.get(), 100, &found));
    // A language the module does not offer still yields a template, but the language is reported
    // as 0.
    EXPECT_EQ(0, found.language);
    // Both ids lie outside the 1 to 0xFFFF that a numeric resource id can have.
    EXPECT_FALSE(FindDialogTemplate(module.get(), 0, &found));
    EXPECT_FALSE(FindDialogTemplate(module.get(), 0x10000, &found));
}

TEST(DialogIdForPage, ShiftsOnlyForOffsetModules) {
    LanguageScenario scenario;
    ASSERT_TRUE(scenario.SetDword(L"LanguageID", 1041));
    UniqueResourceModule offsets(LoadResourceModule(FixtureModule(L"QTOFFSET.DLL").c_str()));
    UniqueResourceModule tagged(LoadResourceModule(FixtureModule(L"QTTAGGED.DLL").c_str()));
    ASSERT_TRUE(offsets);
    ASSERT_TRUE(tagged);
    EXPECT_EQ(1100, DialogIdForPage(offsets.get(), 100));
    // Unlike FindDialogTemplate, which goes on to the English 300 under the same languages, this
    // gives 0 for no page.
    EXPECT_EQ(0, DialogIdForPage(offsets.get(), 300));  // 1300 does not exist
    EXPECT_EQ(100, DialogIdForPage(tagged.get(), 100));
    EXPECT_EQ(200, DialogIdForPage(tagged.get(), 200));
    EXPECT_EQ(0, DialogIdForPage(tagged.get(), 555));
}

struct DialogRun {
    LPARAM param = 0;
    std::wstring caption;
};

INT_PTR CALLBACK CloseAtOnce(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    // Only WM_INITDIALOG carries the DialogRun in lParam; earlier messages must not reach the
    // cast.
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* run = reinterpret_cast<DialogRun*>(lParam);
    run->param = lParam;
    wchar_t caption[64] = {};
    GetWindowTextW(dialog, caption, ARRAYSIZE(caption));
    run->caption = caption;
    // 42 differs from the -1 of a failed call, so the test can tell that this procedure ended the
    // dialog.
    EndDialog(dialog, 42);
    return TRUE;
}

TEST(DialogFromModule, RunsTheChosenTemplateModally) {
    LanguageScenario scenario;
    ASSERT_TRUE(scenario.SetDword(L"LanguageID", 1041));
    UniqueResourceModule module(LoadResourceModule(FixtureModule(L"QTOFFSET.DLL").c_str()));
    ASSERT_TRUE(module);
    DialogRun run;
    EXPECT_EQ(42, DialogFromModule(module.get(), 100, nullptr, CloseAtOnce, reinterpret_cast<LPARAM>(&run)));
    EXPECT_EQ(reinterpret_cast<LPARAM>(&run), run.param);
    EXPECT_EQ(L"JPN", run.caption);

    // An error code the call has to replace, so that one left over from earlier cannot satisfy the
    // check.
    SetLastError(0xdeadbeef);
    // No dialog is created for 555, so CloseAtOnce does not run and the null parameter is not
    // read.
    EXPECT_EQ(-1, DialogFromModule(module.get(), 555, nullptr, CloseAtOnce, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND), GetLastError());
}

}  // namespace
}  // namespace qelt
