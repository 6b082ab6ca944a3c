#include "ticket/provider_state.h"

#include <winspool.h>

#include <new>
#include <optional>

#include "model/default_record.h"
#include "model/model_table.h"
#include "model/record_rules.h"
#include "model/settings_merge.h"
#include "platform/module_state.h"
#include "platform/profile.h"
#include "platform/spooler.h"

namespace qelt {
namespace {

// Which installed-option values the printer (or the user INI file) supplied.
enum OptionsRead : unsigned {
    kReadDeviceOption = 0x1,
    kReadSourceOption = 0x2,
    kReadDocContents = 0x4,
    kReadEnvWarning = 0x8,
};

bool NewerPlatform() {
    return Module().osVersion.dwMajorVersion >= 6;
}

// An installed-option value: the user INI file's section "<printer>, Device Option" first (on
// platforms from version 6 on), the printer's data second.
std::optional<DWORD> ReadOptionValue(const ProviderState& s, const wchar_t* key) {
    if (NewerPlatform() && !s.printerName.empty() && Module().userIniPath[0]) {
        const std::wstring section = s.printerName + L", Device Option";
        const int value = ReadProfileInt(Module().userIniPath, section.c_str(), key, -1);
        if (value != -1)
            return static_cast<DWORD>(value);
    }
    return GetPrinterDword(s.printer, key);
}

// Reads the installed options in their order; the first value the printer does not have ends the
// reading. Returns the OptionsRead bits of what was read.
unsigned ReadInstalledOptions(ProviderState& s) {
    const std::optional<DWORD> device = ReadOptionValue(s, L"DeviceOption");
    if (!device)
        return 0;
    s.deviceOption = static_cast<uint16_t>(*device & 0x2B);
    const std::optional<DWORD> source = ReadOptionValue(s, L"SourceOption");
    if (!source)
        return kReadDeviceOption;
    s.sourceOption = static_cast<uint16_t>(*source);
    const std::optional<DWORD> contents = GetPrinterDword(s.printer, L"EnvDocContents");
    if (!contents)
        return kReadDeviceOption | kReadSourceOption;
    s.docContents = static_cast<uint16_t>(*contents);
    const std::optional<DWORD> warning = GetPrinterDword(s.printer, L"EnvWarningDisplay");
    if (!warning)
        return kReadDeviceOption | kReadSourceOption | kReadDocContents;
    s.envWarning = static_cast<uint16_t>(*warning);
    return kReadDeviceOption | kReadSourceOption | kReadDocContents | kReadEnvWarning;
}

// A printer that has never stored its installed options (its installation event has not run) has
// the options of its default record, which the model's user defaults decide: a built-in duplex unit
// is then still offered.
void TakeUnreadOptionsFromDefaults(ProviderState& s, unsigned read) {
    const PrivateSettings& p = s.boundSettings.priv;
    if (!(read & kReadDeviceOption))
        s.deviceOption = static_cast<uint16_t>(p.DeviceOption & 0x2B);
    if (!(read & kReadSourceOption))
        s.sourceOption = static_cast<uint16_t>(p.SourceOption);
    if (!(read & kReadDocContents))
        s.docContents = static_cast<uint16_t>(p.DocContents);
    if (!(read & kReadEnvWarning))
        s.envWarning = static_cast<uint16_t>(p.EnvWarningDlg);
}

void WriteStamp(SettingsRecord* r, const VersionStamp& stamp) {
    r->priv.wVerInitData2 = stamp.initData2;
    r->priv.wVerInitData3 = stamp.initData3;
    r->priv.wVerDefaultFile = stamp.defaultFile;
    r->priv.wVerCustomFile = stamp.customFile;
    r->priv.wVerReserved1 = 0;
    r->priv.wVerReserved2 = 0;
}

// Model, installed options and bound settings of the printer. The user's default record (level 9)
// is read only from a zero-padded copy within the spooler's answer.
bool LoadPrinter(ProviderState& s) {
    InfoBlock level2 = QueryPrinter(s.printer, 2);
    const auto* info2 = level2.As<PRINTER_INFO_2W>();
    if (!info2 || !info2->pDriverName || !info2->pDriverName[0])
        return false;
    s.driverName = info2->pDriverName;
    s.printerName = info2->pPrinterName ? info2->pPrinterName : L"";

    InfoBlock level9 = QueryPrinter(s.printer, 9);
    const auto* info9 = level9.As<PRINTER_INFO_9W>();
    SettingsRecord user;
    bool haveUser = false;
    if (info9 && info9->pDevMode) {
        const DWORD available = RecordBytesInBlock(level9, info9->pDevMode);
        ReadPaddedRecord(info9->pDevMode, available, &user);
        haveUser = StatedRecordBytes(&user.dm) != 0 && available >= offsetof(DEVMODEW, dmFields);
    }

    VersionStamp stamp = {};
    if (haveUser) {
        stamp = {user.priv.wVerInitData2,
                 user.priv.wVerInitData3,
                 user.priv.wVerDefaultFile,
                 user.priv.wVerCustomFile,
                 {0, 0}};
    }
    EnsureModel(s.driverName.c_str(), &stamp);
    std::unique_ptr<ModelEntry> model(new (std::nothrow) ModelEntry());
    if (!model || !CopyModelEntry(s.driverName.c_str(), model.get()))
        return false;
    s.model = std::move(model);

    const unsigned read = ReadInstalledOptions(s);
    if (BuildDefaultRecordForDriver(s.driverName.c_str(), s.printerName.c_str(), s.printer, &s.boundSettings)) {
        WriteStamp(&s.boundSettings, stamp);
        TakeUnreadOptionsFromDefaults(s, read);
    }
    // The finisher's paper filter and free-size limits follow the installed finisher.
    if (s.deviceOption & 0x01)
        s.model->info.wFinisherType |= kFinisherInstalled;
    else
        s.model->info.wFinisherType &= ~kFinisherInstalled;
    if (haveUser && IsDriverRecord(&s.boundSettings.dm)) {
        user.priv.DeviceOption = static_cast<int16_t>(s.deviceOption);
        user.priv.SourceOption = static_cast<int16_t>(s.sourceOption);
        if (std::unique_ptr<ModelEntry> working = CopyProviderModel(s))
            MergeSettings(&s.boundSettings, &user.dm, working.get(), s.printer);
    }
    return true;
}

}  // namespace

DWORD RecordBytesInBlock(InfoBlock& block, const DEVMODEW* record) {
    const BYTE* start = block.data();
    const BYTE* end = start + block.size();
    const BYTE* at = reinterpret_cast<const BYTE*>(record);
    if (!record || at < start || at >= end)
        return 0;
    return static_cast<DWORD>(end - at);
}

void BindProviderState(ProviderState& state, HANDLE printer) {
    state.printer = printer;
    state.printerName.clear();
    state.driverName.clear();
    state.model.reset();
    state.deviceOption = state.sourceOption = state.docContents = state.envWarning = 0;
    state.boundSettings = SettingsRecord{};
    LoadPrinter(state);
}

bool EnsureProviderModel(ProviderState& state) {
    if (!state.model && state.printer)
        LoadPrinter(state);
    return state.model != nullptr;
}

std::unique_ptr<ModelEntry> CopyProviderModel(const ProviderState& state) {
    if (!state.model)
        return nullptr;
    return std::unique_ptr<ModelEntry>(new (std::nothrow) ModelEntry(*state.model));
}

bool OffersSpooledOptions(const ProviderState& state) {
    if (Module().osVersion.dwMajorVersion == 4)
        return false;
    return PrinterAcceptsSpooledData(state.printer, state.printerName.empty() ? nullptr : state.printerName.c_str());
}

}  // namespace qelt
