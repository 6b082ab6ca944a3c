#include "entry/installer_options.h"

#include <cstring>

#include "model/working_record.h"
#include "model/settings_merge.h"
#include "model/settings_record.h"
#include "platform/profile.h"
#include "platform/spooler.h"

namespace qelt {
namespace {

constexpr DWORD kDeviceDuplexUnit = 0x08;
constexpr DWORD kDeviceHardDisk = 0x02;

// A stored record of a spooler query as a whole record of this driver; false when the query
// holds none.
bool StoredRecord(HANDLE printer, DWORD level, SettingsRecord* out) {
    InfoBlock block = QueryPrinter(printer, level);
    const DEVMODEW* stored = nullptr;
    if (level == 2) {
        if (const auto* info = block.As<PRINTER_INFO_2W>())
            stored = info->pDevMode;
    } else if (const auto* info = block.As<PRINTER_INFO_8W>()) {  // levels 8 and 9 share the layout
        stored = info->pDevMode;
    }
    const SettingsRecord* record = UsableStoredRecord(block, stored);
    if (!record)
        return false;
    std::memcpy(out, record, sizeof *out);
    return true;
}

bool DefaultFromDriver(HANDLE printer, const wchar_t* printerName, SettingsRecord* out) {
    return DocumentPropertiesW(nullptr, printer, const_cast<wchar_t*>(printerName), &out->dm, nullptr,
                               DM_OUT_BUFFER) == IDOK &&
           IsDriverRecord(&out->dm);
}

void TurnDuplexOn(SettingsRecord* record) {
    record->dm.dmDuplex = DMDUP_VERTICAL;
    record->dm.dmFields |= DM_DUPLEX;
    record->priv.dwInstallDuplex = 1;
}

bool StoreRecord(HANDLE printer, DWORD level, SettingsRecord* record) {
    PRINTER_INFO_8W info = {&record->dm};  // level 9 has the same layout
    return SetPrinterW(printer, level, reinterpret_cast<BYTE*>(&info), 0);
}

}  // namespace

std::wstring InstallerFilePath() {
    wchar_t windows[MAX_PATH];
    UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    return std::wstring(windows) + L"\\VARNELOPT.DAT";
}

InstallerOptions ReadInstallerOptions(const wchar_t* printerName) {
    InstallerOptions options;
    const std::wstring path = InstallerFilePath();
    if (path.empty() || !printerName || !*printerName)
        return options;
    options.installed = ReadProfileInt(path.c_str(), printerName, L"Installed", -1);
    options.duplexPrinting = ReadProfileInt(path.c_str(), printerName, L"DrvInst_DuplexPrinting", 0);
    return options;
}

// The duplex unit counts as installed on every model that has one built in or can take one; a
// model that cannot print both sides never reports one.
void ApplyInstallerOptions(HANDLE printer, const wchar_t* printerName, uint32_t modelCaps,
                           const UserDefaults& defaults, const InstallerOptions& options) {
    const bool duplexUnit = (modelCaps & (Cap::Duplex | Cap::DuplexOption)) != 0;
    const DWORD duplexBit = duplexUnit ? kDeviceDuplexUnit : 0;
    if (options.installed == -1) {
        StoreInstalledOption(printer, L"DeviceOption", duplexBit | (defaults.UDHdd ? kDeviceHardDisk : 0));
        return;
    }
    const bool hardDisk = defaults.UDHideHDD && defaults.UDHdd;
    StoreInstalledOption(printer, L"DeviceOption", duplexBit | (hardDisk ? kDeviceHardDisk : 0));
    const DWORD installed = static_cast<DWORD>(options.installed);
    StoreInstalledOption(printer, L"SourceOption", (installed & 0x01) | ((installed & 0x10) ? 0x100 : 0));
    if (options.duplexPrinting == 2 && duplexUnit)
        SetDuplexInStoredRecords(printer, printerName);
}

// The global default comes from the printer's level-8 record, else its level-2 record, else the
// driver's default; the user's default is its level-9 record, else the same global record. Only
// whole records of this driver are changed: a foreign or short record is not written back with
// fields it does not have.
bool SetDuplexInStoredRecords(HANDLE printer, const wchar_t* printerName) {
    SettingsRecord global, user;
    if (!StoredRecord(printer, 8, &global) && !StoredRecord(printer, 2, &global) &&
        !DefaultFromDriver(printer, printerName, &global))
        return false;
    if (!StoredRecord(printer, 9, &user))
        user = global;
    TurnDuplexOn(&global);
    TurnDuplexOn(&user);
    bool stored = StoreRecord(printer, 8, &global);
    return StoreRecord(printer, 9, &user) && stored;
}

}  // namespace qelt
