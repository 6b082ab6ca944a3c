/*
 * Prepares the state in which tests call the driver's exports directly inside the test program.
 * Printers are installed once per suite and kept in a map under their driver name, while the
 * scratch data and the event recorder are renewed for each test. The helpers take a driver name,
 * look up the installed printer and change or read its settings through the spooler, the INI file
 * or the settings call. They therefore work only between suite set-up and tear-down, when the map
 * is filled.
 */
#include "tests/entry/driver_calls_fixture.h"

#include <shlobj.h>
#include <winspool.h>

#include <cstring>
#include <map>
#include <mutex>

#include "platform/driver_interface.h"
#include "platform/event_log.h"
#include "platform/module_state.h"
#include "platform/spooler.h"
#include "tests/support/driver_installer.h"
#include "tests/support/paths.h"

namespace qelt::test {
namespace {

// The sample printers of this program: test cases of one program may run in parallel processes,
// so every process installs printers of its own.
std::map<std::wstring, std::unique_ptr<InstalledPrinter>>& Printers() {
    // Built on first use, which avoids any dependence on the order in which globals of different
    // source files are initialised.
    static std::map<std::wstring, std::unique_ptr<InstalledPrinter>> printers;
    return printers;
}

std::vector<RecordedEvent> g_events;
std::mutex g_eventsLock;

HANDLE WINAPI RecordRegister(LPCWSTR, LPCWSTR) {
    // Any non-null value will do, since the recorder never looks at the handle; null would mean
    // that registering failed.
    return reinterpret_cast<HANDLE>(0x4242);
}
BOOL WINAPI RecordReport(HANDLE, WORD type, WORD category, DWORD id, PSID, WORD n, DWORD, LPCWSTR* strings, LPVOID) {
    // Guards against reports from several threads. The events() accessor hands out the vector
    // without this lock, so tests should read it only once their calls have returned.
    std::lock_guard lock(g_eventsLock);
    // The text is copied because the caller's string need not outlive the call. A report without
    // strings is kept with an empty text.
    g_events.push_back({type, category, id, n ? strings[0] : L""});
    return TRUE;
}
BOOL WINAPI RecordDeregister(HANDLE) {
    return TRUE;
}
const EventLogSink kRecorder = {RecordRegister, RecordReport, RecordDeregister};

// Short names: the device name field of a record holds 31 characters.
std::wstring ProcessPrinterName(const std::wstring& sample) {
    // Drops the first word and appends the process id: "Abc Mono 12" in process 4312 becomes "Mono
    // 12 4312". A name without a space stays whole, because npos + 1 wraps to 0.
    return sample.substr(sample.find(L' ') + 1) + L" " + std::to_wstring(GetCurrentProcessId());
}

}  // namespace

void DriverCalls::SetUpTestSuite() {
    wchar_t common[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common);
    const std::wstring driverIni = std::wstring(common) + L"\\Varnelco\\Drv\\QELT\\QELT.INI";
    for (const SamplePrinter& sample : SamplePrinters()) {
        const std::wstring name = ProcessPrinterName(sample.printerName);
        // Process ids come round again: an earlier printer of the same name may have left installed
        // options in the user INI file the installed driver reads when the printer is added.
        WritePrivateProfileStringW((name + L", Device Option").c_str(), nullptr, nullptr, driverIni.c_str());
        // Keyed by driver name, not printer name, so that tests can use the same constants in
        // every process.
        Printers()[sample.package.driverName] = std::make_unique<InstalledPrinter>(name, sample.package);
    }
}

void DriverCalls::TearDownTestSuite() {
    Printers().clear();
}

void DriverCalls::SetUp() {
    // Must come before the copies below, which take their target folder from it.
    data_ = std::make_unique<DataSet>();
    for (const wchar_t* module : {L"QELTSENU.DLL", L"QELTSDEU.DLL", L"QELTRENU.DLL", L"QELTRDEU.DLL"})
        ASSERT_TRUE(CopyFileW(OutputFile(module).c_str(), data_->Path(module).c_str(), FALSE));
    for (const wchar_t* driver : {kMono2410, kColor2620, kMono4530, kColor4235}) {
        // Suite set-up asserts nothing about the installation, so a printer that failed to install
        // is caught here, before each test. Using find keeps a missing driver from being added to
        // the map as an empty entry.
        auto it = Printers().find(driver);
        ASSERT_TRUE(it != Printers().end() && it->second->ok()) << testing::PrintToString(std::wstring(driver));
    }
    // Emptied before the recorder is connected, so a test sees only events of its own.
    g_events.clear();
    SetEventLogSinkForTest(&kRecorder);
}

void DriverCalls::TearDown() {
    SetEventLogSinkForTest(nullptr);
    data_.reset();
}

std::vector<RecordedEvent>& DriverCalls::events() {
    return g_events;
}

const std::wstring& DriverCalls::PrinterOf(const wchar_t* driverName) {
    // An unknown driver name throws from at(). The returned reference lives as long as the
    // installed printer, that is, until the suite is torn down.
    return Printers().at(driverName)->name();
}

// Writes both places, as text in the INI section and as DWORDs in the printer data, so the two
// agree. A failed assertion leaves only this helper; the calling test carries on.
void DriverCalls::SetInstalledOptions(const wchar_t* driverName, int deviceOption, int sourceOption) {
    const std::wstring& name = PrinterOf(driverName);
    const std::wstring section = name + L", Device Option";
    const wchar_t* ini = Module().userIniPath;
    ASSERT_TRUE(
        WritePrivateProfileStringW(section.c_str(), L"DeviceOption", std::to_wstring(deviceOption).c_str(), ini));
    ASSERT_TRUE(
        WritePrivateProfileStringW(section.c_str(), L"SourceOption", std::to_wstring(sourceOption).c_str(), ini));
    UniquePrinter printer = OpenPrinterByName(name.c_str(), PRINTER_ALL_ACCESS);
    ASSERT_TRUE(printer);
    ASSERT_TRUE(SetPrinterDword(printer.get(), L"DeviceOption", static_cast<DWORD>(deviceOption)));
    ASSERT_TRUE(SetPrinterDword(printer.get(), L"SourceOption", static_cast<DWORD>(sourceOption)));
}

void DriverCalls::StoreDefault(const wchar_t* driverName, const void* record, size_t bytes) {
    UniquePrinter printer = OpenPrinterByName(PrinterOf(driverName).c_str(), PRINTER_ALL_ACCESS);
    ASSERT_TRUE(printer);
    InfoBlock block = QueryPrinter(printer.get(), 2);
    ASSERT_FALSE(block.empty());
    // A shallow copy: its strings still point into block, which therefore has to outlive the
    // SetPrinterW call.
    PRINTER_INFO_2W info = *block.As<PRINTER_INFO_2W>();
    // A writable copy of exactly the given length, so a caller can store a record that is shorter
    // or longer than the current one.
    std::vector<BYTE> copy(static_cast<const BYTE*>(record), static_cast<const BYTE*>(record) + bytes);
    info.pDevMode = reinterpret_cast<DEVMODEW*>(copy.data());
    // Null tells the spooler to leave the printer's security as it is.
    info.pSecurityDescriptor = nullptr;
    ASSERT_TRUE(SetPrinterW(printer.get(), 2, reinterpret_cast<BYTE*>(&info), 0)) << GetLastError();
}

SettingsRecord DriverCalls::DefaultRecordOf(const wchar_t* driverName) {
    SettingsRecord r = {};
    // The printer handle stays null, so the settings call has to find the printer by its name.
    DOCUMENTPROPERTYHEADER h = {};
    h.cbSize = sizeof h;
    h.pszPrinterName = Name(driverName);
    h.pdmOut = &r.dm;
    h.fMode = DM_OUT_BUFFER;
    // A non-fatal check, because the function must return a value; after a failure the caller
    // still gets a record, and the test is marked as failed.
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&h)), 1);
    return r;
}

}  // namespace qelt::test
