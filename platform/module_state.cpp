#include "platform/module_state.h"

namespace qelt {
namespace {

// Constant-initialised: valid before the loader calls the entry point.
ModuleState g_moduleState;

}  // namespace

ModuleState& Module() {
    return g_moduleState;
}

void InitModuleBasics(HINSTANCE instance) {
    ModuleState& m = Module();
    InitializeCriticalSection(&m.modelTableLock);
    m.instance = instance;
    m.osVersion.dwOSVersionInfoSize = sizeof m.osVersion;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExW(&m.osVersion);
#pragma GCC diagnostic pop
}

}  // namespace qelt
