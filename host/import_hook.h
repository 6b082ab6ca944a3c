// Redirects a function a loaded module imports from a system library: the host watches the
// driver's calls on its printer DCs (and answers the ones Wine's printer driver cannot).
#pragma once

#include <windows.h>

namespace qelt::host {

// Replaces module's import of dll!name (names compare without case) by replacement; returns the
// address it imported before, or null when the module does not import the function.
void* HookImport(HMODULE module, const char* dll, const char* name, void* replacement);

}  // namespace qelt::host
