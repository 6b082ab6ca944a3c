// Opening a web address with the shell's default action. Only http and https addresses are opened:
// the addresses come from data files, and a path, a program or another scheme must never start.
#pragma once

#include <windows.h>

namespace qelt {

// True for "http://" or "https://" (any letter case) followed by a host, without spaces or
// control characters.
bool IsWebAddress(const wchar_t* address);

using ShellOpenFunction = bool (*)(HWND owner, const wchar_t* address);

// Opens a web address (normal show state); false, and nothing started, for anything else.
bool OpenWebAddress(HWND owner, const wchar_t* address);

// Replaces the shell call (tests); null restores the platform's. Returns the previous replacement.
ShellOpenFunction SetShellOpenFunction(ShellOpenFunction function);

}  // namespace qelt
