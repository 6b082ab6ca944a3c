// Printer initialisation: what a printer needs before the driver's other calls can rely on it.
// Run when the spooler initialises a printer and after a driver upgrade.
#pragma once

#include <windows.h>

#include <string>

namespace qelt {

// Prepares the printer: the shared folder and user INI file with its access rights, the model
// read afresh, the font substitution table, the printer's private data values (written once) and
// its print processor. Any failing step ends the work silently. Returns the printer's driver name
// (empty when the printer's information cannot be read).
std::wstring InitialisePrinter(HANDLE printer);

// The print processor the driver's printers use on this system ("QELTPP2" on Windows NT 4,
// "QELTPP3" later).
const wchar_t* DriverPrintProcessor();

}  // namespace qelt
