// The installer fixture: installs the build's driver into the test prefix's spooler as a driver
// package would (see host/package_install.h) and removes the printer again.
#pragma once

#include <string>
#include <vector>

#include "host/package_install.h"

namespace qelt::test {

using qelt::DriverPackage;

// A package of the build's modules alone, for tests that need no model data.
DriverPackage BasicPackage(const std::wstring& driverName = L"QELT Test Driver");

// The sample printers of the build's driver package (package\QELT.INF in the output folder),
// named as printers.ini of the output folder names them.
std::vector<SamplePrinter> SamplePrinters();

// Copies the package's files from the output folder and adds the driver; a test failure with
// the reason when a step fails.
bool InstallDriver(const DriverPackage& package);

// A printer added for the test and deleted when the object goes.
class InstalledPrinter {
public:
    InstalledPrinter(const std::wstring& printerName, const DriverPackage& package);
    ~InstalledPrinter();
    InstalledPrinter(const InstalledPrinter&) = delete;
    InstalledPrinter& operator=(const InstalledPrinter&) = delete;

    bool ok() const { return ok_; }
    const std::wstring& name() const { return name_; }

private:
    std::wstring name_;
    bool ok_ = false;
};

}  // namespace qelt::test
