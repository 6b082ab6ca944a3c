/*
 * Wraps the package installer for tests: a failing step becomes a non-fatal test failure that
 * carries the reason, so the test runs on and has to look at the return value or ok() itself.
 */
#include "tests/support/driver_installer.h"

#include <gtest/gtest.h>

#include "tests/support/paths.h"

namespace qelt::test {

DriverPackage BasicPackage(const std::wstring& driverName) {
    DriverPackage p;
    p.driverName = driverName;
    return p;
}

std::vector<SamplePrinter> SamplePrinters() {
    std::vector<SamplePrinter> printers;
    std::wstring error;
    if (!ReadSamplePrinters(OutputFile(L"package\\QELT.INF"), OutputFile(L"printers.ini"), &printers, &error))
        ADD_FAILURE() << testing::PrintToString(error);
    return printers;
}

bool InstallDriver(const DriverPackage& package) {
    std::wstring error;
    if (!InstallDriverPackage(package, OutputDir(), &error)) {
        ADD_FAILURE() << testing::PrintToString(error);
        return false;
    }
    return true;
}

InstalledPrinter::InstalledPrinter(const std::wstring& printerName, const DriverPackage& package)
    : name_(printerName) {
    std::wstring error;
    if (!InstallDriver(package))
        return;
    // The printer is bound to the driver by name, so the driver must be in first.
    if (!AddPrinterForDriver(name_, package.driverName, &error)) {
        ADD_FAILURE() << testing::PrintToString(error);
        return;
    }
    // Set last, so after a failed step the destructor deletes nothing.
    ok_ = true;
}

InstalledPrinter::~InstalledPrinter() {
    if (ok_)
        DeletePrinterByName(name_);
}

}  // namespace qelt::test
