// The spooler's printer events, the driver upgrade and the job query.
#pragma once

#include <windows.h>

namespace qelt {

// PRINTER_EVENT_INITIALIZE: the printer initialisation, the predefined user papers and the
// installed options; PRINTER_EVENT_CACHE_REFRESH: the same, as the spooler, on systems up to
// 5.x. TRUE, except FALSE when a cache refresh cannot reach the spooler's identity functions.
BOOL PrinterEventWorker(const wchar_t* printerName, int event);

// Level 1 upgrade information: the model is read afresh (its cache files deleted) and the printer
// initialised again. FALSE with ERROR_INVALID_PARAMETER for another level, no information or a
// printer that cannot be opened with full access.
BOOL UpgradePrinterWorker(DWORD level, const BYTE* info);

}  // namespace qelt
