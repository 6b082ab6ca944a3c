// A printer's installed options as the driver keeps them: the printer data values "DeviceOption"
// (0x01 finisher, 0x02 hard disk, 0x08 duplex unit) and "SourceOption" (low byte: optional trays,
// 0x100 large-capacity feeder), mirrored as decimal text in the driver's user INI file.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/option_store.h"

namespace qelt::host {

struct PrinterLink;

// The values as the driver reads them: printer data first, the user INI file second.
using InstalledOptions = StoredOptions;
InstalledOptions ReadInstalledOptions(const PrinterLink& printer);

// One settable option ("duplex", "trays", "feeder", "finisher", "hdd") with its new value.
struct OptionSetting {
    std::wstring name;
    long value = 0;
};

// Parses "NAME=VALUE"; false with a message for an unknown name or a value out of its range
// (0/1, trays 0..4).
bool ParseOptionSetting(std::wstring_view text, OptionSetting* out, std::wstring* error);

// Applies settings in order to the two values; bits of options not named stay as they are.
void ApplyOptionSettings(const std::vector<OptionSetting>& settings, DWORD* deviceOption, DWORD* sourceOption);

// The driver's user INI file: <common application data>\Varnelco\Drv\QELT\QELT.INI.
std::wstring UserIniPath();

// Writes both values as REG_DWORD printer data (the printer opened with full access) and as
// decimal text to the user INI file, section "<printer>, Device Option".
bool WriteInstalledOptions(const PrinterLink& printer, DWORD deviceOption, DWORD sourceOption, std::wstring* error);

// A table of printers with their installed options, one row per printer, "-" for values the
// printer does not have.
struct PrinterRow {
    std::wstring printer;
    std::wstring model;
    std::wstring port;
    InstalledOptions options;
};
void PrintPrinterTable(const std::vector<PrinterRow>& rows);

}  // namespace qelt::host
