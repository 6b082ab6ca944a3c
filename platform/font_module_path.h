// Where the printer driver's resident-font module is: the driver's data file, or where that is
// not a resource module, the dependent file of the module's name.
#pragma once

#include <windows.h>

#include <string>

namespace qelt {

constexpr wchar_t kFontModuleName[] = L"QELT_F01.DLL";

// The full path of the font module of the printer's driver; empty when the driver has none.
std::wstring FontModulePath(HANDLE printer);

}  // namespace qelt
