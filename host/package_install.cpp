#include "host/package_install.h"

#include <windows.h>
#include <winspool.h>

#include "host/inf_package.h"
#include "host/printer_description_file.h"
#include "platform/font_module_path.h"
#include "platform/profile.h"
#include "platform/spooler.h"
#include "ticket/provider_registration.h"

namespace qelt {
namespace {

std::wstring ErrorText(const wchar_t* what, DWORD error) {
    return std::wstring(what) + L" failed, error " + std::to_wstring(error);
}

}  // namespace

bool ReadSamplePrinters(const std::wstring& infPath, const std::wstring& namesIni, std::vector<SamplePrinter>* printers,
                        std::wstring* error) {
    printers->clear();
    std::vector<InfModel> models;
    if (!ReadInfModels(infPath, &models, error))
        return false;
    // Driver name -> printer name, from the sample printer list.
    std::vector<std::pair<std::wstring, std::wstring>> names;
    if (!namesIni.empty() && GetFileAttributesW(namesIni.c_str()) != INVALID_FILE_ATTRIBUTES) {
        const wchar_t* file = namesIni.c_str();
        int count = ReadProfileInt(file, L"Printers", L"Count", 0);
        for (int i = 1; i <= count; ++i) {
            std::wstring printer = ReadProfileText(file, L"Printers", (L"Printer" + std::to_wstring(i)).c_str());
            std::wstring driver = printer.empty() ? std::wstring() : ReadProfileText(file, printer.c_str(), L"Driver");
            if (!driver.empty())
                names.emplace_back(driver, printer);
        }
    }
    for (InfModel& model : models) {
        SamplePrinter p;
        p.printerName = model.displayName;
        for (const auto& [driver, printer] : names) {
            if (CompareStringOrdinal(driver.c_str(), -1, model.displayName.c_str(), -1, TRUE) == CSTR_EQUAL)
                p.printerName = printer;
        }
        p.package = std::move(model.package);
        printers->push_back(std::move(p));
    }
    return true;
}

std::vector<std::wstring> MissingPackageFiles(const DriverPackage& p, const std::wstring& sourceDir) {
    std::vector<std::wstring> files = {p.driverFile, p.configFile, p.dataFile};
    if (!p.helpFile.empty())
        files.push_back(p.helpFile);
    files.insert(files.end(), p.dependentFiles.begin(), p.dependentFiles.end());
    std::vector<std::wstring> missing;
    for (const std::wstring& file : files) {
        if (file.empty() || GetFileAttributesW((sourceDir + L"\\" + file).c_str()) == INVALID_FILE_ATTRIBUTES)
            missing.push_back(file.empty() ? L"(unnamed file)" : file);
    }
    return missing;
}

std::wstring PrinterDriverDirectory() {
    wchar_t dir[MAX_PATH] = {};
    DWORD needed = 0;
    // The size is passed in bytes, not characters.
    if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), sizeof dir, &needed))
        return {};
    return dir;
}

std::wstring StagePrinterDescription(const DriverPackage& package, const std::wstring& sourceDir,
                                     std::vector<std::wstring>* notes) {
    if (_wcsicmp(package.dataFile.c_str(), kFontModuleName) != 0)
        return {};
    wchar_t temp[MAX_PATH] = {};
    const DWORD chars = GetTempPathW(MAX_PATH, temp);
    const std::wstring stage = std::wstring(temp, chars > 0 && chars < MAX_PATH ? chars : 0) + L"qelt-description-" +
                               std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(stage.c_str(), nullptr);
    std::wstring error;
    const std::wstring description = WritePrinterDescriptionFile(sourceDir, stage, package.driverName, notes, &error);
    if (description.empty())
        notes->push_back(L"no printer description: " + error);
    return description;
}

bool InstallDriverPackage(const DriverPackage& package, const std::wstring& sourceDir, std::wstring* error,
                          std::vector<std::wstring>* notes) {
    std::vector<std::wstring> missing = MissingPackageFiles(package, sourceDir);
    if (!missing.empty()) {
        *error = L"the package lacks " + missing.front() + L" in " + sourceDir;
        return false;
    }
    // Full paths, copied from there by the spooler (APD_COPY_FROM_DIRECTORY). The
    // dependent-file list is a double-NUL-terminated list.
    auto from = [&](const std::wstring& file) { return sourceDir + L"\\" + file; };
    // Wine's graphics path reads the data file as the printer's page description: the model's
    // description becomes the data file, and the font module a dependent file of its own name.
    std::vector<std::wstring> ownNotes;
    DriverPackage p = package;
    const std::wstring description = StagePrinterDescription(package, sourceDir, notes ? notes : &ownNotes);
    if (!description.empty())
        p.dependentFiles.push_back(p.dataFile);
    std::wstring driverPath = from(p.driverFile), configPath = from(p.configFile);
    std::wstring dataPath = description.empty() ? from(p.dataFile) : description;
    std::wstring helpPath = p.helpFile.empty() ? std::wstring() : from(p.helpFile);
    std::wstring dependents;
    for (const std::wstring& file : p.dependentFiles)
        dependents += from(file) + L'\0';
    dependents += L'\0';

    DRIVER_INFO_3W info = {};
    info.cVersion = 3;
    info.pName = const_cast<wchar_t*>(p.driverName.c_str());
    info.pDriverPath = driverPath.data();
    info.pDataFile = dataPath.data();
    info.pConfigFile = configPath.data();
    info.pHelpFile = helpPath.empty() ? nullptr : helpPath.data();
    info.pDependentFiles = p.dependentFiles.empty() ? nullptr : dependents.data();
    const BOOL added =
        AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&info), APD_COPY_ALL_FILES | APD_COPY_FROM_DIRECTORY);
    const DWORD addError = GetLastError();
    if (!description.empty()) {
        // The spooler has its own copy now.
        DeleteFileW(description.c_str());
        RemoveDirectoryW(description.substr(0, description.find_last_of(L'\\')).c_str());
    }
    if (!added) {
        *error = ErrorText(L"AddPrinterDriverExW", addError);
        return false;
    }
    // The print system finds the driver's print ticket provider through its class registration,
    // naming the configuration file as the spooler installed it.
    std::wstring installed = InstalledDriverFile(p.configFile);
    if (!RegisterProviderClass(HKEY_LOCAL_MACHINE, installed.c_str())) {
        *error = ErrorText(L"registering the print ticket provider", GetLastError());
        return false;
    }
    return true;
}

// Prefers the copy in subfolder 3 when that file exists and otherwise returns the path in the
// driver directory itself, without checking it.
std::wstring InstalledDriverFile(const std::wstring& name) {
    std::wstring dir = PrinterDriverDirectory();
    std::wstring versioned = dir + L"\\3\\" + name;
    return GetFileAttributesW(versioned.c_str()) != INVALID_FILE_ATTRIBUTES ? versioned : dir + L"\\" + name;
}

bool AddPrinterForDriver(const std::wstring& printerName, const std::wstring& driverName, std::wstring* error) {
    DeletePrinterByName(printerName);
    PRINTER_INFO_2W info = {};
    info.pPrinterName = const_cast<wchar_t*>(printerName.c_str());
    info.pPortName = const_cast<wchar_t*>(L"FILE:");
    info.pDriverName = const_cast<wchar_t*>(driverName.c_str());
    info.pPrintProcessor = const_cast<wchar_t*>(L"winprint");
    info.pDatatype = const_cast<wchar_t*>(L"RAW");
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    if (!h) {
        *error = ErrorText(L"AddPrinterW", GetLastError());
        return false;
    }
    ClosePrinter(h);
    MakeDefaultWhenNone(printerName);
    return true;
}

bool MakeDefaultWhenNone(const std::wstring& printerName) {
    DWORD chars = 0;
    if (GetDefaultPrinterW(nullptr, &chars) || GetLastError() == ERROR_INSUFFICIENT_BUFFER)
        return false;
    return SetDefaultPrinterW(printerName.c_str()) != FALSE;
}

bool DeletePrinterByName(const std::wstring& printerName) {
    // Deleting needs more than the default access; UniquePrinter closes the handle on return.
    UniquePrinter printer = OpenPrinterByName(printerName.c_str(), PRINTER_ALL_ACCESS);
    return printer && DeletePrinter(printer.get());
}

bool DeleteDriverByName(const std::wstring& driverName) {
    return DeletePrinterDriverExW(nullptr, nullptr, const_cast<wchar_t*>(driverName.c_str()), DPD_DELETE_UNUSED_FILES,
                                  3) != FALSE;
}

}  // namespace qelt
