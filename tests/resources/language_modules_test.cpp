// The companion language modules (QELTSENU.DLL, QELTSDEU.DLL, QELTRENU.DLL of the output folder)
// hold what the driver asks of them, and the language choice picks between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resources/resource_lookup.h"
#include "resources/resource_modules.h"
#include "tests/resources/language_scenario.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_profile.h"

namespace qelt {
namespace {

using test::CopyModule;
using test::LanguageScenario;
using test::OutputFile;
using test::ScratchFolder;

// Ids and the room their callers give them (characters with the terminator).
struct TextGroup {
    const char* name;
    std::vector<UINT> ids;
    // The terminator is counted, so a room of 24 admits at most 23 characters and the length check
    // must be a strict less-than.
    int room;
};

// Both ends are included: Range(336, 339) gives 336, 337, 338 and 339. A last below first gives an
// empty list. last must stay below the largest UINT, or id would wrap to 0 and the loop would not
// end.
std::vector<UINT> Range(UINT first, UINT last) {
    std::vector<UINT> ids;
    for (UINT id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

// The ids have gaps, such as 325 and 326 or 333 to 339, so they are written out instead of built
// with Range. Ids 336 to 339 form a group of their own; not being listed here, they are checked
// for presence and length but not for format items.
const std::vector<UINT> kPaperNameIds = {300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312,
                                         313, 314, 315, 316, 317, 318, 319, 320, 321, 322, 323, 324, 327,
                                         328, 329, 330, 331, 332, 340, 341, 342, 343, 344, 350, 351};
// These ids are in kPaperNameIds as well, so the check has to look here first. The paper-name
// branch would demand that 304, 314 and 320 hold no format item at all.
const std::vector<UINT> kFreeSizePaperIds = {304, 314, 320};

// The list is built on the first call, which comes from a running test, so the namespace-scope
// kPaperNameIds is already constructed when it is copied in.
const std::vector<TextGroup>& EnglishGroups() {
    static const std::vector<TextGroup> groups = {
        {"paper names", kPaperNameIds, 64},
        {"envelope-mode paper names", Range(336, 339), 64},
        {"sources", Range(200, 211), 24},
        {"paper types", Range(9800, 9811), 24},
        {"media types", Range(1300, 1321), 64},
        {"default font", {3300}, 64},
        {"message captions and formats", {3801, 3804}, 256},
        {"two-sided printing", Range(4700, 4706), 256},
        {"print capabilities",
         {20001, 20002, 20011, 20012, 20013, 20090, 20091, 20092, 20093, 20101, 20102,
          20103, 20104, 20105, 20108, 20135, 20136, 20137, 20190, 20191, 20192, 20194},
         256},
    };
    return groups;
}

// The returned count is ignored: a missing string shows as an empty text. The buffer holds twice
// the largest room in the groups (256), so a text that is too long for its caller is seen as too
// long and not cut until it fits.
std::wstring Text(HMODULE module, UINT id) {
    wchar_t text[512];
    LoadLanguageString(module, id, text, ARRAYSIZE(text));
    return text;
}

// The search moves on by one character after each hit, so overlapping hits would count too. In "%d
// x %d" both "%d" and "%" are found twice.
int Count(const std::wstring& text, const std::wstring& item) {
    int count = 0;
    for (size_t at = text.find(item); at != std::wstring::npos; at = text.find(item, at + 1))
        ++count;
    return count;
}

bool Contains(const std::vector<UINT>& ids, UINT id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Every text is present and fits the caller's room; width-by-length paper names carry the two
// numbers and no other name carries a format item.
void ExpectPaperAndSourceTexts(HMODULE module, const std::vector<TextGroup>& groups) {
    for (const TextGroup& group : groups) {
        SCOPED_TRACE(group.name);
        for (UINT id : group.ids) {
            std::wstring text = Text(module, id);
            EXPECT_FALSE(text.empty()) << "string " << id;
            EXPECT_LT(static_cast<int>(text.size()), group.room) << "string " << id;
            if (Contains(kFreeSizePaperIds, id)) {
                EXPECT_EQ(2, Count(text, L"%d")) << "string " << id;
                // Both percent signs are already accounted for by the two %d, which rules out a
                // third item or one of another kind.
                EXPECT_EQ(2, Count(text, L"%")) << "string " << id;
            } else if (Contains(kPaperNameIds, id) || (id >= 200 && id <= 211)) {
                // The narrowed copy of the text serves the failure message alone; characters that
                // do not fit a char may look wrong there without changing the result.
                EXPECT_EQ(0, Count(text, L"%")) << "string " << id << ": " << std::string(text.begin(), text.end());
            }
        }
    }
}

// The scenario is in force before each test body and withdrawn after it, so the tests start from
// user language 1033 and an empty language key whatever the machine is set to.
class LanguageModules : public ::testing::Test {
protected:
    LanguageScenario scenario_;
};

TEST_F(LanguageModules, EnglishModuleHoldsEveryTextOfTheDriver) {
    UniqueResourceModule module(LoadResourceModule(OutputFile(L"QELTSENU.DLL").c_str()));
    ASSERT_TRUE(module);
    ExpectPaperAndSourceTexts(module.get(), EnglishGroups());
    // Known words at known ids catch a module whose strings are all present but shifted or
    // swapped, which the group checks would let pass.
    EXPECT_EQ(L"A4", Text(module.get(), 300));
    EXPECT_EQ(L"Letter", Text(module.get(), 305));
    EXPECT_EQ(L"Auto Select", Text(module.get(), 211));
    // Formats: the range error takes a name, a minimum and a maximum.
    EXPECT_EQ(3, Count(Text(module.get(), 3804), L"%s"));
    EXPECT_EQ(3, Count(Text(module.get(), 3804), L"%"));
}

TEST_F(LanguageModules, GermanModuleNamesPapersAndSources) {
    UniqueResourceModule module(LoadResourceModule(OutputFile(L"QELTSDEU.DLL").c_str()));
    ASSERT_TRUE(module);
    ExpectPaperAndSourceTexts(module.get(), {{"paper names", kPaperNameIds, 64},
                                             {"envelope-mode paper names", Range(336, 339), 64},
                                             {"sources", Range(200, 211), 24}});
    // Texts outside ASCII survive the resource compiler.
    EXPECT_EQ(L"Gro\u00DFraumzufuhr", Text(module.get(), 202));
    EXPECT_EQ(L"D\u00FCnnes Papier", Text(module.get(), 1300));
}

// A registry language and a user language go in, and string 211 tells which module was loaded,
// because the two modules word it differently.
struct ChoiceCase {
    const char* name;
    DWORD languageId;  // 0: none
    LANGID user;
    const wchar_t* autoSelect;  // text of string 211
};

TEST_F(LanguageModules, LanguageChoicePicksBetweenEnglishAndGerman) {
    // The folder holds just the two modules copied below, so the Japanese case finds none of its
    // own and has to end at the English one.
    ScratchFolder folder;
    ASSERT_TRUE(CopyModule(OutputFile(L"QELTSENU.DLL"), folder.File(L"QELTSENU.DLL")));
    ASSERT_TRUE(CopyModule(OutputFile(L"QELTSDEU.DLL"), folder.File(L"QELTSDEU.DLL")));
    // 2055 is 0x0807 and 1031 is 0x0407. Both have primary language 7 in their low ten bits, which
    // is how the Swiss German user arrives at the German module.
    const ChoiceCase cases[] = {
        {"English user", 0, 1033, L"Auto Select"},
        {"German user", 0, 1031, L"Automatische Auswahl"},
        {"Swiss German user", 0, 2055, L"Automatische Auswahl"},
        {"German chosen in the registry", 1031, 1033, L"Automatische Auswahl"},
        {"Japanese user without Japanese module", 0, 1041, L"Auto Select"},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scenario for each case keeps the LanguageID of the fourth case out of the fifth.
        // Its destructor sets the platform to null and does not return to scenario_, so code
        // relying on the fixture's scenario belongs before this loop.
        LanguageScenario scenario;
        scenario.SetUserLanguage(c.user);
        if (c.languageId) {
            ASSERT_TRUE(scenario.SetDword(L"LanguageID", c.languageId));
        }
        // The %s is the place of the language abbreviation, giving QELTSDEU.DLL or QELTSENU.DLL.
        // Declared after the scenario, the module is released while the scenario is still in
        // force.
        UniqueResourceModule module(LoadResourceModule(folder.File(L"QELTS%s.DLL").c_str()));
        ASSERT_TRUE(module);
        EXPECT_EQ(c.autoSelect, Text(module.get(), 211));
    }
}

// Carries the findings out of the dialog procedure; the test passes its address as the dialog's
// init parameter.
struct AboutRun {
    std::vector<int> missing;
};

INT_PTR CALLBACK InspectAbout(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    // Other messages can arrive before WM_INITDIALOG, and their lParam is not an AboutRun, so they
    // must be turned away before the cast.
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* run = reinterpret_cast<AboutRun*>(lParam);
    for (int id : {1810, 1811, 1812, 1813, IDOK}) {
        if (!GetDlgItem(dialog, id))
            run->missing.push_back(id);
    }
    // Ending the dialog during its initialization lets the modal call return without user input,
    // with IDOK as its result.
    EndDialog(dialog, IDOK);
    return TRUE;
}

TEST_F(LanguageModules, DialogModuleHoldsSetupPageAndAboutBox) {
    ScratchFolder folder;
    ASSERT_TRUE(CopyModule(OutputFile(L"QELTRENU.DLL"), folder.File(L"QELTRENU.DLL")));
    UniqueResourceModule module(LoadResourceModule(folder.File(L"QELTR%s.DLL").c_str()));
    ASSERT_TRUE(module);
    DialogTemplate found;
    EXPECT_TRUE(FindDialogTemplate(module.get(), 100, &found));
    EXPECT_EQ(100, DialogIdForPage(module.get(), 100));
    ASSERT_TRUE(FindDialogTemplate(module.get(), 1800, &found));
    EXPECT_EQ(1033, found.language);

    // The About box hosts the driver's bitmap control; a stand-in class lets the template run.
    WNDCLASSW stand = {};
    // The class belongs to the test program's instance. CS_GLOBALCLASS lets the template find it
    // whichever instance the dialog is created with.
    stand.style = CS_GLOBALCLASS;
    stand.lpfnWndProc = DefWindowProcW;
    stand.hInstance = GetModuleHandleW(nullptr);
    stand.lpszClassName = L"VARNELBITMAP_CTL";
    RegisterClassW(&stand);
    AboutRun run;
    EXPECT_EQ(IDOK, DialogFromModule(module.get(), 1800, nullptr, InspectAbout, reinterpret_cast<LPARAM>(&run)));
    EXPECT_TRUE(run.missing.empty()) << "first missing control " << (run.missing.empty() ? 0 : run.missing[0]);
    // A class cannot be unregistered while a window of it exists, so this has to follow the modal
    // run.
    UnregisterClassW(L"VARNELBITMAP_CTL", GetModuleHandleW(nullptr));
}

// The real platform, not a scenario: the module follows the locale of the process. ctest runs
// this case a second time in a German environment (QELT_EXPECT_LANGUAGE=DEU, see CMakeLists.txt).
TEST(RealLocale, ModuleFollowsTheProcessLocale) {
    ScratchFolder folder;
    ASSERT_TRUE(CopyModule(OutputFile(L"QELTSENU.DLL"), folder.File(L"QELTSENU.DLL")));
    ASSERT_TRUE(CopyModule(OutputFile(L"QELTSDEU.DLL"), folder.File(L"QELTSDEU.DLL")));
    // Comparing primary languages makes 2055 count as German just like 1031.
    const bool german = PRIMARYLANGID(GetUserDefaultLangID()) == LANG_GERMAN;
    wchar_t expected[8] = {};
    // When the variable is unset the call returns 0 and only the match between locale and module
    // is checked. When set, "DEU" demands a German locale and another value a non-German one.
    if (GetEnvironmentVariableW(L"QELT_EXPECT_LANGUAGE", expected, ARRAYSIZE(expected))) {
        EXPECT_EQ(std::wstring(expected) == L"DEU", german) << "the process locale did not follow LANG";
    }
    UniqueResourceModule module(LoadResourceModule(folder.File(L"QELTS%s.DLL").c_str()));
    ASSERT_TRUE(module);
    // A locale that is not German expects the English text, since the folder has no third module.
    EXPECT_EQ(german ? L"Automatische Auswahl" : L"Auto Select", Text(module.get(), 211));
}

}  // namespace
}  // namespace qelt
