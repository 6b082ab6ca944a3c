#include "platform/module_state.h"

namespace qelt {
namespace {

// Constant-initialised: valid before the loader calls the entry point.
ModuleState g_moduleState;

}  // namespace

ModuleState& Module() {
    return g_moduleState;
}

}  // namespace qelt
