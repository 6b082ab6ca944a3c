// Figures of the first exported call in a fresh process: DocumentPropertiesW for the default
// record of a sample printer, through the spooler, which loads the driver's module for it.
// Usage: first_call --install <driver package folder>         (installs the printer once)
//        first_call --drop-cache                                (the next run finds no cache files)
//        first_call                                             (prints the first call's time)
//        first_call --reference      (the first spooler query of a fresh process, for comparison)
//        first_call --load           (loading the driver's module alone in a fresh process)
#include <windows.h>
#include <shlobj.h>
#include <winspool.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "host/package_install.h"

namespace {

constexpr wchar_t kPrinter[] = L"QELT First Call";
constexpr wchar_t kDriver[] = L"Varnelco VQ-4235C PCL5e";
constexpr BYTE kRecord[2596] = {};

double Now() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

std::wstring CacheFolder() {
    wchar_t common[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common);
    return std::wstring(common) + L"\\Varnelco\\Drv\\QELT";
}

int Install(const std::wstring& source) {
    std::vector<qelt::SamplePrinter> samples;
    std::wstring error;
    if (!qelt::ReadSamplePrinters(source + L"\\QELT.INF", {}, &samples, &error)) {
        std::fwprintf(stderr, L"first_call: %ls\n", error.c_str());
        return 1;
    }
    for (const qelt::SamplePrinter& sample : samples) {
        if (sample.package.driverName != kDriver)
            continue;
        if (!qelt::InstallDriverPackage(sample.package, source, &error) ||
            !qelt::AddPrinterForDriver(kPrinter, kDriver, &error)) {
            std::fwprintf(stderr, L"first_call: %ls\n", error.c_str());
            return 1;
        }
        return 0;
    }
    std::fwprintf(stderr, L"first_call: no sample printer of %ls\n", kDriver);
    return 1;
}

int DropCache() {
    const std::wstring folder = CacheFolder();
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder + L"\\*.cah").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do
        DeleteFileW((folder + L"\\" + found.cFileName).c_str());
    while (FindNextFileW(h, &found));
    FindClose(h);
    std::printf("(cache files removed)\n");
    return 0;
}

}  // namespace

// OpenPrinterW, GetPrinterW level 2 and ClosePrinter as the first spooler calls of the process:
// what any first call of the driver pays before the driver's own work.
int FirstQuery() {
    const double start = Now();
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer, nullptr)) {
        std::fprintf(stderr, "first_call: the printer is not installed\n");
        return 1;
    }
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    const BOOL read = needed && GetPrinterW(printer, 2, info.data(), needed, &needed);
    ClosePrinter(printer);
    std::printf("%-46s %9.2f ms (reference)\n", "first OpenPrinterW + GetPrinterW 2 + ClosePrinter",
                (Now() - start) * 1e3);
    return read ? 0 : 1;
}

// The driver's module from the printer's driver folder, loaded and freed.
int LoadOnly() {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer, nullptr))
        return 1;
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    const bool read = needed && GetPrinterDriverW(printer, nullptr, 3, info.data(), needed, &needed);
    ClosePrinter(printer);
    if (!read)
        return 1;
    const auto* driver = reinterpret_cast<const DRIVER_INFO_3W*>(info.data());
    const double start = Now();
    HMODULE module = LoadLibraryW(driver->pConfigFile);
    const double loaded = Now() - start;
    if (!module)
        return 1;
    FreeLibrary(module);
    std::printf("%-46s %9.2f ms\n", "loading the driver's module alone", loaded * 1e3);
    return 0;
}

int wmain(int argc, wchar_t** argv) {
    if (argc >= 3 && std::wcscmp(argv[1], L"--install") == 0)
        return Install(argv[2]);
    if (argc >= 2 && std::wcscmp(argv[1], L"--drop-cache") == 0)
        return DropCache();
    if (argc >= 2 && std::wcscmp(argv[1], L"--reference") == 0)
        return FirstQuery();
    if (argc >= 2 && std::wcscmp(argv[1], L"--load") == 0)
        return LoadOnly();
    const bool cached = [] {
        WIN32_FIND_DATAW found;
        HANDLE h = FindFirstFileW((CacheFolder() + L"\\*.cah").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        FindClose(h);
        return true;
    }();
    std::vector<BYTE> out(sizeof kRecord);
    const double start = Now();
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer, nullptr)) {
        std::fprintf(stderr, "first_call: the printer is not installed\n");
        return 1;
    }
    const LONG result = DocumentPropertiesW(nullptr, printer, const_cast<wchar_t*>(kPrinter),
                                            reinterpret_cast<DEVMODEW*>(out.data()), nullptr, DM_OUT_BUFFER);
    const double first = Now() - start;
    const double secondStart = Now();
    DocumentPropertiesW(nullptr, printer, const_cast<wchar_t*>(kPrinter), reinterpret_cast<DEVMODEW*>(out.data()),
                        nullptr, DM_OUT_BUFFER);
    const double second = Now() - secondStart;
    ClosePrinter(printer);
    std::printf("%-46s %9.2f ms (result %ld; the next call %.1f us)\n",
                cached ? "first call, with cache files" : "first call, without cache files", first * 1e3, result,
                second * 1e6);
    return result == IDOK ? 0 : 1;
}
