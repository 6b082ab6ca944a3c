#include "tests/support/driver_installer.h"

#include <winspool.h>

#include <gtest/gtest.h>

#include "platform/spooler.h"
#include "tests/support/paths.h"

namespace qelt::test {

DriverPackage BasicPackage(const std::wstring& driverName) {
    DriverPackage p;
    p.driverName = driverName;
    return p;
}

std::wstring PrinterDriverDirectory() {
    wchar_t dir[MAX_PATH] = {};
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), sizeof dir, &needed))
        return {};
    return dir;
}

namespace {

std::vector<std::wstring> PackageFiles(const DriverPackage& p) {
    std::vector<std::wstring> files = {p.driverFile, p.configFile};
    if (!p.dataFile.empty())
        files.push_back(p.dataFile);
    files.insert(files.end(), p.dependentFiles.begin(), p.dependentFiles.end());
    return files;
}

}  // namespace

bool InstallDriver(const DriverPackage& p) {
    std::wstring dir = PrinterDriverDirectory();
    if (dir.empty()) {
        ADD_FAILURE() << "no printer-driver directory, error " << GetLastError();
        return false;
    }
    for (const std::wstring& file : PackageFiles(p)) {
        std::wstring from = OutputFile(file), to = dir + L"\\" + file;
        if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) {
            ADD_FAILURE() << "cannot copy " << testing::PrintToString(from) << ", error " << GetLastError();
            return false;
        }
    }
    // The dependent-file list is a double-NUL-terminated list of bare names.
    std::wstring dependents;
    for (const std::wstring& file : p.dependentFiles)
        dependents += file + L'\0';
    dependents += L'\0';

    DRIVER_INFO_3W info = {};
    info.cVersion = 3;
    info.pName = const_cast<wchar_t*>(p.driverName.c_str());
    info.pEnvironment = nullptr;
    info.pDriverPath = const_cast<wchar_t*>(p.driverFile.c_str());
    info.pDataFile = const_cast<wchar_t*>(p.dataFile.c_str());
    info.pConfigFile = const_cast<wchar_t*>(p.configFile.c_str());
    info.pDependentFiles = p.dependentFiles.empty() ? nullptr : dependents.data();
    if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&info))) {
        ADD_FAILURE() << "AddPrinterDriverW failed, error " << GetLastError();
        return false;
    }
    return true;
}

InstalledPrinter::InstalledPrinter(const std::wstring& printerName, const DriverPackage& package)
    : name_(printerName) {
    if (!InstallDriver(package))
        return;
    // A printer left behind by an earlier, crashed run is replaced.
    if (UniquePrinter old = OpenPrinterByName(name_.c_str(), PRINTER_ALL_ACCESS))
        DeletePrinter(old.get());

    PRINTER_INFO_2W info = {};
    info.pPrinterName = name_.data();
    info.pPortName = const_cast<wchar_t*>(L"FILE:");
    info.pDriverName = const_cast<wchar_t*>(package.driverName.c_str());
    info.pPrintProcessor = const_cast<wchar_t*>(L"winprint");
    info.pDatatype = const_cast<wchar_t*>(L"RAW");
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    if (!h) {
        ADD_FAILURE() << "AddPrinterW failed, error " << GetLastError();
        return;
    }
    ClosePrinter(h);
    ok_ = true;
}

InstalledPrinter::~InstalledPrinter() {
    if (!ok_)
        return;
    if (UniquePrinter printer = OpenPrinterByName(name_.c_str(), PRINTER_ALL_ACCESS))
        DeletePrinter(printer.get());
}

}  // namespace qelt::test
