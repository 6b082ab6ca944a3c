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
    std::vector<std::wstring> dependentFiles;  // bare names, found in the source folder
};

struct SamplePrinter {
    std::wstring printerName;
    DriverPackage package;
};

// The printers listed in a printers.ini of the sample data ([Printers] Count/PrinterN, one
// section per printer with Driver, DriverPath, ConfigFile, DataFile and a comma-separated
// DependentFiles).
std::vector<SamplePrinter> ReadSamplePrinters(const std::wstring& iniPath);

// The printer-driver directory of the current environment; empty when unavailable.
std::wstring PrinterDriverDirectory();

// Copies the package's files from sourceDir, adds the driver and registers its print ticket
// provider. On failure returns false with a message in *error. What the installation had to
// leave out or change (of the printer description) is added to *notes when given.
bool InstallDriverPackage(const DriverPackage& package, const std::wstring& sourceDir, std::wstring* error,
                          std::vector<std::wstring>* notes = nullptr);

// The package as the spooler gets it: a font module as data file is replaced by the model's
// printer description written into dir (where the package's files were copied), and the font
// module joins the dependent files. A description that cannot be written leaves the package as
// it is, with the reason in *notes.
DriverPackage WithPrinterDescription(const DriverPackage& package, const std::wstring& dir,
                                     std::vector<std::wstring>* notes);

// Where the spooler keeps an installed driver file (the version-3 folder of the driver directory).
std::wstring InstalledDriverFile(const std::wstring& name);

// Adds a printer on "FILE:" for an installed driver, replacing a printer of that name. As on
// Windows, the first printer of a machine without a default printer becomes the default.
bool AddPrinterForDriver(const std::wstring& printerName, const std::wstring& driverName, std::wstring* error);

// Makes the printer the default when the machine has none; true when it did.
bool MakeDefaultWhenNone(const std::wstring& printerName);

// Deletes a printer by name; false when there is none or it cannot be deleted.
bool DeletePrinterByName(const std::wstring& printerName);

}  // namespace qelt
