// The document and printer property sheets as the property-sheet host drives them: one call per
// reason (init, get info header, set result, destroy).
#pragma once

#include <windows.h>

#include "platform/driver_interface.h"

namespace qelt {

// DrvDocumentPropertySheets with a host information block.
LONG DocumentSheet(PPROPSHEETUI_INFO info, LPARAM lParam);

// DrvDevicePropertySheets.
LONG DeviceSheet(PPROPSHEETUI_INFO info, LPARAM lParam);

// Icon ids of the sheets in this module.
constexpr ULONG_PTR kDocumentSheetIcon = 13;
constexpr ULONG_PTR kPrinterSheetIcon = 64082;

}  // namespace qelt
