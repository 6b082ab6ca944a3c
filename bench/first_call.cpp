// Figures of the first exported call in a fresh process: DocumentPropertiesW for the default
// record of a sample printer, through the spooler, which loads the driver's module for it.
// Usage: first_call --install <driver package folder>         (installs the printer once, and
//                                                              the peer printer beside it)
//        first_call --drop-cache                                (the next run finds no cache files)
//        first_call                                             (prints the first call's time)
//        first_call --reference      (the first spooler query of a fresh process, for comparison)
//        first_call --load           (loading the driver's module alone in a fresh process)
//        first_call --peer           (the same first call on the peer printer; the next run
//                                     with cache files gives its ratio to it and the verdict)
// The peer is Wine's own PostScript driver with the same model's printer description as its data
// file.
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "host/package_install.h"
#include "platform/common_folder.h"

namespace {

constexpr wchar_t kPrinter[] = L"QELT First Call";
constexpr wchar_t kDriver[] = L"Varnelco VQ-4235C PCL5e";
constexpr wchar_t kPeerPrinter[] = L"QELT First Call Peer";
constexpr wchar_t kPeerDriver[] = L"QELT First Call Peer PostScript";
// The first call may take at most this many times the peer's.
constexpr double kGoalRatio = 1.5;

double Now() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

std::wstring CacheFolder() {
    wchar_t common[MAX_PATH] = {};
    qelt::CommonAppDataFolder(common, MAX_PATH);
    return std::wstring(common) + L"\\Varnelco\\Drv\\QELT";
}

// Where the peer's figure waits for the next run.
std::wstring PeerFigureFile() {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"qelt-first-call-peer.txt";
}

bool InstallPeer(const qelt::SamplePrinter& sample, const std::wstring& source, std::wstring* error) {
    std::vector<std::wstring> notes;
    std::wstring description = qelt::StagePrinterDescription(sample.package, source, &notes);
    if (description.empty()) {
        *error = L"no printer description for the peer";
        return false;
    }
    wchar_t driver[] = L"wineps.drv";
    DRIVER_INFO_3W info = {};
    info.cVersion = 3;
    info.pName = const_cast<wchar_t*>(kPeerDriver);
    info.pDriverPath = driver;
    info.pConfigFile = driver;
    info.pDataFile = description.data();
    const BOOL added =
        AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&info), APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY);
    const DWORD addError = GetLastError();
    DeleteFileW(description.c_str());
    RemoveDirectoryW(description.substr(0, description.find_last_of(L'\\')).c_str());
    if (!added) {
        *error = L"AddPrinterDriverExW failed for the peer, error " + std::to_wstring(addError);
        return false;
    }
    return qelt::AddPrinterForDriver(kPeerPrinter, kPeerDriver, error);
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
            !qelt::AddPrinterForDriver(kPrinter, kDriver, &error) || !InstallPeer(sample, source, &error)) {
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

// DocumentPropertiesW for the default record as the first call of the process, in seconds; the
// second call's time in *next. Negative when the printer is missing or the call fails.
double FirstDocumentProperties(const wchar_t* printerName, double* next) {
    // Room for either driver's record without asking its size first.
    std::vector<BYTE> out(64 * 1024);
    wchar_t* name = const_cast<wchar_t*>(printerName);
    const double start = Now();
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name, &printer, nullptr)) {
        std::fwprintf(stderr, L"first_call: %ls is not installed\n", printerName);
        return -1;
    }
    const LONG result =
        DocumentPropertiesW(nullptr, printer, name, reinterpret_cast<DEVMODEW*>(out.data()), nullptr, DM_OUT_BUFFER);
    const double first = Now() - start;
    const double secondStart = Now();
    DocumentPropertiesW(nullptr, printer, name, reinterpret_cast<DEVMODEW*>(out.data()), nullptr, DM_OUT_BUFFER);
    *next = Now() - secondStart;
    ClosePrinter(printer);
    return result == IDOK ? first : -1;
}

int PeerFirstCall() {
    double next = 0;
    const double first = FirstDocumentProperties(kPeerPrinter, &next);
    if (first < 0)
        return 1;
    std::printf("%-46s %9.2f ms (reference; the next call %.1f us)\n", "peer's first call (Wine's PostScript driver)",
                first * 1e3, next * 1e6);
    if (FILE* f = _wfopen(PeerFigureFile().c_str(), L"w")) {
        std::fprintf(f, "%.9f\n", first);
        std::fclose(f);
    }
    return 0;
}

// The peer's figure of this round, or 0 when there is none.
double PeerFigure() {
    double peer = 0;
    if (FILE* f = _wfopen(PeerFigureFile().c_str(), L"r")) {
        if (std::fscanf(f, "%lf", &peer) != 1)
            peer = 0;
        std::fclose(f);
    }
    return peer;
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
    if (argc >= 2 && std::wcscmp(argv[1], L"--peer") == 0)
        return PeerFirstCall();
    const bool cached = [] {
        WIN32_FIND_DATAW found;
        HANDLE h = FindFirstFileW((CacheFolder() + L"\\*.cah").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        FindClose(h);
        return true;
    }();
    double next = 0;
    const double first = FirstDocumentProperties(kPrinter, &next);
    if (first < 0)
        return 1;
    const double peer = PeerFigure();
    std::printf("%-46s %9.2f ms", cached ? "first call, with cache files" : "first call, without cache files",
                first * 1e3);
    if (peer > 0)
        std::printf("  %5.2f x peer's first call", first / peer);
    std::printf(" (the next call %.1f us)\n", next * 1e6);
    // The goal is for the ordinary first call, which finds the cache files of earlier processes.
    if (cached && peer > 0)
        std::printf("%-46s goal at most %.2f x: %s\n", "", kGoalRatio, first / peer <= kGoalRatio ? "met" : "MISSED");
    return 0;
}
