// The 16 custom colours of the colour picker, shared by every dialog of the module: section
// "Custom Colors" (string 2045) of the user INI file, keys "Color0" to "Color15", each value
// "red,green,blue".
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <string_view>

namespace qelt {

using CustomColours = std::array<COLORREF, 16>;

// The stored colours; a missing or malformed value reads as white.
CustomColours LoadCustomColours(const wchar_t* iniPath);
void StoreCustomColours(const wchar_t* iniPath, const CustomColours& colours);

// A colour's stored form, and back (white for a value that is not three numbers of 0..255).
std::wstring FormatCustomColour(COLORREF colour);
COLORREF ParseCustomColour(std::wstring_view value);

}  // namespace qelt
