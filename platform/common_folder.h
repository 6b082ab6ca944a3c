// The common application-data folder (the shell's CSIDL_COMMON_APPDATA) without the shell library
// where the system names it in the registry: a process that never needs the shell otherwise does
// not map it for this folder.
#pragma once

#include <cstddef>

namespace qelt {

// The folder, without a trailing backslash, into folder (chars characters). It is the system's
// "Common AppData" shell folder ("User Shell Folders" of the machine, its variables expanded);
// the shell answers when that is missing or unusable. False, with folder empty, when neither has it.
bool CommonAppDataFolder(wchar_t* folder, size_t chars);

}  // namespace qelt
