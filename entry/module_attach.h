// Process attach and detach of the driver module, and the late binding of the theme functions.
#pragma once

#include <windows.h>

#include "platform/module_state.h"

namespace qelt {

// Process attach and detach, in the order the module's users rely on.
void AttachProcess(HINSTANCE instance);
void DetachProcess();

// Loads a library by name for the theme binding; replaceable so that a test can take a library
// away from the system.
using LibraryLoader = HMODULE (*)(const wchar_t* name);

// Binds the theme functions with the given loader (the isolation-aware loader in production).
void BindThemeFunctions(ThemeBinding* theme, LibraryLoader load);
void ReleaseThemeFunctions(ThemeBinding* theme);

}  // namespace qelt
