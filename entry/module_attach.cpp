#include "entry/module_attach.h"

#include "jobs/job_context.h"
#include "model/model_table.h"
#include "platform/common_folder.h"
#include "platform/isolation.h"

namespace qelt {
namespace {

constexpr UINT kIdsUserIniName = 2102;
constexpr UINT kIdsUserPaperSection = 2103;

// Takes a load reference on the module itself that is never given back, so the module stays
// mapped while the process lives even when its host frees it. The module is mapped already, so
// the load maps nothing that the manifest's context could choose: the context is made at its first
// real use.
void PinModule(HINSTANCE instance) {
    wchar_t path[MAX_PATH] = {};
    if (GetModuleFileNameW(instance, path, MAX_PATH))
        LoadLibraryW(path);
}

// "<common application data>\Varnelco\Drv\QELT\QELT.INI", the name from the string table.
void BuildUserIniPath(ModuleState& m) {
    m.userIniPath[0] = L'\0';
    if (!CommonAppDataFolder(m.userIniPath, MAX_PATH)) {
        m.userIniPath[0] = L'\0';
    } else {
        wcsncat(m.userIniPath, L"\\Varnelco\\Drv\\QELT\\", MAX_PATH - 1 - wcslen(m.userIniPath));
        wchar_t name[MAX_PATH] = {};
        LoadStringW(m.instance, kIdsUserIniName, name, MAX_PATH);
        wcsncat(m.userIniPath, name, MAX_PATH - 1 - wcslen(m.userIniPath));
    }
    LoadStringW(m.instance, kIdsUserPaperSection, m.userPaperSection, ARRAYSIZE(m.userPaperSection));
}

// A missing library and a missing function end alike, with a null pointer and false, so callers
// need no separate check of the library.
template <class Fn>
bool Bind(HMODULE lib, const char* name, Fn* fn) {
    *fn = lib ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(lib, name))) : nullptr;
    return *fn != nullptr;
}

}  // namespace

void BindThemeFunctions(ThemeBinding* t, LibraryLoader load) {
    *t = ThemeBinding{};
    t->user32 = load(L"user32.dll");
    // This result is not counted in all, so TrackMouseEvent can be null while themesAvailable is
    // true.
    Bind(t->user32, "TrackMouseEvent", &t->TrackMouseEvent);
    t->uxtheme = load(L"UxTheme.dll");
    bool all = Bind(t->uxtheme, "OpenThemeData", &t->OpenThemeData);
    all &= Bind(t->uxtheme, "CloseThemeData", &t->CloseThemeData);
    all &= Bind(t->uxtheme, "DrawThemeBackground", &t->DrawThemeBackground);
    all &= Bind(t->uxtheme, "GetThemeBackgroundContentRect", &t->GetThemeBackgroundContentRect);
    all &= Bind(t->uxtheme, "DrawThemeText", &t->DrawThemeText);
    all &= Bind(t->uxtheme, "DrawThemeEdge", &t->DrawThemeEdge);
    if (!all) {
        // All or nothing: controls then draw without themes and track the mouse themselves.
        ReleaseThemeFunctions(t);
        return;
    }
    t->themesAvailable = true;
}

// The closing reset clears handles and pointers together, so no pointer into a released library
// remains and a second call frees nothing.
void ReleaseThemeFunctions(ThemeBinding* t) {
    if (t->user32)
        FreeLibrary(t->user32);
    if (t->uxtheme)
        FreeLibrary(t->uxtheme);
    *t = ThemeBinding{};
}

void AttachProcess(HINSTANCE instance) {
    ModuleState& m = Module();
    InitModuleBasics(instance);
    SetIsolationModule(instance);
    PinModule(instance);
    if (reinterpret_cast<ULONG_PTR>(instance) > 32)
        FillCompiledPaperNames(instance);

    // The user-paper store flushes the user INI file and loads its cache at its first query.
    BuildUserIniPath(m);
    // The theme functions are bound when a control first asks for them.
    m.bindTheme = [](ThemeBinding* theme) { BindThemeFunctions(theme, IsolationAwareLoadLibrary); };
}

void DetachProcess() {
    ModuleState& m = Module();
    ReleaseModelTable();
    if (m.modelTable) {
        if (m.modelTableLocked)
            GlobalUnlock(m.modelTable);
        GlobalFree(m.modelTable);
    }
    m.modelTable = nullptr;
    m.modelTableLocked = nullptr;
    ReleaseThemeFunctions(&m.theme);
    m.themeBound = false;
    ReleaseJobContextTable();
    ReleaseIsolation();
    DeleteCriticalSection(&m.modelTableLock);
}

}  // namespace qelt
