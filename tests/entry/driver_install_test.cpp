// The driver as the print system meets it: loaded by path, installed through the spooler.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <psapi.h>

#include "host/inf_package.h"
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
    for (const char* later :
         {"ole32.dll", "oleaut32.dll", "comdlg32.dll", "msimg32.dll", "imm32.dll", "comctl32.dll", "shell32.dll"})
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

bool SameName(const std::wstring& a, const std::wstring& b) {
    return _wcsicmp(a.c_str(), b.c_str()) == 0;
}

bool Contains(const std::vector<std::wstring>& names, const std::wstring& name) {
    return std::any_of(names.begin(), names.end(), [&](const std::wstring& n) { return SameName(n, name); });
}

// The bare names of the files the spooler reports for an installed driver.
std::vector<std::wstring> ReportedFiles(const DRIVER_INFO_3W& info) {
    std::vector<std::wstring> files = {FileName(info.pDriverPath), FileName(info.pConfigFile), FileName(info.pDataFile)};
    for (const wchar_t* f = info.pDependentFiles; f && *f; f += wcslen(f) + 1)
        files.push_back(FileName(f));
    return files;
}

// The modules of this process loaded from the folder of path.
std::vector<std::wstring> ModulesBeside(const std::wstring& path) {
    std::wstring folder = path.substr(0, path.find_last_of(L'\\') + 1);
    HMODULE modules[512];
    DWORD bytes = 0;
    std::vector<std::wstring> names;
    if (!K32EnumProcessModules(GetCurrentProcess(), modules, sizeof modules, &bytes))
        return names;
    for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 512; ++i) {
        wchar_t file[MAX_PATH] = {};
        if (GetModuleFileNameW(modules[i], file, MAX_PATH) && _wcsnicmp(file, folder.c_str(), folder.size()) == 0)
            names.push_back(FileName(file));
    }
    return names;
}

// The package the build generates: every file it names is in its folder, a driver installed from
// it reports exactly those files, and what the driver loads at run time is among them.
TEST(DriverPackageInf, NamesEveryFileTheInstalledDriverReportsAndLoads) {
    const std::wstring folder = OutputFile(L"package");
    std::vector<InfModel> models;
    std::wstring error;
    ASSERT_TRUE(ReadInfModels(folder + L"\\QELT.INF", &models, &error)) << testing::PrintToString(error);
    std::vector<std::wstring> sampleDrivers;
    for (const SamplePrinter& sample : SamplePrinters())
        sampleDrivers.push_back(sample.package.driverName);
    ASSERT_EQ(models.size(), sampleDrivers.size());
    for (const InfModel& model : models) {
        SCOPED_TRACE(testing::PrintToString(model.displayName));
        EXPECT_TRUE(Contains(sampleDrivers, model.displayName));
        EXPECT_EQ(model.hardwareId.rfind(L"QELT_", 0), 0u) << testing::PrintToString(model.hardwareId);
        std::vector<std::wstring> missing = MissingPackageFiles(model.package, folder);
        EXPECT_TRUE(missing.empty()) << testing::PrintToString(missing);
        for (const wchar_t* needed : {L"QELT.DAT", L"QELT.CAP", L"QELTSENU.DLL", L"QELTSDEU.DLL", L"QELTRENU.DLL",
                                      L"QELTRDEU.DLL"})
            EXPECT_TRUE(Contains(model.package.dependentFiles, needed)) << testing::PrintToString(std::wstring(needed));
        // One version file: the family's, or the model's own that takes its place.
        const wchar_t* version = model.displayName == L"Varnelco VQ-4235C PCL5e" ? L"VQ4235C.VER" : L"QELT.VER";
        EXPECT_TRUE(Contains(model.package.dependentFiles, version)) << testing::PrintToString(std::wstring(version));

        DriverPackage package = model.package;
        package.driverName = L"QELT Package " + model.hardwareId;
        ASSERT_TRUE(InstallDriverPackage(package, folder, &error)) << testing::PrintToString(error);
        ASSERT_TRUE(AddPrinterForDriver(L"QELT Package Printer", package.driverName, &error))
            << testing::PrintToString(error);
        UniquePrinter h = OpenPrinterByName(L"QELT Package Printer");
        ASSERT_TRUE(h);
        InfoBlock driver = QueryPrinterDriver(h.get(), 3);
        const auto* info = driver.As<DRIVER_INFO_3W>();
        ASSERT_NE(info, nullptr);
        std::vector<std::wstring> reported = ReportedFiles(*info);
        std::vector<std::wstring> named = {package.driverFile, package.configFile, package.dataFile};
        named.insert(named.end(), package.dependentFiles.begin(), package.dependentFiles.end());
        EXPECT_EQ(reported.size(), named.size()) << testing::PrintToString(reported);
        for (const std::wstring& file : named)
            EXPECT_TRUE(Contains(reported, file)) << testing::PrintToString(file);

        // The calls an application makes load the driver and its resource modules from the
        // driver's folder: every one of them is a file of the package.
        LONG size = DocumentPropertiesW(nullptr, h.get(), const_cast<wchar_t*>(L"QELT Package Printer"), nullptr,
                                        nullptr, 0);
        EXPECT_GT(size, 0);
        std::vector<wchar_t> names(64 * 200);
        EXPECT_GT(DeviceCapabilitiesW(L"QELT Package Printer", L"FILE:", DC_PAPERNAMES, names.data(), nullptr), 0);
        EXPECT_GT(DeviceCapabilitiesW(L"QELT Package Printer", L"FILE:", DC_BINNAMES, names.data(), nullptr), 0);
        std::vector<std::wstring> loaded = ModulesBeside(info->pConfigFile);
        EXPECT_TRUE(Contains(loaded, package.configFile)) << testing::PrintToString(loaded);
        for (const std::wstring& module : loaded)
            EXPECT_TRUE(Contains(reported, module)) << testing::PrintToString(module);
        h.reset();
        DeletePrinterByName(L"QELT Package Printer");
    }
}

}  // namespace
}  // namespace qelt::test
