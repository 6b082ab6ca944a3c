// Command-line host: installs the driver into the spooler and drives it as the print system and
// applications do.
//   qelthost demo <folder>   install every sample printer of <folder>\printers.ini, list them and
//                            report what the driver answers for each
//   qelthost list            list the installed printers with their driver files
#include <windows.h>
#include <winspool.h>
#include <objbase.h>

#include <cstdio>
#include <string>

#include "host/demo_report.h"
#include "host/package_install.h"
#include "platform/spooler.h"

namespace qelt {
namespace {

std::wstring FileName(const wchar_t* path) {
    std::wstring p = path ? path : L"";
    return p.substr(p.find_last_of(L'\\') + 1);
}

int ListPrinters() {
    DWORD needed = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
    InfoBlock block(needed);
    if (!needed || !EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, block.data(), needed, &needed, &count)) {
        std::wprintf(L"no printers installed\n");
        return 1;
    }
    const auto* printers = block.As<PRINTER_INFO_2W>();
    std::wprintf(L"%-22ls %-26ls %-6ls %-12ls %-13ls %ls\n", L"Printer", L"Driver", L"Port", L"Config file",
                 L"Data file", L"Record size");
    for (DWORD i = 0; i < count; ++i) {
        const PRINTER_INFO_2W& p = printers[i];
        UniquePrinter h = OpenPrinterByName(p.pPrinterName);
        InfoBlock driver = QueryPrinterDriver(h.get(), 2);
        const auto* d = driver.As<DRIVER_INFO_2W>();
        // The record size the driver answers for the printer, through the platform's call.
        LONG size = DocumentPropertiesW(nullptr, h.get(), p.pPrinterName, nullptr, nullptr, 0);
        std::wprintf(L"%-22ls %-26ls %-6ls %-12ls %-13ls %ld\n", p.pPrinterName, p.pDriverName, p.pPortName,
                     d ? FileName(d->pConfigFile).c_str() : L"?", d ? FileName(d->pDataFile).c_str() : L"?", size);
    }
    return 0;
}

int Demo(const std::wstring& folder) {
    auto printers = ReadSamplePrinters(folder + L"\\printers.ini");
    if (printers.empty()) {
        std::fwprintf(stderr, L"no sample printers in %ls\\printers.ini\n", folder.c_str());
        return 1;
    }
    int failures = 0;
    for (const SamplePrinter& p : printers) {
        std::wstring error;
        if (!InstallDriverPackage(p.package, folder, &error) ||
            !AddPrinterForDriver(p.printerName, p.package.driverName, &error)) {
            std::fwprintf(stderr, L"%ls: %ls\n", p.printerName.c_str(), error.c_str());
            ++failures;
            continue;
        }
        std::wprintf(L"installed %ls (driver %ls)\n", p.printerName.c_str(), p.package.driverName.c_str());
    }
    std::wprintf(L"\n");
    int result = ListPrinters() | (failures ? 1 : 0);
    for (const SamplePrinter& p : printers) {
        std::wprintf(L"\n");
        if (!ReportPrinter(p.printerName.c_str()))
            result = 1;
    }
    return result;
}

}  // namespace
}  // namespace qelt

int wmain(int argc, wchar_t** argv) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::wstring verb = argc > 1 ? argv[1] : L"";
    if (verb == L"demo" && argc > 2)
        return qelt::Demo(argv[2]);
    if (verb == L"list")
        return qelt::ListPrinters();
    std::fwprintf(stderr, L"usage: qelthost demo <folder> | list\n");
    return 2;
}
