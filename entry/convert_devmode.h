// Record conversions the spooler asks for: between layouts of different driver versions, into
// the layout of the oldest platform, and the printer's default record.
#pragma once

#include <windows.h>

namespace qelt {

// Worker of DrvConvertDevMode: TRUE, or FALSE with the last error set.
BOOL ConvertDevModeWorker(const wchar_t* printerName, const DEVMODEW* in, DEVMODEW* out, LONG* needed, DWORD mode);

}  // namespace qelt
