#include "host/package_install.h"

#include <windows.h>
#include <winspool.h>

#include "host/printer_description_file.h"
#include "platform/font_module_path.h"
#include "platform/profile.h"
#include "platform/spooler.h"
#include "ticket/provider_registration.h"

namespace qelt {
namespace {

std::vector<std::wstring> SplitList(const std::wstring& text) {
    std::vector<std::wstring> items;
    size_t start = 0;
    while (start < text.size()) {
        size_t comma = text.find(L',', start);
        if (comma == std::wstring::npos)
            comma = text.size();
        std::wstring item = text.substr(start, comma - start);
        if (!item.empty())
            items.push_back(item);
        start = comma + 1;
    }
    return items;
}

std::wstring ErrorText(const wchar_t* what, DWORD error) {
    return std::wstring(what) + L" failed, error " + std::to_wstring(error);
}

}  // namespace

std::vector<SamplePrinter> ReadSamplePrinters(const std::wstring& iniPath) {
    std::vector<SamplePrinter> printers;
    const wchar_t* file = iniPath.c_str();
    int count = ReadProfileInt(file, L"Printers", L"Count", 0);
    for (int i = 1; i <= count; ++i) {
        SamplePrinter p;
        p.printerName = ReadProfileText(file, L"Printers", (L"Printer" + std::to_wstring(i)).c_str());
        if (p.printerName.empty())
            continue;
        const wchar_t* section = p.printerName.c_str();
        p.package.driverName = ReadProfileText(file, section, L"Driver");
        std::wstring value = ReadProfileText(file, section, L"DriverPath");
        if (!value.empty())
            p.package.driverFile = value;
        value = ReadProfileText(file, section, L"ConfigFile");
        if (!value.empty())
            p.package.configFile = value;
        value = ReadProfileText(file, section, L"DataFile");
        if (!value.empty())
            p.package.dataFile = value;
        p.package.dependentFiles = SplitList(ReadProfileText(file, section, L"DependentFiles", 4096));
        printers.push_back(std::move(p));
    }
    return printers;
}

std::wstring PrinterDriverDirectory() {
    wchar_t dir[MAX_PATH] = {};
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), sizeof dir, &needed))
        return {};
    return dir;
}

DriverPackage WithPrinterDescription(const DriverPackage& package, const std::wstring& dir,
                                     std::vector<std::wstring>* notes) {
    if (_wcsicmp(package.dataFile.c_str(), kFontModuleName) != 0)
        return package;
    std::wstring error;
    const std::wstring description = WritePrinterDescriptionFile(dir, package.driverName, notes, &error);
    if (description.empty()) {
        notes->push_back(L"no printer description: " + error);
        return package;
    }
    DriverPackage described = package;
    described.dataFile = description;
    described.dependentFiles.push_back(kFontModuleName);
    return described;
}

bool InstallDriverPackage(const DriverPackage& package, const std::wstring& sourceDir, std::wstring* error,
                          std::vector<std::wstring>* notes) {
    std::wstring dir = PrinterDriverDirectory();
    if (dir.empty()) {
        *error = ErrorText(L"GetPrinterDriverDirectoryW", GetLastError());
        return false;
    }
    std::vector<std::wstring> files = {package.driverFile, package.configFile};
    if (!package.dataFile.empty())
        files.push_back(package.dataFile);
    files.insert(files.end(), package.dependentFiles.begin(), package.dependentFiles.end());
    for (const std::wstring& file : files) {
        std::wstring from = sourceDir + L"\\" + file, to = dir + L"\\" + file;
        if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) {
            *error = ErrorText((L"copying " + from).c_str(), GetLastError());
            return false;
        }
    }
    std::vector<std::wstring> ownNotes;
    const DriverPackage p = WithPrinterDescription(package, dir, notes ? notes : &ownNotes);
    // The dependent-file list is a double-NUL-terminated list of bare names.
    std::wstring dependents;
    for (const std::wstring& file : p.dependentFiles)
        dependents += file + L'\0';
    dependents += L'\0';

    DRIVER_INFO_3W info = {};
    info.cVersion = 3;
    info.pName = const_cast<wchar_t*>(p.driverName.c_str());
    info.pDriverPath = const_cast<wchar_t*>(p.driverFile.c_str());
    info.pDataFile = const_cast<wchar_t*>(p.dataFile.c_str());
    info.pConfigFile = const_cast<wchar_t*>(p.configFile.c_str());
    info.pDependentFiles = p.dependentFiles.empty() ? nullptr : dependents.data();
    if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&info))) {
        *error = ErrorText(L"AddPrinterDriverW", GetLastError());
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
    UniquePrinter printer = OpenPrinterByName(printerName.c_str(), PRINTER_ALL_ACCESS);
    return printer && DeletePrinter(printer.get());
}

}  // namespace qelt
