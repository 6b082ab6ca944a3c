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
// message in *error. A package whose data file is the font module gets the model's printer
// description as data file instead (see StagePrinterDescription); what that had to leave out is
// added to *notes when given.
bool InstallDriverPackage(const DriverPackage& package, const std::wstring& sourceDir, std::wstring* error,
                          std::vector<std::wstring>* notes = nullptr);

// Wine draws every printer DC with its PostScript driver, which reads the driver's data file as
// the printer's page description. For a package whose data file is the font module, writes the
// description of its model (from the model files in sourceDir) into a folder of its own under the
// folder for temporary files and returns the file's full path; the installation then names the
// font module among the dependent files. Empty, with the reason in *notes when it could not be
// written, for any other package.
std::wstring StagePrinterDescription(const DriverPackage& package, const std::wstring& sourceDir,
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

// Removes an installed driver of this environment (version 3) with its files where no printer
// uses them; false when it cannot.
bool DeleteDriverByName(const std::wstring& driverName);

}  // namespace qelt
