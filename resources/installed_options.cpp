#include "resources/installed_options.h"

#include <shlobj.h>

#include <cwctype>

#include "model/ini_file.h"
#include "model/model_environment.h"
#include "model/option_store.h"
#include "platform/module_state.h"
#include "platform/profile.h"
#include "platform/spooler.h"

namespace qelt {
namespace {

constexpr wchar_t kNetworkModule[] = L"QLNETEXT.DLL";
constexpr wchar_t kUsbModule[] = L"QLUSBEXT.DLL";
constexpr wchar_t kUsbDataFile[] = L"QLUSBEXT.DAT";
constexpr wchar_t kInstalledKey[] = L"Installed";
// Keys of a data file section that belong to the module, not to the printer's option list.
constexpr const wchar_t* kInternalKeys[] = {L"Installed", L"VARNEL Network Extension", L"VARNELUser",
                                            L"JobLimitationMode"};
constexpr DWORD kQuietReadFlags = 0xA00000;
constexpr int kModulePathChars = 260;
constexpr DWORD kNetworkPrinter = 0x10;  // PRINTER_ATTRIBUTE_NETWORK
constexpr DWORD kStoredDeviceMask = 0x2B;

namespace device {
constexpr DWORD kFinisher = 0x01;
constexpr DWORD kHardDisk = 0x02;
constexpr DWORD kDuplexUnit = 0x08;
constexpr DWORD kFeeder = 0x40;
}  // namespace device

namespace installed {
constexpr DWORD kExtraSource = 0x10;
constexpr DWORD kDuplexUnit = 0x20;
constexpr DWORD kFinisher = 0x40;
constexpr DWORD kHardDisk = 0x80;
}  // namespace installed

constexpr DWORD kExtraSourceOption = 0x100;
constexpr uint16_t kModelWithoutTrayReport = 55;

std::wstring g_networkFolder;

std::wstring SystemFolder() {
    if (!g_networkFolder.empty())
        return g_networkFolder;
    wchar_t folder[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    return n && n < MAX_PATH ? std::wstring(folder, n) : std::wstring();
}

std::wstring UserAppDataFolder() {
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return {};
    return folder;
}

DWORD WithBit(DWORD value, DWORD bit, bool on) {
    return on ? (value | bit) : (value & ~bit);
}

template <class Fn>
bool Bind(HMODULE module, const char* name, Fn* fn) {
    *fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return *fn != nullptr;
}

const wchar_t* IniPathForOptions() {
    return Module().osVersion.dwMajorVersion >= 6 ? Module().userIniPath : nullptr;
}

// The USB module answers for a printer by writing its data file in the user's folder.
std::wstring AskUsbModule(const wchar_t* printerName) {
    UniqueModule module(LoadLibraryW((DriverDirectory() + L"\\" + kUsbModule).c_str()));
    if (!module)
        return {};
    using Read = int(WINAPI*)(const char*);
    Read first = nullptr, second = nullptr;
    if (!Bind(module.get(), "ReadPrinterOptionUSB", &first) || !Bind(module.get(), "ReadPrinterOptionUSB2", &second))
        return {};
    const std::string name = AnsiName(printerName);
    if (!first(name.c_str()) || !second(name.c_str()))
        return {};
    const std::wstring folder = UserAppDataFolder();
    return folder.empty() ? std::wstring() : folder + L"\\" + kUsbDataFile;
}

std::wstring AskNetworkModule(const wchar_t* printerName) {
    NetworkOptionModule module;
    if (!module.Load() || !module.Serves(printerName) || !module.Read(printerName, nullptr))
        return {};
    return module.DataFile(printerName);
}

}  // namespace

OptionModuleKind OptionModuleFor(const wchar_t* portName, DWORD attributes, bool networkAllowed, bool usbAllowed) {
    const bool usbPort = portName && _wcsnicmp(portName, L"USB", 3) == 0;
    if (!usbPort)
        return networkAllowed ? OptionModuleKind::Network : OptionModuleKind::None;
    if ((attributes & kNetworkPrinter) || !usbAllowed)
        return OptionModuleKind::None;
    return OptionModuleKind::Usb;
}

int TraysOfInstalled(DWORD bits) {
    if (!(bits & 0x01))
        return 0;
    if (!(bits & 0x02))
        return 1;
    if (!(bits & 0x04))
        return 2;
    return (bits & 0x08) ? 4 : 3;
}

DeviceOptions DecodeInstalled(DWORD bits, const ModelEntry& model, DeviceOptions start) {
    const UserDefaults& ud = model.userDefaults;
    DWORD d = start.deviceOption;
    if (!ud.UDHideHDD)
        d = WithBit(d, device::kHardDisk, bits & installed::kHardDisk);
    d = WithBit(d, device::kDuplexUnit, ud.UDHideDuplex || (bits & installed::kDuplexUnit));
    d = WithBit(d, device::kFinisher, bits & installed::kFinisher);
    DWORD source = 0;
    if (model.info.wModelID != kModelWithoutTrayReport)
        source = static_cast<DWORD>(TraysOfInstalled(bits)) | ((bits & installed::kExtraSource) ? kExtraSourceOption : 0);
    return {d, source};
}

DeviceOptions ModelDefaultOptions(const ModelEntry& model) {
    const UserDefaults& ud = model.userDefaults;
    DWORD d = 0;
    d = WithBit(d, device::kDuplexUnit, ud.UDDuplex);
    d = WithBit(d, device::kHardDisk, ud.UDHdd);
    d = WithBit(d, device::kFinisher, ud.UDFinisher);
    d = WithBit(d, device::kFeeder, ud.UDLcf);
    return {d, ClampSourceOption(static_cast<uint16_t>(ud.UDSouceOption))};
}

std::vector<OptionRow> OptionListRows(const std::vector<std::wstring>& lines) {
    std::vector<OptionRow> rows;
    for (const std::wstring& line : lines) {
        const size_t equals = line.find(L'=');
        std::wstring key = line.substr(0, equals);
        while (!key.empty() && iswspace(key.back()))
            key.pop_back();
        bool internal = key.empty();
        for (const wchar_t* hidden : kInternalKeys)
            internal = internal || _wcsicmp(key.c_str(), hidden) == 0;
        if (internal)
            continue;
        const std::wstring value = equals == std::wstring::npos ? std::wstring() : line.substr(equals + 1);
        size_t start = 0;
        bool first = true;
        do {
            const size_t comma = value.find(L',', start);
            std::wstring part = value.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
            const size_t lead = part.find_first_not_of(L" \t");
            part = lead == std::wstring::npos ? std::wstring() : part.substr(lead);
            rows.emplace_back(first ? key : std::wstring(), part);
            first = false;
            start = comma == std::wstring::npos ? std::wstring::npos : comma + 1;
        } while (start != std::wstring::npos);
    }
    return rows;
}

OptionReport ReadOptionDataFile(const std::wstring& path, const wchar_t* printerName) {
    OptionReport report;
    IniFile file;
    if (path.empty() || !printerName || !file.Load(path.c_str()) || !file.HasSection(printerName))
        return report;
    report.answered = true;
    const int bits = file.Int(printerName, kInstalledKey, 0);
    report.installed = bits < 0 ? 0 : static_cast<DWORD>(bits) & 0xFF;
    report.rows = OptionListRows(ReadSectionLines(path.c_str(), printerName));
    return report;
}

bool NetworkOptionModule::Load() {
    const std::wstring folder = SystemFolder();
    if (folder.empty())
        return false;
    UniqueModule module(LoadLibraryW((folder + L"\\" + kNetworkModule).c_str()));
    if (!module)
        return false;
    HMODULE m = module.get();
    if (!Bind(m, "IsValidPort", &isValidPort_) || !Bind(m, "GetNetextCapability", &capability_) ||
        !Bind(m, "ReadPrinterOptionFlag32", &flagRead_) || !Bind(m, "ReadPrinterOption32", &windowRead_) ||
        !Bind(m, "GetDataFileName", &fileName_))
        return false;
    module_ = std::move(module);
    return true;
}

bool NetworkOptionModule::Serves(const wchar_t* printerName) const {
    if (!module_)
        return false;
    const std::string name = AnsiName(printerName);
    return isValidPort_(name.c_str()) != 0 && capability_(name.c_str()) != 0;
}

bool NetworkOptionModule::Read(const wchar_t* printerName, HWND owner) const {
    if (!module_)
        return false;
    const std::string name = AnsiName(printerName);
    const int answer = owner ? windowRead_(name.c_str(), owner, 0, 0) : flagRead_(name.c_str(), 0, 0, 0, kQuietReadFlags);
    return answer == 1;
}

// The module fills a buffer of 260 characters; an answer that says it needed more, or that
// leaves the buffer unterminated, is not used.
std::wstring NetworkOptionModule::DataFile(const wchar_t* printerName) const {
    if (!module_)
        return {};
    char buffer[kModulePathChars + 1] = {};
    const std::string name = AnsiName(printerName);
    const int reported = fileName_(name.c_str(), buffer, kModulePathChars);
    if (reported < 0 || reported >= kModulePathChars || buffer[kModulePathChars - 1] != '\0' || !buffer[0])
        return {};
    wchar_t wide[kModulePathChars] = {};
    if (!MultiByteToWideChar(CP_ACP, 0, buffer, -1, wide, kModulePathChars))
        return {};
    return wide;
}

std::wstring AskOptionModule(OptionModuleKind kind, const wchar_t* printerName) {
    switch (kind) {
    case OptionModuleKind::Network:
        return AskNetworkModule(printerName);
    case OptionModuleKind::Usb:
        return AskUsbModule(printerName);
    case OptionModuleKind::None:
        break;
    }
    return {};
}

DeviceOptions QueryDeviceOptions(HANDLE printer, const ModelEntry& model, const OptionQuery& query, bool* asked) {
    if (asked)
        *asked = false;
    InfoBlock block = QueryPrinter(printer, 2);
    const auto* info = block.As<PRINTER_INFO_2W>();
    const std::wstring name = info && info->pPrinterName ? info->pPrinterName : L"";
    const DeviceOptions start = ModelDefaultOptions(model);
    std::wstring dataFile;
    if (info && !name.empty())
        dataFile = AskOptionModule(OptionModuleFor(info->pPortName, info->Attributes, query.networkAllowed,
                                                   query.usbAllowed),
                                   name.c_str());
    const OptionReport report = ReadOptionDataFile(dataFile, name.c_str());
    DeviceOptions result;
    if (report.answered) {
        result = DecodeInstalled(report.installed, model, start);
    } else {
        // Nothing stored anywhere is the model's default, never -1 taken as every option.
        const StoredOptions stored = ReadStoredOptions(printer, name.c_str(), IniPathForOptions());
        result.deviceOption = stored.deviceOption.value_or(start.deviceOption) & kStoredDeviceMask;
        result.sourceOption = ClampSourceOption(stored.sourceOption.value_or(start.sourceOption));
    }
    if (asked)
        *asked = report.answered;
    WriteStoredOptions(printer, name.c_str(), IniPathForOptions(), result.deviceOption, result.sourceOption);
    return result;
}

std::string AnsiName(const wchar_t* printerName) {
    if (!printerName || !*printerName)
        return {};
    const int n = WideCharToMultiByte(CP_ACP, 0, printerName, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string text(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, printerName, -1, text.data(), n, nullptr, nullptr);
    text.resize(static_cast<size_t>(n - 1));
    return text;
}

void SetNetworkModuleFolderForTesting(const std::wstring& folder) {
    g_networkFolder = folder;
}

}  // namespace qelt
