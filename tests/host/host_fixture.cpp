/*
 * Prepares and clears the machine state that the host tests share: COM on the test's thread, the
 * sample printers and their INI sections. Installing goes through the host program, while removal
 * and reading back go straight to the system, so checks do not rely on the host's own reports.
 */
#include "tests/host/host_fixture.h"

#include <objbase.h>
#include <shlobj.h>

#include "platform/spooler.h"
#include "tests/support/driver_installer.h"

namespace qelt::test {

void HostTest::SetUp() {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
}

void HostTest::TearDown() {
    RemoveSamplePrinters();
    CoUninitialize();
}

void HostTest::InstallSamples() {
    HostResult installed = RunHost({L"install"});
    ASSERT_EQ(installed.exitCode, 0u) << installed;
}

std::vector<std::wstring> HostTest::SampleNames() {
    std::vector<std::wstring> names;
    for (const SamplePrinter& sample : SamplePrinters())
        names.push_back(sample.printerName);
    return names;
}

void HostTest::RemoveSamplePrinters() {
    std::wstring ini = DriverIniPath();
    for (const std::wstring& name : SampleNames()) {
        DeletePrinterByName(name);
        // A null key name deletes the whole section, not one entry.
        WritePrivateProfileStringW((name + L", Device Option").c_str(), nullptr, nullptr, ini.c_str());
    }
}

std::wstring DriverIniPath() {
    wchar_t common[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common);
    return std::wstring(common) + L"\\Varnelco\\Drv\\QELT\\QELT.INI";
}

// An unopenable printer and an absent value both give nullopt, so callers cannot tell them apart.
std::optional<DWORD> PrinterDword(const std::wstring& printer, const wchar_t* value) {
    UniquePrinter h = OpenPrinterByName(printer.c_str());
    if (!h)
        return std::nullopt;
    return GetPrinterDword(h.get(), value);
}

}  // namespace qelt::test
