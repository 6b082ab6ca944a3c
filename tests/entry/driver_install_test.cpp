// The driver as the print system meets it: loaded by path, installed through the spooler.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/spooler.h"
#include "ticket/provider_identity.h"
#include "tests/support/driver_installer.h"
#include "tests/support/paths.h"

namespace qelt::test {
namespace {

std::wstring FileName(const wchar_t* path) {
    std::wstring p = path ? path : L"";
    return p.substr(p.find_last_of(L'\\') + 1);
}

TEST(DriverModule, StaysMappedAfterItsHostFreesIt) {
    std::wstring path = OutputFile(L"QELT_UI.DLL");
    HMODULE first = LoadLibraryW(path.c_str());
    ASSERT_NE(first, nullptr) << "error " << GetLastError();
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(GetModuleHandleW(path.c_str()), first);
    // A second load and free changes nothing either.
    HMODULE second = LoadLibraryW(path.c_str());
    EXPECT_EQ(second, first);
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_EQ(GetModuleHandleW(path.c_str()), first);
}

// A process that only asks for settings maps none of the libraries the dialogs and the print
// ticket provider use: the module imports them on first use, not when it loads.
TEST(DriverModule, LoadsWithoutTheDialogAndComLibraries) {
    std::wstring path = OutputFile(L"QELT_UI.DLL");
    HMODULE module = LoadLibraryW(path.c_str());
    ASSERT_NE(module, nullptr) << "error " << GetLastError();
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    ASSERT_NE(directory.VirtualAddress, 0u);
    std::vector<std::string> imported;
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress); d->Name; ++d) {
        std::string name = reinterpret_cast<const char*>(base + d->Name);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        imported.push_back(name);
    }
    EXPECT_NE(std::find(imported.begin(), imported.end(), "winspool.drv"), imported.end());
    for (const char* later : {"ole32.dll", "oleaut32.dll", "comdlg32.dll", "msimg32.dll", "imm32.dll"})
        EXPECT_EQ(std::find(imported.begin(), imported.end(), later), imported.end()) << later;
    FreeLibrary(module);
}

TEST(DriverInstall, SpoolerAddsThePrinterAndReportsOurFiles) {
    DriverPackage package = BasicPackage(L"QELT Install Test");
    InstalledPrinter printer(L"QELT Install Printer", package);
    ASSERT_TRUE(printer.ok());

    UniquePrinter h = OpenPrinterByName(printer.name().c_str());
    ASSERT_TRUE(h);
    InfoBlock driver = QueryPrinterDriver(h.get(), 3);
    const auto* info = driver.As<DRIVER_INFO_3W>();
    ASSERT_NE(info, nullptr) << "error " << GetLastError();
    EXPECT_STREQ(info->pName, L"QELT Install Test");
    EXPECT_EQ(FileName(info->pConfigFile), L"QELT_UI.DLL");
    EXPECT_EQ(FileName(info->pDataFile), L"QELT_F01.DLL");
    EXPECT_EQ(FileName(info->pDriverPath), L"QELTREND.DLL");
    // The configuration file was installed where the spooler loads it from.
    EXPECT_NE(GetFileAttributesW(info->pConfigFile), INVALID_FILE_ATTRIBUTES);

    // The installation names the print ticket provider: its class id serves the installed module.
    std::wstring key = std::wstring(L"Software\\Classes\\CLSID\\") + kProviderClassIdText + L"\\InprocServer32";
    wchar_t server[MAX_PATH] = {};
    DWORD bytes = sizeof server;
    ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, server, &bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(_wcsicmp(server, info->pConfigFile), 0) << testing::PrintToString(std::wstring(server));

    InfoBlock level2 = QueryPrinter(h.get(), 2);
    const auto* pi2 = level2.As<PRINTER_INFO_2W>();
    ASSERT_NE(pi2, nullptr);
    EXPECT_STREQ(pi2->pDriverName, L"QELT Install Test");
    EXPECT_STREQ(pi2->pPortName, L"FILE:");
}

}  // namespace
}  // namespace qelt::test
