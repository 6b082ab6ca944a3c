/*
 * Holds the process-wide module state and fills it in two stages: basics at initialisation, theme
 * functions on first use. InitModuleBasics has to run before Themes, which enters the lock created
 * there.
 */
#include "platform/module_state.h"

#include <iterator>

namespace qelt {
namespace {

// Constant-initialised: valid before the loader calls the entry point.
ModuleState g_moduleState;

}  // namespace

ModuleState& Module() {
    return g_moduleState;
}

const ThemeBinding& Themes() {
    ModuleState& m = Module();
    if (!m.themeBound && m.bindTheme) {
        EnterCriticalSection(&m.modelTableLock);
        // Another thread may have bound the theme while this one waited for the lock.
        if (!m.themeBound) {
            m.bindTheme(&m.theme);
            m.themeBound = true;
        }
        LeaveCriticalSection(&m.modelTableLock);
    }
    return m.theme;
}

void InitModuleBasics(HINSTANCE instance) {
    ModuleState& m = Module();
    InitializeCriticalSection(&m.modelTableLock);
    m.instance = instance;
    // GetVersionExW fails unless the size is set beforehand.
    m.osVersion.dwOSVersionInfoSize = sizeof m.osVersion;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExW(&m.osVersion);
#pragma GCC diagnostic pop
}

std::wstring ModuleText(UINT id, const wchar_t* fallback) {
    wchar_t text[64] = {};
    // Text beyond 63 characters is cut to fit.
    if (Module().instance && LoadStringW(Module().instance, id, text, static_cast<int>(std::size(text))) > 0)
        return text;
    return fallback;
}

}  // namespace qelt
