#include "host/installed_options.h"

#include <shlobj.h>

#include <algorithm>
#include <iterator>

#include "host/cli.h"
#include "host/driver_link.h"
#include "platform/profile.h"
#include "platform/spooler.h"

namespace qelt::host {
namespace {

// Where each option lives: the value, its bits, and the largest number it may be given.
struct OptionBits {
    const wchar_t* name;
    bool inSourceOption;
    DWORD mask;
    // A value above 1 also marks the option as a count, stored unshifted; its mask must therefore
    // start at bit 0.
    long most;
};
constexpr OptionBits kOptionBits[] = {
    {L"duplex", false, 0x08, 1},   {L"trays", true, 0xFF, 4}, {L"feeder", true, 0x100, 1},
    {L"finisher", false, 0x01, 1}, {L"hdd", false, 0x02, 1},
};

// Matches case exactly. The result points into the constant table, so it stays valid; null means
// an unknown name.
const OptionBits* FindOption(std::wstring_view name) {
    for (const OptionBits& option : kOptionBits) {
        if (name == option.name)
            return &option;
    }
    return nullptr;
}

// The table cell of one option: "-" without the value, the tray count, or yes/no.
std::wstring Cell(const InstalledOptions& options, const OptionBits& option) {
    const std::optional<DWORD>& value = option.inSourceOption ? options.sourceOption : options.deviceOption;
    if (!value)
        return L"-";
    // With sourceOption 0x103, trays shows 0x103 & 0xFF = 3 and feeder, testing 0x100, shows yes.
    if (option.most > 1)
        return std::to_wstring(*value & option.mask);
    return (*value & option.mask) ? L"yes" : L"no";
}

}  // namespace

InstalledOptions ReadInstalledOptions(const PrinterLink& printer) {
    return ReadStoredOptions(printer.handle.get(), printer.name.c_str(), UserIniPath().c_str());
}

// *out is complete only on true: the name is stored last, after the range check.
bool ParseOptionSetting(std::wstring_view text, OptionSetting* out, std::wstring* error) {
    std::wstring name, value;
    if (!SplitAssignment(text, &name, &value)) {
        *error = L"expected NAME=VALUE, got \"" + std::wstring(text) + L"\"";
        return false;
    }
    const OptionBits* option = FindOption(name);
    if (!option) {
        *error = L"unknown option \"" + name + L"\" (duplex, trays, feeder, finisher, hdd)";
        return false;
    }
    if (!ParseBoundedInt(value, 0, option->most, &out->value)) {
        *error = L"value of " + name + L" must be 0.." + std::to_wstring(option->most) + L", got \"" + value + L"\"";
        return false;
    }
    out->name = option->name;
    return true;
}

// Starting from sourceOption 0x102, trays=3 gives (0x102 & ~0xFF) | 3 = 0x103, and feeder=0 after
// it clears 0x100, leaving 0x003. A repeated option takes its last value, and a name not in the
// table is skipped.
void ApplyOptionSettings(const std::vector<OptionSetting>& settings, DWORD* deviceOption, DWORD* sourceOption) {
    for (const OptionSetting& setting : settings) {
        const OptionBits* option = FindOption(setting.name);
        if (!option)
            continue;
        DWORD* target = option->inSourceOption ? sourceOption : deviceOption;
        // A count fills its field; a switch sets or clears its bit.
        DWORD bits =
            option->most > 1 ? static_cast<DWORD>(setting.value) & option->mask : (setting.value ? option->mask : 0);
        *target = (*target & ~option->mask) | bits;
    }
}

// Returns an empty path when the folder lookup fails, which WriteInstalledOptions reports as an
// error.
std::wstring UserIniPath() {
    wchar_t common[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common)))
        return {};
    return std::wstring(common) + L"\\Varnelco\\Drv\\QELT\\QELT.INI";
}

bool WriteInstalledOptions(const PrinterLink& printer, DWORD deviceOption, DWORD sourceOption, std::wstring* error) {
    const std::wstring ini = UserIniPath();
    if (ini.empty() || !WriteStoredOptions(printer.handle.get(), printer.name.c_str(), ini.c_str(), deviceOption,
                                           sourceOption)) {
        *error = L"cannot write the installed options of " + printer.name + L" to its printer data and " +
                 (ini.empty() ? std::wstring(L"the user INI file") : ini) + L" (error " +
                 std::to_wstring(GetLastError()) + L")";
        return false;
    }
    return true;
}

void PrintPrinterTable(const std::vector<PrinterRow>& rows) {
    std::vector<std::vector<std::wstring>> table;
    table.push_back({L"Printer", L"Model", L"Port", L"Duplex", L"Trays", L"Feeder", L"Finisher", L"HDD"});
    for (const PrinterRow& row : rows) {
        std::vector<std::wstring> cells = {row.printer, row.model, row.port};
        // This order must match the header row, and each name must be in kOptionBits, since the
        // result of FindOption is dereferenced directly.
        for (const wchar_t* name : {L"duplex", L"trays", L"feeder", L"finisher", L"hdd"})
            cells.push_back(Cell(row.options, *FindOption(name)));
        table.push_back(std::move(cells));
    }
    // The header row sets the column count; no row may have more cells than it.
    std::vector<size_t> widths(table[0].size(), 0);
    for (const auto& cells : table) {
        for (size_t i = 0; i < cells.size(); ++i)
            widths[i] = std::max(widths[i], cells[i].size());
    }
    for (const auto& cells : table) {
        std::wstring line;
        // Each column but the last is padded to its width plus two: a 4-character cell in a 6-wide
        // column gets 6 - 4 + 2 = 4 spaces.
        for (size_t i = 0; i < cells.size(); ++i) {
            line += cells[i];
            if (i + 1 < cells.size())
                line += std::wstring(widths[i] - cells[i].size() + 2, L' ');
        }
        OutLine(line);
    }
}

}  // namespace qelt::host
