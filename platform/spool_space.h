// The two measurements of the driver's environment check: free disk space where jobs are spooled
// and free memory, compared with the minimums a settings record states.
#pragma once

#include <windows.h>

namespace qelt {

// Free space available to the caller on the spool directory, in whole megabytes (the current
// drive when the spool directory is not known). False when it cannot be measured.
bool FreeSpoolSpace(DWORD* megabytes);

// Free physical memory and free page-file space, in whole megabytes.
bool FreeMemory(DWORD* physicalMegabytes, DWORD* pageFileMegabytes);

// The spool directory as "DefaultSpoolDirectory" of the printers key under root names it
// ("SYSTEM\CurrentControlSet\Control\Print\Printers"; at most 260 bytes, always terminated).
// False when the value is absent, not text or too long. Exposed so that a test can use a scratch
// registry root.
constexpr int kSpoolDirectoryChars = 131;
bool ReadSpoolDirectory(HKEY root, wchar_t (&directory)[kSpoolDirectoryChars]);

// FreeSpoolSpace with the spool directory read from another registry root.
bool FreeSpoolSpaceUnder(HKEY root, DWORD* megabytes);

}  // namespace qelt
