// INI-form profile files through the platform's profile calls. Every call takes a full path;
// section and key names compare without regard to case.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace qelt {

// Reads a value into buf (capacity in characters, including the NUL). Returns the characters
// stored; 0 means the key is absent (or empty). A longer value is cut to fit.
DWORD ReadProfileString(const wchar_t* file, const wchar_t* section, const wchar_t* key, wchar_t* buf, DWORD cap);

// Same, into a string of at most cap - 1 characters.
std::wstring ReadProfileText(const wchar_t* file, const wchar_t* section, const wchar_t* key, DWORD cap = 1024);

// Decimal value of a key, or fallback when the key is absent.
int ReadProfileInt(const wchar_t* file, const wchar_t* section, const wchar_t* key, int fallback);

// Key names of a section in file order; empty for a missing or empty section.
std::vector<std::wstring> ReadSectionKeys(const wchar_t* file, const wchar_t* section);

// The "key=value" lines of a section in file order, one platform read for the whole section;
// empty for a missing or empty section.
std::vector<std::wstring> ReadSectionLines(const wchar_t* file, const wchar_t* section);

bool WriteProfileText(const wchar_t* file, const wchar_t* section, const wchar_t* key, const wchar_t* text);
bool DeleteProfileKey(const wchar_t* file, const wchar_t* section, const wchar_t* key);
bool DeleteProfileSection(const wchar_t* file, const wchar_t* section);

// Asks the system to drop its cached copy of the file, so that writes of other processes are seen.
void FlushProfileCache(const wchar_t* file);

// Creates an empty UTF-16LE profile file (with byte-order mark, and its folder) when none exists,
// so that texts outside the ANSI code page survive later writes. False when it cannot be made.
bool EnsureUnicodeProfile(const wchar_t* file);

}  // namespace qelt
