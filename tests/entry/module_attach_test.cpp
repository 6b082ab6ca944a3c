#include "entry/module_attach.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>

namespace qelt {
namespace {

TEST(ModuleState, AttachBuildsTheUserFilePathsAndReadsTheVersion) {
    AttachProcess(GetModuleHandleW(nullptr));
    const ModuleState& m = Module();
    wchar_t common[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common), S_OK);
    EXPECT_EQ(std::wstring(m.userIniPath), std::wstring(common) + L"\\Varnelco\\Drv\\QELT\\QELT.INI");
    EXPECT_STREQ(m.userPaperSection, L"UserDefPaper");
    EXPECT_GE(m.osVersion.dwMajorVersion, 5u);
    EXPECT_EQ(m.instance, GetModuleHandleW(nullptr));
    // The lock exists and can be taken.
    EXPECT_TRUE(TryEnterCriticalSection(&Module().modelTableLock));
    LeaveCriticalSection(&Module().modelTableLock);
    // Neither the user papers nor the theme functions are read at attach: their first use does.
    EXPECT_EQ(m.userPaperCache, nullptr);
    EXPECT_FALSE(m.themeBound);
    EXPECT_EQ(m.theme.uxtheme, nullptr);
    EXPECT_TRUE(Themes().themesAvailable);
    EXPECT_TRUE(m.themeBound);
    EXPECT_NE(m.theme.uxtheme, nullptr);
    EXPECT_EQ(&Themes(), &m.theme);
    DetachProcess();
    EXPECT_EQ(Module().modelTable, nullptr);
    EXPECT_FALSE(Module().theme.themesAvailable);
    EXPECT_FALSE(Module().themeBound);
}

// Loaders that take libraries away, to see the theme binding's all-or-nothing rule.
HMODULE LoadAll(const wchar_t* name) {
    return LoadLibraryW(name);
}
HMODULE NoUxTheme(const wchar_t* name) {
    return _wcsicmp(name, L"UxTheme.dll") == 0 ? nullptr : LoadLibraryW(name);
}
// A library by that name that lacks the theme functions.
HMODULE ForeignUxTheme(const wchar_t* name) {
    // Here the load succeeds and the lookup of the functions fails, the other way to end up
    // without themes.
    return LoadLibraryW(_wcsicmp(name, L"UxTheme.dll") == 0 ? L"version.dll" : name);
}

TEST(ThemeBinding, AllSixFunctionsOrNone) {
    struct Case {
        const char* what;
        LibraryLoader loader;
        bool themes;
    } cases[] = {
        {"every library present", LoadAll, true},
        {"UxTheme missing", NoUxTheme, false},
        {"UxTheme without theme functions", ForeignUxTheme, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThemeBinding t;
        BindThemeFunctions(&t, c.loader);
        EXPECT_EQ(t.themesAvailable, c.themes);
        void* fns[] = {reinterpret_cast<void*>(t.OpenThemeData),
                       reinterpret_cast<void*>(t.CloseThemeData),
                       reinterpret_cast<void*>(t.DrawThemeBackground),
                       reinterpret_cast<void*>(t.GetThemeBackgroundContentRect),
                       reinterpret_cast<void*>(t.DrawThemeText),
                       reinterpret_cast<void*>(t.DrawThemeEdge)};
        // One missing function must leave all six pointers null, so a caller need test just
        // themesAvailable.
        for (void* fn : fns)
            EXPECT_EQ(fn != nullptr, c.themes);
        // Without themes neither library is held and mouse tracking is not bound either,
        // although user32 was found.
        EXPECT_EQ(t.user32 != nullptr, c.themes);
        EXPECT_EQ(t.uxtheme != nullptr, c.themes);
        EXPECT_EQ(t.TrackMouseEvent != nullptr, c.themes);
        ReleaseThemeFunctions(&t);
        EXPECT_EQ(t.uxtheme, nullptr);
    }
}

}  // namespace
}  // namespace qelt
