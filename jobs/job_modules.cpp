#include "jobs/job_modules.h"

#include <winspool.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <new>
#include <string_view>

#include "model/ini_file.h"
#include "model/model_environment.h"
#include "platform/module_state.h"
#include "platform/spooler.h"
#include "platform/unique.h"

namespace qelt {

// Keys looked up in the model's section of the capability file; their values are bare DLL file
// names.
const wchar_t kJobInfoModuleKey[] = L"JobInfoDll";
const wchar_t kUserAuthModuleKey[] = L"UA_DLL";

namespace {

// The parameter blocks the job-information module reads: 8-byte pointers and 32-bit integers at
// their natural 64-bit alignment, padding spelt out.
struct AccessControlBlock {
    const char* printer;
    const char* capFile;
    int32_t jobId;
    int32_t nup;
    const char* appName;
    int32_t authOn;
    // Fills offsets 36 to 39, so that the next pointer starts at 40.
    int32_t pad36;
    char* uaData1;
    char* uaData2;
    int32_t reserved;
    int32_t pad60;
};
// The module reads the block by offset, so a moved field must stop the build. A build with 4-byte
// pointers stops here too, since capFile would then sit at 4.
static_assert(offsetof(AccessControlBlock, printer) == 0);
static_assert(offsetof(AccessControlBlock, capFile) == 8);
static_assert(offsetof(AccessControlBlock, jobId) == 16);
static_assert(offsetof(AccessControlBlock, nup) == 20);
static_assert(offsetof(AccessControlBlock, appName) == 24);
static_assert(offsetof(AccessControlBlock, authOn) == 32);
static_assert(offsetof(AccessControlBlock, uaData1) == 40);
static_assert(offsetof(AccessControlBlock, uaData2) == 48);
static_assert(offsetof(AccessControlBlock, reserved) == 56);
static_assert(sizeof(AccessControlBlock) == 64);

// The block for kJobInfoModeWithApp: the same first 32 bytes as the access control block, without
// the authentication fields.
struct JobInfoAppBlock {
    const char* printer;
    const char* capFile;
    int32_t jobId;
    int32_t nup;
    const char* appName;
    int32_t reserved;
    int32_t pad36;
};
static_assert(offsetof(JobInfoAppBlock, printer) == 0);
static_assert(offsetof(JobInfoAppBlock, capFile) == 8);
static_assert(offsetof(JobInfoAppBlock, jobId) == 16);
static_assert(offsetof(JobInfoAppBlock, nup) == 20);
static_assert(offsetof(JobInfoAppBlock, appName) == 24);
static_assert(offsetof(JobInfoAppBlock, reserved) == 32);
static_assert(sizeof(JobInfoAppBlock) == 40);

// The block for kJobInfoModePlain. It has no application name, so reserved moves up to offset 24;
// block and mode must be chosen together.
struct JobInfoBlock {
    const char* printer;
    const char* capFile;
    int32_t jobId;
    int32_t nup;
    int32_t reserved;
    int32_t pad28;
};
static_assert(offsetof(JobInfoBlock, printer) == 0);
static_assert(offsetof(JobInfoBlock, capFile) == 8);
static_assert(offsetof(JobInfoBlock, jobId) == 16);
static_assert(offsetof(JobInfoBlock, nup) == 20);
static_assert(offsetof(JobInfoBlock, reserved) == 24);
static_assert(sizeof(JobInfoBlock) == 32);

// The user-authentication block of the settings record, as the module sees it.
constexpr size_t kUserAuthBlockBytes = offsetof(PrivateSettings, szAppName) - offsetof(PrivateSettings, dwUserAuth);
static_assert(kUserAuthBlockBytes == 4 + 257 + 67);

using AccessCtrlCmdFn = int(WINAPI*)(int mode, void* block, uint8_t* cmd, int* cmdSize, uint8_t* ac, int* acSize);
using JobInfoCmdFn = int(WINAPI*)(int mode, void* block, uint8_t* buffer, int* size);
using PrintingApplicationFn = int(WINAPI*)(int reserved, char* buffer, int* size);
using UaDefaultFn = int(WINAPI*)(const char* capFile, const char* printer, void* block);
using UaDialogFn = int(WINAPI*)(HWND owner, const char* capFile, const char* printer, void* block);

constexpr int kAccessControlMode = 4;
constexpr int kJobInfoModeWithApp = 2;
constexpr int kJobInfoModePlain = 0;
constexpr int kAppFieldBytes = 60;
constexpr size_t kModelSectionChars = 128;

// The accounts of the platform's own print tests, for which no job information is produced.
constexpr const wchar_t* kExemptUsers[] = {L"DTMLLUAdminUser", L"WDKLclStdUsr"};

template <class Fn>
Fn Export(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

bool IsCapabilityFileName(std::wstring_view name) {
    // A bare ".cap" of four characters has no name in front of it and is refused.
    if (name.size() <= 4)
        return false;
    std::wstring_view ext = name.substr(name.size() - 4);
    // Setting bit 0x20 folds ASCII capitals to small letters: 'C' is 0x43 and becomes 0x63, so
    // ".CAP" matches as well.
    return ext[0] == L'.' && (ext[1] | 0x20) == L'c' && (ext[2] | 0x20) == L'a' && (ext[3] | 0x20) == L'p';
}

std::wstring_view BaseName(std::wstring_view path) {
    // Either kind of slash ends the directory part; a path without one is returned whole.
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

// A name from a data file may only name a file of the driver's own directory.
bool IsPlainFileName(std::wstring_view name) {
    // Two dots are refused anywhere, even in "a..b.dll". An empty value is refused too, which
    // makes JobModulePath return an empty path.
    if (name.empty() || name.find(L"..") != std::wstring_view::npos)
        return false;
    for (wchar_t c : name) {
        // The colon rules out drive letters and stream names; control characters are refused with
        // it.
        if (c == L'\\' || c == L'/' || c == L':' || c < 32)
            return false;
    }
    return true;
}

// Tests by opening the file for reading, so a file that exists but cannot be opened counts as
// absent.
bool FileExists(const std::wstring& path) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

// maxBytes limits the converted bytes, not the characters of the input. A failed conversion gives
// an empty string.
std::string ToAnsi(std::wstring_view text, size_t maxBytes) {
    if (text.empty())
        return {};
    int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    if (out.size() > maxBytes)
        out.resize(maxBytes);
    return out;
}

// Stops at the terminator or at capacity, so a completely filled field is not read past its end.
// The view points into the caller's memory.
std::wstring_view Terminated(const wchar_t* text, size_t capacity) {
    size_t n = 0;
    while (n < capacity && text[n])
        ++n;
    return {text, n};
}

// A zero-filled buffer of a size an outside module asked for; empty when it cannot be had.
ModuleBytes AllocateBytes(int64_t size) {
    ModuleBytes bytes;
    // The size comes from a module, so zero, negative and too large values are turned away before
    // allocating.
    if (size <= 0 || size >= MAXDWORD)
        return bytes;
    // The nothrow form gives null instead of an exception, and size is set only when the memory is
    // there.
    bytes.data.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size)]());
    if (bytes.data)
        bytes.size = static_cast<DWORD>(size);
    return bytes;
}

// Keeps what the module says it wrote, never more than the buffer it was given.
void KeepWritten(ModuleBytes* bytes, int written) {
    // With a buffer of 100 bytes, a report of 150 keeps 100 and a report of -1 keeps none. The
    // buffer is then freed, so that size and data stay in step.
    bytes->size = written <= 0 ? 0 : std::min<DWORD>(bytes->size, static_cast<DWORD>(written));
    if (bytes->size == 0)
        bytes->data.reset();
}

// Pages per sheet as the job-information module counts them.
int32_t SheetPages(const SettingsRecord& settings) {
    switch (settings.priv.dwFinishingMode) {
    case 0:
        return settings.priv.dwNupPages;
    case 1:
        return (settings.priv.dwLayoutFlags & 0x20) ? 2 : 1;
    default:
        return 1;
    }
}

bool IsExemptUser(const wchar_t* userName) {
    if (!userName)
        return false;
    for (const wchar_t* exempt : kExemptUsers) {
        // Compares whole names without regard to case. A null name has already been answered as
        // not exempt.
        if (CompareStringOrdinal(userName, -1, exempt, -1, TRUE) == CSTR_EQUAL)
            return true;
    }
    return false;
}

std::wstring CurrentUserName() {
    wchar_t name[257] = {};
    // Room for the longest Windows user name, 256 characters, and its terminator. A failed query
    // gives an empty name, which matches no exempt account.
    DWORD chars = 257;
    return GetUserNameW(name, &chars) ? std::wstring(name) : std::wstring();
}

std::wstring PrinterDriverName(HANDLE printer) {
    InfoBlock info = QueryPrinterDriver(printer, 2);
    const DRIVER_INFO_2W* driver = info.As<DRIVER_INFO_2W>();
    // The name is copied into a string before the block that holds it goes out of scope.
    return driver && driver->pName ? std::wstring(driver->pName) : std::wstring();
}

ModuleBytes CallAccessControl(AccessCtrlCmdFn fn, AccessControlBlock* block, ModuleBytes* commands) {
    int cmdSize = 0;
    int acSize = 0;
    // The size query must answer 1 and report both sizes above zero. If either is missing, neither
    // block is fetched.
    if (fn(kAccessControlMode, block, nullptr, &cmdSize, nullptr, &acSize) != 1 || cmdSize <= 0 || acSize <= 0)
        return {};
    ModuleBytes cmd = AllocateBytes(cmdSize);
    ModuleBytes ac = AllocateBytes(acSize);
    if (!cmd.data || !ac.data)
        return {};
    // The filling call reports success with 0, unlike the size query. commands is written only
    // after it, so a failure leaves the caller's value as it was.
    if (fn(kAccessControlMode, block, cmd.data.get(), &cmdSize, ac.data.get(), &acSize) != 0)
        return {};
    KeepWritten(&cmd, cmdSize);
    KeepWritten(&ac, acSize);
    *commands = std::move(cmd);
    return ac;
}

ModuleBytes CallJobInfo(JobInfoCmdFn fn, int mode, void* block) {
    int size = 0;
    if (fn(mode, block, nullptr, &size) != 1 || size <= 0)
        return {};
    // One byte more than asked for, so that a module writing a terminated text stays inside.
    ModuleBytes bytes = AllocateBytes(int64_t{size} + 1);
    if (!bytes.data)
        return {};
    int written = size;
    if (fn(mode, block, bytes.data.get(), &written) != 0)
        return {};
    // The spare byte is not kept: for a size of 100 the buffer has 101, and a module that reports
    // 101 written still yields 100.
    KeepWritten(&bytes, std::min(written, size));
    return bytes;
}

// The full path of the capability file among a driver's dependent files; empty when none is.
std::wstring CapabilityFileAmong(const std::vector<std::wstring>& files) {
    for (const std::wstring& file : files) {
        std::wstring_view name = BaseName(file);
        if (IsCapabilityFileName(name))
            return DriverDirectory() + L"\\" + std::wstring(name);
    }
    return {};
}

// The model section the capability file's "Capability" section names for key.
void FindModelSection(const wchar_t* key, JobModuleSite* site) {
    if (site->capabilityFile.empty() || !key || !*key)
        return;
    site->section = IniFile::Shared(site->capabilityFile)->Value(L"Capability", key, kModelSectionChars);
}

}  // namespace

JobModuleSite LocateJobModules(HANDLE printer, const wchar_t* driverName) {
    InfoBlock info = QueryPrinter(printer, 2);
    const PRINTER_INFO_2W* p = info.As<PRINTER_INFO_2W>();
    JobModuleSite site;
    if (p && p->pPrinterName)
        site.printerName = p->pPrinterName;
    std::wstring key = driverName && *driverName ? std::wstring(driverName) : PrinterDriverName(printer);
    site.capabilityFile = CapabilityFileAmong(DependentFiles(printer));
    FindModelSection(key.c_str(), &site);
    return site;
}

JobModuleSite LocateJobModules(HANDLE printer, const wchar_t* printerName, const wchar_t* key) {
    JobModuleSite site;
    if (printerName)
        site.printerName = printerName;
    if (!key || !*key)
        return site;
    // The files of a driver change only with a new version of it: the capability file found for
    // the driver is kept for the process while it is there, and looked for again once it is not.
    static std::map<std::wstring, std::wstring> found;
    {
        CriticalSectionLock lock(&Module().modelTableLock);
        auto known = found.find(key);
        if (known != found.end())
            site.capabilityFile = known->second;
    }
    if (site.capabilityFile.empty() || !FileExists(site.capabilityFile)) {
        site.capabilityFile = CapabilityFileAmong(DependentFiles(printer));
        CriticalSectionLock lock(&Module().modelTableLock);
        found[key] = site.capabilityFile;
    }
    FindModelSection(key, &site);
    return site;
}

std::wstring JobModulePath(const JobModuleSite& site, const wchar_t* key) {
    if (site.capabilityFile.empty() || site.section.empty())
        return {};
    std::shared_ptr<const IniFile> cap = IniFile::Shared(site.capabilityFile);
    std::wstring_view name = cap->Value(site.section, key, MAX_PATH);
    if (!IsPlainFileName(name))
        return {};
    return DriverDirectory() + L"\\" + std::wstring(name);
}

bool QueryJobInfoCommands(const JobModuleSite& site, const wchar_t* userName, int32_t jobId,
                          SettingsRecord* settings, JobInfoCommands* out) {
    *out = {};
    if (IsExemptUser(userName))
        return false;
    std::wstring jobInfoPath = JobModulePath(site, kJobInfoModuleKey);
    if (jobInfoPath.empty())
        return false;
    std::wstring userAuthPath = JobModulePath(site, kUserAuthModuleKey);
    // The authentication DLL is only tested for here, not loaded. Its presence decides which
    // export of the job-information module is called below.
    bool userAuthPresent = !userAuthPath.empty() && FileExists(userAuthPath);

    // With this flag the search for the DLL's own dependencies starts in its directory. The module
    // must stay loaded until the last call through its exports has returned.
    UniqueModule module(LoadLibraryExW(jobInfoPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!module)
        return false;

    // The parameter blocks hold bare pointers into these strings, so the strings must live until
    // the calls below are done.
    std::string printer = ToAnsi(site.printerName, MAX_PATH);
    std::string capFile = ToAnsi(site.capabilityFile, MAX_PATH);
    std::wstring_view appNameW = Terminated(settings->priv.szAppName, std::size(settings->priv.szAppName));
    std::string appName = ToAnsi(appNameW, 63);

    if (userAuthPresent) {
        auto fn = Export<AccessCtrlCmdFn>(module.get(), "GetJobInfoAccessCtrlCmd");
        if (!fn)
            return false;
        AccessControlBlock block = {};
        block.printer = printer.c_str();
        block.capFile = capFile.c_str();
        block.jobId = jobId;
        block.nup = SheetPages(*settings);
        block.appName = appName.c_str();
        block.authOn = settings->priv.dwUserAuth != 0 ? 1 : 0;
        // Both pointers lead into the settings record itself, not into a copy, so the record must
        // stay in place during the calls.
        block.uaData1 = settings->priv.szUAData1;
        block.uaData2 = settings->priv.szUAData2;
        out->accessControl = CallAccessControl(fn, &block, &out->commands);
    } else {
        auto fn = Export<JobInfoCmdFn>(module.get(), "GetJobInfoCmd");
        if (!fn)
            return false;
        // The application name selects both the block layout and the mode number passed with it.
        if (!appNameW.empty()) {
            JobInfoAppBlock block = {printer.c_str(), capFile.c_str(), jobId, SheetPages(*settings), appName.c_str()};
            out->commands = CallJobInfo(fn, kJobInfoModeWithApp, &block);
        } else {
            JobInfoBlock block = {printer.c_str(), capFile.c_str(), jobId, settings->priv.dwNupPages};
            out->commands = CallJobInfo(fn, kJobInfoModePlain, &block);
        }
    }
    // One filled block is enough for true, so the caller must check each size before using it.
    return out->accessControl.size != 0 || out->commands.size != 0;
}

bool QueryJobInfoCommands(HANDLE printer, int32_t jobId, SettingsRecord* settings, JobInfoCommands* out) {
    std::wstring user = CurrentUserName();
    // Tested before the spooler and the capability file are asked. The overload called below tests
    // again, because it can also be called directly.
    if (IsExemptUser(user.c_str())) {
        *out = {};
        return false;
    }
    return QueryJobInfoCommands(LocateJobModules(printer, nullptr), user.c_str(), jobId, settings, out);
}

bool QueryPrintingApplication(const JobModuleSite& site, wchar_t* name, size_t chars) {
    if (!name || chars == 0)
        return false;
    name[0] = 0;
    std::wstring path = JobModulePath(site, kJobInfoModuleKey);
    if (path.empty() || !FileExists(path))
        return false;
    UniqueModule module(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    auto fn = module ? Export<PrintingApplicationFn>(module.get(), "GetPrintingApplication") : nullptr;
    if (!fn)
        return false;
    // Two fields of 60 bytes, plus a terminator the module cannot overwrite.
    char buffer[2 * kAppFieldBytes + 1] = {};
    int size = 2 * kAppFieldBytes;
    if (fn(0, buffer, &size) != 0)
        return false;
    // One byte longer than a field, so that a name filling all 60 bytes still ends in a zero.
    char first[kAppFieldBytes + 1] = {};
    char second[kAppFieldBytes + 1] = {};
    memcpy(first, buffer, kAppFieldBytes);
    memcpy(second, buffer + kAppFieldBytes, kAppFieldBytes);
    // The second field counts only when the first is empty.
    const char* chosen = first[0] ? first : second;
    if (!chosen[0])
        return false;
    // Length -1 takes in the terminator, so n counts it as well: "abc" gives 4.
    int n = MultiByteToWideChar(CP_ACP, 0, chosen, -1, nullptr, 0);
    std::wstring wide(n > 0 ? n : 0, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, chosen, -1, wide.data(), n);
    wcsncpy(name, wide.c_str(), chars - 1);
    // wcsncpy writes no terminator when the name fills the space, so the last place is set here.
    // With chars at 128, at most 127 characters remain.
    name[chars - 1] = 0;
    return name[0] != 0;
}

bool QueryPrintingApplication(HANDLE printer, const PRINTER_INFO_2W& info, wchar_t* name, size_t chars) {
    return QueryPrintingApplication(LocateJobModules(printer, info.pPrinterName, info.pDriverName), name, chars);
}

bool RunUserAuthentication(HWND owner, const JobModuleSite& site, SettingsRecord* record) {
    std::wstring path = JobModulePath(site, kUserAuthModuleKey);
    if (path.empty())
        return false;
    UniqueModule module(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!module)
        return false;
    auto showDialog = Export<UaDialogFn>(module.get(), "VNUA_DispUserAuthUI");
    auto fillDefaults = Export<UaDefaultFn>(module.get(), "VNUA_GetDefaultSetting");
    // Both exports must be there before either is called, so the record stays unchanged when one
    // is missing.
    if (!showDialog || !fillDefaults)
        return false;
    std::string capFile = ToAnsi(site.capabilityFile, MAX_PATH);
    std::string printer = ToAnsi(site.printerName, MAX_PATH);

    // The module works on a copy of the block; its texts come back terminated inside their fields.
    PrivateSettings& priv = record->priv;
    alignas(8) uint8_t block[kUserAuthBlockBytes] = {};
    memcpy(block, &priv.dwUserAuth, kUserAuthBlockBytes);
    // Defaults are asked for only when both texts are empty; otherwise they could replace data the
    // record already holds.
    if (priv.szUAData1[0] == 0 && priv.szUAData2[0] == 0) {
        fillDefaults(capFile.c_str(), printer.c_str(), block);
    }
    int accepted = showDialog(owner, capFile.c_str(), printer.c_str(), block);
    // Defaults the module filled are kept even when the dialog was cancelled, as the module left them.
    memcpy(&priv.dwUserAuth, block, kUserAuthBlockBytes);
    // The copy brings back whatever the module left, so the last character of each field is forced
    // to zero for later readers.
    priv.szUAData1[std::size(priv.szUAData1) - 1] = 0;
    priv.szUAData2[std::size(priv.szUAData2) - 1] = 0;
    return accepted != 0;
}

}  // namespace qelt
