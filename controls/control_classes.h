// The window classes of the driver's custom controls used in the dialog module's templates.
#pragma once

#include <windows.h>

namespace qelt {

// Registers the bitmap, region-select, watermark preview and layout preview classes (names from
// strings 5, 3, 2, 4 of the dialog module, else the defaults) as global classes of this module.
// A class already registered is left alone. When one fails, it and the classes before it are
// unregistered again and the result is false.
bool RegisterControlClasses(HMODULE dialogModule);

// The registration call, replaceable by tests to make one class fail.
using ClassRegistrar = ATOM (*)(const WNDCLASSEXW* wc);
bool RegisterControlClassesWith(HMODULE dialogModule, ClassRegistrar registrar);

// The name a class takes for a dialog module: its string resource or the default.
void ControlClassName(HMODULE dialogModule, int index, wchar_t* name, int chars);

}  // namespace qelt
