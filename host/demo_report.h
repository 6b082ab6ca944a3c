// What the demo shows of one installed printer: the driver's answers through the platform's own
// calls (DocumentPropertiesW, DeviceCapabilitiesW) and through its print ticket provider.
#pragma once

namespace qelt {

// Prints the report of a printer to standard output; false when the driver did not answer.
bool ReportPrinter(const wchar_t* printerName);

}  // namespace qelt
