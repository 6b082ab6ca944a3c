// What exists once per process: set up at process attach (entry/module_attach), torn down at
// process detach. Every layer reads it; the model table lock guards the parts named below.
#pragma once

#include <windows.h>
#include <uxtheme.h>

#include <atomic>
#include <string>

namespace qelt {

// Theme functions bound late, used by the custom controls. Either all six theme functions are
// bound (themesAvailable) or none is, and then neither library is held.
struct ThemeBinding {
    HMODULE user32 = nullptr;
    HMODULE uxtheme = nullptr;
    BOOL(WINAPI* TrackMouseEvent)(LPTRACKMOUSEEVENT) = nullptr;
    HTHEME(WINAPI* OpenThemeData)(HWND, LPCWSTR) = nullptr;
    HRESULT(WINAPI* CloseThemeData)(HTHEME) = nullptr;
    HRESULT(WINAPI* DrawThemeBackground)(HTHEME, HDC, int, int, LPCRECT, LPCRECT) = nullptr;
    HRESULT(WINAPI* GetThemeBackgroundContentRect)(HTHEME, HDC, int, int, LPCRECT, LPRECT) = nullptr;
    HRESULT(WINAPI* DrawThemeText)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, LPCRECT) = nullptr;
    HRESULT(WINAPI* DrawThemeEdge)(HTHEME, HDC, int, int, LPCRECT, UINT, UINT, LPRECT) = nullptr;
    bool themesAvailable = false;
};

struct ModuleState {
    HINSTANCE instance = nullptr;
    OSVERSIONINFOW osVersion = {};
    wchar_t userIniPath[MAX_PATH] = {};
    wchar_t userPaperSection[20] = {};
    CRITICAL_SECTION modelTableLock = {};
    HGLOBAL modelTable = nullptr;        // per-model table, owned by the model description
    void* modelTableLocked = nullptr;    // its locked pointer while held
    HGLOBAL userPaperCache = nullptr;    // owned by the user-defined paper store
    ThemeBinding theme;                  // read through Themes()
    void (*bindTheme)(ThemeBinding* theme) = nullptr;  // set at attach
    std::atomic<bool> themeBound{false};
};

// The process's module state.
ModuleState& Module();

// The theme functions, bound by the attach's binder at the first call (under the model table lock);
// unbound, without themes, in a process that never attached.
const ThemeBinding& Themes();

// What every process that reads models sets up first: the model table's lock, the module
// instance and the platform's version.
void InitModuleBasics(HINSTANCE instance);

// A text of the module's own string table (section and key names), or fallback when the module
// or its string is missing.
std::wstring ModuleText(UINT id, const wchar_t* fallback);

}  // namespace qelt
