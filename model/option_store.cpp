/*
 * Keeps two option values in two places, the printer's own data and a section of an INI file named
 * after the printer. Reading settles the two values separately, printer data first; writing goes
 * to both places and folds the outcomes into one result. The tray helpers work on the low byte of
 * the source value.
 */
#include "model/option_store.h"

#include <string>

#include "platform/profile.h"
#include "platform/spooler.h"

namespace qelt {
namespace {

constexpr wchar_t kDeviceOption[] = L"DeviceOption";
constexpr wchar_t kSourceOption[] = L"SourceOption";
constexpr int kMostOptionalTrays = 4;

// A null or empty printer name gives an empty section name, which ReadOne takes as no value and
// WriteStoredOptions as a failure.
std::wstring OptionSection(const wchar_t* printerName) {
    return printerName && *printerName ? std::wstring(printerName) + L", Device Option" : std::wstring();
}

std::optional<DWORD> ReadOne(HANDLE printer, const std::wstring& section, const wchar_t* iniPath, const wchar_t* key) {
    if (std::optional<DWORD> value = GetPrinterDword(printer, key))
        return value;
    if (!iniPath || !*iniPath || section.empty())
        return std::nullopt;
    const int value = ReadProfileInt(iniPath, section.c_str(), key, -1);
    if (value == -1)
        return std::nullopt;
    return static_cast<DWORD>(value);
}

}  // namespace

StoredOptions ReadStoredOptions(HANDLE printer, const wchar_t* printerName, const wchar_t* iniPath) {
    const std::wstring section = OptionSection(printerName);
    return {ReadOne(printer, section, iniPath, kDeviceOption), ReadOne(printer, section, iniPath, kSourceOption)};
}

bool WriteStoredOptions(HANDLE printer, const wchar_t* printerName, const wchar_t* iniPath, DWORD deviceOption,
                        DWORD sourceOption) {
    bool written = SetPrinterDword(printer, kDeviceOption, deviceOption);
    // The operator &= still evaluates its right side, so the second value is attempted even when
    // the first could not be written.
    written &= SetPrinterDword(printer, kSourceOption, sourceOption);
    if (!iniPath || !*iniPath)
        return written;
    const std::wstring section = OptionSection(printerName);
    // The printer data has already been written here and is not rolled back when the INI part
    // fails.
    if (section.empty() || !EnsureUnicodeProfile(iniPath))
        return false;
    written &= WriteProfileText(iniPath, section.c_str(), kSourceOption,
                                std::to_wstring(static_cast<int>(sourceOption)).c_str());
    written &= WriteProfileText(iniPath, section.c_str(), kDeviceOption,
                                std::to_wstring(static_cast<int>(deviceOption)).c_str());
    return written;
}

int OptionalTrays(DWORD sourceOption) {
    // For example 0x107 holds 7 in its low byte and counts as 4 trays; ClampSourceOption turns it
    // into 0x104.
    const int trays = static_cast<int>(sourceOption & 0xFF);
    return trays > kMostOptionalTrays ? kMostOptionalTrays : trays;
}

DWORD ClampSourceOption(DWORD sourceOption) {
    return (sourceOption & ~DWORD{0xFF}) | static_cast<DWORD>(OptionalTrays(sourceOption));
}

}  // namespace qelt
