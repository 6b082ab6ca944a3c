// What the print system asks before a job is spooled: which of N-up and copies the driver does
// itself.
#pragma once

#include <windows.h>

namespace qelt {

// Worker of DrvQueryJobAttributes: fills the ATTRIBUTE_INFO record of level 1, 2 or 3 from the
// caller's record merged into the printer's default. FALSE (last error set) for a null argument,
// another level or a printer whose information cannot be read; the output is then untouched.
BOOL QueryJobAttributesWorker(HANDLE printer, const DEVMODEW* devmode, DWORD level, BYTE* attributes);

}  // namespace qelt
