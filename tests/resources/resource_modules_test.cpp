/*
 * Checks which resource module or help file is picked for a language, and what a caller gets when
 * none fits. Marker modules are copied into a scratch folder under the names a load may look for,
 * a LanguageScenario sets the languages, and string 1 of the loaded module then tells which copy
 * was found. Languages and registry values must be set before the load they are meant to steer.
 * Help files need no marker, because the path written back shows the choice. The DriverFolder
 * tests add a QELT.DAT whose sections name the patterns to try.
 */
#include "resources/resource_modules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "resources/driver_resources.h"
#include "resources/resource_lookup.h"
#include "tests/resources/language_scenario.h"
#include "tests/support/scratch_profile.h"

namespace qelt {
namespace {

using test::CopyModule;
using test::FixtureModule;
using test::LanguageScenario;
using test::ScratchFolder;

// Stands for a registry value that a case leaves unset. The test loop skips the write for it, so
// this number never reaches the registry from here.
constexpr DWORD kAbsent = 0xFFFFFFFF;

// Places the marker module of each abbreviation as <prefix><abbreviation>.DLL.
void PlaceMarkers(const ScratchFolder& folder, const std::wstring& prefix, const std::vector<std::wstring>& markers) {
    // A failed ASSERT in this helper returns from the helper only. The calling test is marked as
    // failed but runs on to its own checks.
    for (const std::wstring& marker : markers)
        ASSERT_TRUE(CopyModule(FixtureModule(L"QTMARK" + marker + L".DLL"), folder.File(prefix + marker + L".DLL")));
}

// The marker string of a loaded module: which file it came from.
std::wstring MarkerOf(HMODULE module) {
    // The marker belongs to the contents and not to the file name: QTMARKFRA.DLL copied to
    // OTHERENU.DLL still reads "FRA". Tests use this to tell apart files that carry the same
    // language in their names.
    wchar_t text[32];
    LoadLanguageString(module, 1, text, ARRAYSIZE(text));
    return text;
}

// Asks the running system for the abbreviation, so that the expected file name need not be fixed
// in the test where platforms differ.
std::wstring PlatformAbbreviation(LANGID language) {
    wchar_t text[16] = {};
    GetLocaleInfoW(MAKELCID(language, SORT_DEFAULT), LOCALE_SABBREVLANGNAME, text, ARRAYSIZE(text));
    return text;
}

// The language ids are decimal LANGIDs: 1033 is US English, 1041 Japanese, 1031 German, 1036
// French, 1049 Russian and 2057 British English.
struct PatternCase {
    const char* name;
    DWORD languageId;
    LANGID user;
    // Comes into play when the user's language has no file: with user 1049 and default 1036, FRA
    // is loaded although ENU is there too.
    DWORD defaultLanguageId;
    std::vector<std::wstring> files;  // abbreviations present as QELTS<abbreviation>.DLL
    const wchar_t* expected;          // marker of the module loaded, nullptr for none
};

TEST(LoadResourceModule, ResolvesPatternByPreferredLanguagesWithLocalFormAfterTheFirst) {
    // The order of the files in a row does not matter, only which ones exist. For 2057 (0x0809)
    // the default form of the same primary language is 1033 (0x0409), so without ENG the module
    // ENU must win over DEU, the user's own language.
    const PatternCase cases[] = {
        {"registry language over English", 1041, 1033, kAbsent, {L"JPN", L"ENU"}, L"JPN"},
        {"LOC before the next language", 1041, 1033, kAbsent, {L"LOC", L"ENU"}, L"LOC"},
        {"English as the last resort", 1041, 1033, kAbsent, {L"ENU"}, L"ENU"},
        {"user's language", kAbsent, 1031, kAbsent, {L"DEU", L"ENU"}, L"DEU"},
        {"user's language missing", kAbsent, 1031, kAbsent, {L"ENU"}, L"ENU"},
        {"fallback language", kAbsent, 1049, 1036, {L"FRA", L"ENU"}, L"FRA"},
        {"sublanguage before its default form", 2057, 1033, kAbsent, {L"ENG", L"ENU"}, L"ENG"},
        {"default sublanguage form", 2057, 1031, kAbsent, {L"ENU", L"DEU"}, L"ENU"},
        {"no module of any preferred language", 1041, 1033, kAbsent, {L"DEU", L"FRA"}, nullptr},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the module, so the module is released first and the folder object goes
        // last in each round.
        ScratchFolder folder;
        PlaceMarkers(folder, L"QELTS", c.files);
        LanguageScenario scenario;
        scenario.SetUserLanguage(c.user);
        if (c.languageId != kAbsent) {
            ASSERT_TRUE(scenario.SetDword(L"LanguageID", c.languageId));
        }
        if (c.defaultLanguageId != kAbsent) {
            ASSERT_TRUE(scenario.SetDword(L"DefaultLanguageID", c.defaultLanguageId));
        }
        // A value that no load reports, so the check below can only pass if the load itself set
        // the error.
        SetLastError(0xdeadbeef);
        UniqueResourceModule module(LoadResourceModule(folder.File(L"QELTS%s.DLL").c_str()));
        if (!c.expected) {
            EXPECT_FALSE(module);
            EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
            continue;
        }
        ASSERT_TRUE(module);
        EXPECT_EQ(c.expected, MarkerOf(module.get()));
    }
}

// Bulgarian and simplified Chinese are where platforms disagree on the abbreviation ("BGR" or
// "BUL", "CHS" or "CHN"): the file found is always the one the running platform names.
TEST(LoadResourceModule, UsesThePlatformsAbbreviationForTheFileName) {
    for (LANGID language : {LANGID(1026), LANGID(2052)}) {
        SCOPED_TRACE(language);
        ScratchFolder folder;
        // Every spelling is present, so the name the loader builds is the only thing that decides
        // which marker comes back.
        PlaceMarkers(folder, L"QELTS", {L"BGR", L"BUL", L"CHS", L"CHN", L"ENU"});
        {
            // The block ends this scenario before the loop below starts its own, so the real
            // abbreviation is tested with no override in force.
            LanguageScenario scenario;
            scenario.SetUserLanguage(language);
            UniqueResourceModule module(LoadResourceModule(folder.File(L"QELTS%s.DLL").c_str()));
            ASSERT_TRUE(module);
            EXPECT_EQ(PlatformAbbreviation(language), MarkerOf(module.get()));
        }
        // Both spellings are forced in turn, so each is covered whichever platform runs the test.
        // For 1026 the first round must load QELTSBUL.DLL and the second QELTSBGR.DLL.
        const std::map<LANGID, std::wstring> other = {{1026, L"BUL"}, {2052, L"CHN"}};
        const std::map<LANGID, std::wstring> wine = {{1026, L"BGR"}, {2052, L"CHS"}};
        for (const auto* names : {&other, &wine}) {
            LanguageScenario scenario;
            scenario.SetUserLanguage(language);
            scenario.SetAbbreviation(language, names->at(language));
            UniqueResourceModule module(LoadResourceModule(folder.File(L"QELTS%s.DLL").c_str()));
            ASSERT_TRUE(module);
            EXPECT_EQ(names->at(language), MarkerOf(module.get()));
        }
    }
}

TEST(LoadResourceModule, RegistryValueNamedByThePatternReplacesIt) {
    ScratchFolder folder;
    PlaceMarkers(folder, L"QELTS", {L"ENU"});
    // The French marker under an English name shows that the replacement was used: QELTSENU.DLL
    // would answer "ENU".
    ASSERT_TRUE(CopyModule(FixtureModule(L"QTMARKFRA.DLL"), folder.File(L"OTHERENU.DLL")));
    LanguageScenario scenario;
    // The value's name is the whole pattern with its folder, and its data is again a pattern. The
    // language is filled in after the replacement, which turns OTHER%s.DLL into OTHERENU.DLL.
    ASSERT_TRUE(scenario.SetText(folder.File(L"QELTS%s.DLL"), folder.File(L"OTHER%s.DLL")));
    UniqueResourceModule module(LoadResourceModule(folder.File(L"QELTS%s.DLL").c_str()));
    ASSERT_TRUE(module);
    EXPECT_EQ(L"FRA", MarkerOf(module.get()));

    // An empty value replaces nothing.
    ASSERT_TRUE(scenario.SetText(folder.File(L"QELTS%s.DLL"), L""));
    UniqueResourceModule plain(LoadResourceModule(folder.File(L"QELTS%s.DLL").c_str()));
    ASSERT_TRUE(plain);
    EXPECT_EQ(L"ENU", MarkerOf(plain.get()));
}

TEST(LoadResourceModule, MissingModulesGiveNoneWithAClearError) {
    LanguageScenario scenario;
    ScratchFolder folder;
    // Three ways to find nothing: a pattern without a matching file, a plain name without a file,
    // and an empty name.
    for (const std::wstring& name : {folder.File(L"QELTS%s.DLL"), folder.File(L"QELTR.DLL"), std::wstring()}) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(nullptr, LoadResourceModule(name.c_str()));
        // Only asks that some error was set, since the three names need not fail with the same
        // code.
        EXPECT_NE(0xdeadbeef, GetLastError());
    }
    EXPECT_EQ(nullptr, LoadResourceModule(nullptr));
    // Freeing nothing is harmless.
    FreeResourceModule(nullptr);
}

TEST(LoadResourceModule, StrayFormatItemsInANameAreKeptAsText) {
    ScratchFolder folder;
    LanguageScenario scenario;
    // Only "%s" gives way to the abbreviation, so A%d%s%n.DLL must become A%dENU%n.DLL. A name
    // handed to a printf-style call as its format would have "%d" and "%n" acted on instead.
    ASSERT_TRUE(CopyModule(FixtureModule(L"QTMARKJPN.DLL"), folder.File(L"A%dENU%n.DLL")));
    UniqueResourceModule module(LoadResourceModule(folder.File(L"A%d%s%n.DLL").c_str()));
    ASSERT_TRUE(module);
    EXPECT_EQ(L"JPN", MarkerOf(module.get()));
}

TEST(LoadResourceModule, ModuleTableHoldsEightModulesLoadedWithoutPattern) {
    ScratchFolder folder;
    LanguageScenario scenario;
    ASSERT_TRUE(CopyModule(FixtureModule(L"QTTAGGED.DLL"), folder.File(L"QELTR.DLL")));
    const std::wstring path = folder.File(L"QELTR.DLL");
    // A failed load takes no entry.
    EXPECT_EQ(nullptr, LoadResourceModule(folder.File(L"MISSING.DLL").c_str()));
    // The owners keep all their modules loaded at once, which is what fills the table.
    std::vector<UniqueResourceModule> modules;
    // The same path is loaded every time, so a repeated load must take an entry of its own and not
    // share the first one.
    for (int i = 0; i < 8; ++i) {
        modules.emplace_back(LoadResourceModule(path.c_str()));
        ASSERT_TRUE(modules.back()) << "load " << i;
    }
    EXPECT_EQ(nullptr, LoadResourceModule(path.c_str()));
    // Modules by pattern live outside the table and still load.
    PlaceMarkers(folder, L"QELTS", {L"ENU"});
    // The temporary owner lets go of this module at the end of the statement.
    EXPECT_TRUE(UniqueResourceModule(LoadResourceModule(folder.File(L"QELTS%s.DLL").c_str())));
    // Destroying one owner must give its entry back, or the next load would fail as the ninth did.
    modules.pop_back();
    UniqueResourceModule again(LoadResourceModule(path.c_str()));
    EXPECT_TRUE(again);
}

struct FileCase {
    const char* name;
    std::vector<std::wstring> files;  // abbreviations present as QELT<abbreviation>.CHM
    const wchar_t* expected;          // file found, nullptr for none
};

// The order differs from that of modules: with LOC and ENU present and Japanese preferred, a
// module load takes LOC while the file search takes ENU.
TEST(FindLanguageFile, TriesEveryPreferredLanguageBeforeTheLocalForm) {
    const FileCase cases[] = {
        {"preferred language", {L"JPN", L"LOC", L"ENU"}, L"QELTJPN.CHM"},
        {"English before LOC", {L"LOC", L"ENU"}, L"QELTENU.CHM"},
        {"LOC last", {L"LOC", L"DEU"}, L"QELTLOC.CHM"},
        {"none", {L"DEU"}, nullptr},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        for (const std::wstring& abbreviation : c.files)
            ASSERT_TRUE(folder.WriteAnsi(L"QELT" + abbreviation + L".CHM", "help"));
        LanguageScenario scenario;
        ASSERT_TRUE(scenario.SetDword(L"LanguageID", 1041));
        // The search writes its result over the pattern in the same buffer, so a copy is kept to
        // show that a failed search leaves the buffer as it was.
        const std::wstring pattern = folder.File(L"QELT%s.CHM");
        wchar_t path[MAX_PATH];
        wcscpy(path, pattern.c_str());
        if (!c.expected) {
            EXPECT_FALSE(FindLanguageFile(path, ARRAYSIZE(path)));
            EXPECT_EQ(pattern, path);
            continue;
        }
        ASSERT_TRUE(FindLanguageFile(path, ARRAYSIZE(path)));
        EXPECT_EQ(folder.File(c.expected), path);
    }
}

TEST(FindLanguageFile, PlainNamesMustExistAndResultsMustFit) {
    ScratchFolder folder;
    LanguageScenario scenario;
    ASSERT_TRUE(folder.WriteAnsi(L"QELT.CHM", "help"));
    ASSERT_TRUE(folder.WriteAnsi(L"QELTENU.CHM", "help"));
    wchar_t path[MAX_PATH];
    wcscpy(path, folder.File(L"QELT.CHM").c_str());
    EXPECT_TRUE(FindLanguageFile(path, ARRAYSIZE(path)));
    wcscpy(path, folder.File(L"NONE.CHM").c_str());
    EXPECT_FALSE(FindLanguageFile(path, ARRAYSIZE(path)));

    // "%s" grows by one character: a buffer that only holds the pattern keeps the pattern.
    const std::wstring pattern = folder.File(L"QELT%s.CHM");
    // The iterators leave out the terminator, so it is added by hand. The file name QELT%s.CHM
    // needs 11 characters with it and QELTENU.CHM needs 12; that file exists, so only the size can
    // make the search fail.
    std::vector<wchar_t> tight(pattern.begin(), pattern.end());
    tight.push_back(L'\0');
    EXPECT_FALSE(FindLanguageFile(tight.data(), tight.size()));
    EXPECT_EQ(pattern, tight.data());
}

// A driver folder with "QELT.DAT": the model's section names its own string module.
class DriverFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver functions are given the folder with its closing backslash.
        directory_ = folder_.path() + L"\\";
        ASSERT_TRUE(folder_.WriteAnsi(L"QELT.DAT",
                                      "[General]\r\n"
                                      "StringResDLL=QELTS%s.DLL\r\n"
                                      "DialogResDLL=QELTR%s.DLL\r\n"
                                      "Help File=QELT%s.CHM\r\n"
                                      "[Model A]\r\n"
                                      "StringResDLL=MODELS%s.DLL\r\n"));
    }

    // Modules loaded in a test body are locals there, so they are released before these members
    // are destroyed.
    ScratchFolder folder_;
    std::wstring directory_;
    LanguageScenario scenario_;
};

TEST_F(DriverFolder, ConfiguredNameFirstThenTheDefaultPattern) {
    PlaceMarkers(folder_, L"QELTS", {L"ENU"});
    ASSERT_TRUE(CopyModule(FixtureModule(L"QTMARKDEU.DLL"), folder_.File(L"QELTRENU.DLL")));
    // "Other" has no section in QELT.DAT, so the names under [General] apply.
    UniqueResourceModule general(LoadDriverResourceModule(directory_.c_str(), L"Other", ResourceModuleRole::Strings));
    ASSERT_TRUE(general);
    EXPECT_EQ(L"ENU", MarkerOf(general.get()));
    UniqueResourceModule dialogs(LoadDriverResourceModule(directory_.c_str(), L"Other", ResourceModuleRole::Dialogs));
    ASSERT_TRUE(dialogs);
    EXPECT_EQ(L"DEU", MarkerOf(dialogs.get()));

    // The model's module is missing: the default pattern in the same folder.
    UniqueResourceModule fallback(
        LoadDriverResourceModule(directory_.c_str(), L"Model A", ResourceModuleRole::Strings));
    ASSERT_TRUE(fallback);
    EXPECT_EQ(L"ENU", MarkerOf(fallback.get()));

    // The same call as before now finds the model's own module, so the earlier fallback must not
    // be remembered.
    ASSERT_TRUE(CopyModule(FixtureModule(L"QTMARKFRA.DLL"), folder_.File(L"MODELSENU.DLL")));
    UniqueResourceModule model(LoadDriverResourceModule(directory_.c_str(), L"Model A", ResourceModuleRole::Strings));
    ASSERT_TRUE(model);
    EXPECT_EQ(L"FRA", MarkerOf(model.get()));
}

TEST_F(DriverFolder, NoModuleAtAllGivesNone) {
    SetLastError(0xdeadbeef);
    EXPECT_EQ(nullptr, LoadDriverResourceModule(directory_.c_str(), L"Model A", ResourceModuleRole::Strings));
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
    // Without a module, texts come out empty and dialogs do not open.
    wchar_t text[16] = L"sentinel";
    // The buffer starts with text in it to show that it is emptied, not merely left alone.
    EXPECT_EQ(0, LoadLanguageString(nullptr, 300, text, ARRAYSIZE(text)));
    EXPECT_STREQ(L"", text);
    EXPECT_EQ(-1, DialogFromModule(nullptr, 100, nullptr, nullptr, 0));
    EXPECT_EQ(0, DialogIdForPage(nullptr, 100));
}

// [Model A] names no help file, so the pattern comes from [General]. Both languages are present,
// and 1031 must select the German one.
TEST_F(DriverFolder, HelpFileFollowsTheLanguage) {
    ASSERT_TRUE(folder_.WriteAnsi(L"QELTENU.CHM", "help"));
    ASSERT_TRUE(folder_.WriteAnsi(L"QELTDEU.CHM", "help"));
    scenario_.SetUserLanguage(1031);
    wchar_t path[MAX_PATH];
    ASSERT_TRUE(FindDriverHelpFile(directory_.c_str(), L"Model A", path, ARRAYSIZE(path)));
    EXPECT_EQ(folder_.File(L"QELTDEU.CHM"), path);
}

// With neither QELT.DAT nor a model name, the default pattern QELTS%s.DLL in the folder is all
// there is to go by.
TEST(LoadDriverResourceModule, WorksWithoutDataFile) {
    ScratchFolder folder;
    LanguageScenario scenario;
    PlaceMarkers(folder, L"QELTS", {L"ENU"});
    UniqueResourceModule module(
        LoadDriverResourceModule((folder.path() + L"\\").c_str(), nullptr, ResourceModuleRole::Strings));
    ASSERT_TRUE(module);
    EXPECT_EQ(L"ENU", MarkerOf(module.get()));
}

}  // namespace
}  // namespace qelt
