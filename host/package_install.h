// Installing the driver the way a driver package does: files copied into the printer-driver
// directory, the driver added at level 3 with our user-interface module as configuration file,
// printers added for it. Used by the command-line host and by the tests' installer fixture.
#pragma once

#include <string>
#include <vector>

namespace qelt {

struct DriverPackage {
    std::wstring driverName;
    std::wstring driverFile = L"QELTREND.DLL";  // the rendering module
    std::wstring configFile = L"QELT_UI.DLL";
    std::wstring dataFile = L"QELT_F01.DLL";
    std::wstring helpFile;                     // none when empty
    std::vector<std::wstring> dependentFiles;  // bare names, found in the source folder
};

struct SamplePrinter {
    std::wstring printerName;
    DriverPackage package;
};

// The printers of a driver package: one per model of the INF at infPath, named as the
// printers.ini at namesIni names the printer of that driver ([Printers] Count/PrinterN, one
// section per printer with Driver=), or after the model where it names none (or namesIni is
// empty or missing). False with a message in *error when the INF cannot be read.
bool ReadSamplePrinters(const std::wstring& infPath, const std::wstring& namesIni, std::vector<SamplePrinter>* printers,
                        std::wstring* error);

// The files a package names that are missing from sourceDir (bare names).
std::vector<std::wstring> MissingPackageFiles(const DriverPackage& package, const std::wstring& sourceDir);

// The printer-driver directory of the current environment; empty when unavailable.
std::wstring PrinterDriverDirectory();

// Adds the driver with AddPrinterDriverExW, which copies the package's files from sourceDir into
// the driver directory, and registers its print ticket provider. On failure returns false with a
// message in *error.
bool InstallDriverPackage(const DriverPackage& package, const std::wstring& sourceDir, std::wstring* error);

// Where the spooler keeps an installed driver file (the version-3 folder of the driver directory).
std::wstring InstalledDriverFile(const std::wstring& name);

// Adds a printer on "FILE:" for an installed driver, replacing a printer of that name.
bool AddPrinterForDriver(const std::wstring& printerName, const std::wstring& driverName, std::wstring* error);

// Deletes a printer by name; false when there is none or it cannot be deleted.
bool DeletePrinterByName(const std::wstring& printerName);

// Removes an installed driver of this environment (version 3) with its files where no printer
// uses them; false when it cannot.
bool DeleteDriverByName(const std::wstring& driverName);

}  // namespace qelt
