// Where a printer's installed options are kept: the printer data values "DeviceOption" and
// "SourceOption" (REG_DWORD) and their decimal copies in the printer's section
// "<printer>, Device Option" of the driver's user INI file. The driver's pages and queries and
// the host's options verb read and write them through these routines.
#pragma once

#include <windows.h>

#include <optional>

namespace qelt {

struct StoredOptions {
    std::optional<DWORD> deviceOption;  // absent when neither store has the value
    std::optional<DWORD> sourceOption;
};

// Each value from the printer data, or from the INI file when the printer has none (an INI value
// of -1 counts as none). iniPath may be null or empty: printer data only.
StoredOptions ReadStoredOptions(HANDLE printer, const wchar_t* printerName, const wchar_t* iniPath);

// Writes both values as printer data and, when iniPath is given, as decimal text to the INI file
// (made UTF-16 when new). False when a printer value or the INI file cannot be written.
bool WriteStoredOptions(HANDLE printer, const wchar_t* printerName, const wchar_t* iniPath, DWORD deviceOption,
                        DWORD sourceOption);

// The optional-tray count a SourceOption holds, clamped to 0..4.
int OptionalTrays(DWORD sourceOption);

// A SourceOption with its tray count clamped to 0..4 and the other bits kept.
DWORD ClampSourceOption(DWORD sourceOption);

}  // namespace qelt
