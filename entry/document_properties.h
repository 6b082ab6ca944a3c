// The document settings call without a property sheet: record size, default and merged records.
#pragma once

#include <windows.h>

#include "platform/driver_interface.h"

namespace qelt {

// Worker of DrvDocumentPropertySheets (runs inside the fault guard).
LONG DocumentPropertySheetsWorker(PPROPSHEETUI_INFO info, LPARAM lParam);

}  // namespace qelt
