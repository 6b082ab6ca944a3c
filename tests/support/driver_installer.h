// Installs the build's driver into the test prefix's spooler the way a driver package would:
// the files are copied into the printer-driver directory, the driver is added (level 3, our
// user-interface module as configuration file) and a printer on "FILE:" is added for it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace qelt::test {

struct DriverPackage {
    std::wstring driverName;
    std::wstring driverFile = L"QELTREND.DLL";  // the rendering module
    std::wstring configFile = L"QELT_UI.DLL";
    std::wstring dataFile = L"QELT_F01.DLL";
    std::vector<std::wstring> dependentFiles;  // names in the output folder
};

// A package of the build's modules alone, for tests that need no model data.
DriverPackage BasicPackage(const std::wstring& driverName = L"QELT Test Driver");

// The printer-driver directory of the current environment.
std::wstring PrinterDriverDirectory();

// Copies the package's files and adds the driver. Returns false (with the reason as a test
// failure) when a step fails.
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
