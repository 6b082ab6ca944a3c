// The printer's installed options as the printer reports them: the option-extension modules
// (network "QLNETEXT.DLL" from the system folder, USB "QLUSBEXT.DLL" from the driver's folder),
// their option data file, and the query that updates the stored options from it.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "model/model_info.h"
#include "platform/unique.h"

namespace qelt {

// The installed options in the form the record and the stores keep them.
struct DeviceOptions {
    DWORD deviceOption = 0;
    DWORD sourceOption = 0;
};

// Which module may be asked for a printer: by its port ("USB..." in any case is the USB module's)
// and its attributes (a network printer is never asked through the USB module).
enum class OptionModuleKind { None, Network, Usb };
OptionModuleKind OptionModuleFor(const wchar_t* portName, DWORD attributes, bool networkAllowed, bool usbAllowed);

// The optional trays the "Installed" bits of an option data file report.
int TraysOfInstalled(DWORD installed);

// The options after the printer reported "Installed": the hard disk (unless the model hides it),
// the duplex unit (always present on a model that hides it) and the finisher follow the report;
// the tray count and the extra source 258 come from it (no trays on model 55).
DeviceOptions DecodeInstalled(DWORD installed, const ModelEntry& model, DeviceOptions start);

// The options the model's user defaults give: duplex unit, hard disk, finisher, large-capacity
// feeder, and its default source option.
DeviceOptions ModelDefaultOptions(const ModelEntry& model);

// The rows of the printer's option list in its data file section: one row per key (the internal
// keys left out), one line per comma-separated part of the value; further lines of a key have an
// empty first column.
using OptionRow = std::pair<std::wstring, std::wstring>;
std::vector<OptionRow> OptionListRows(const std::vector<std::wstring>& sectionLines);

// What one reading of an option data file gave.
struct OptionReport {
    bool answered = false;  // the file had a section for the printer
    DWORD installed = 0;
    std::vector<OptionRow> rows;
};
OptionReport ReadOptionDataFile(const std::wstring& path, const wchar_t* printerName);

// The network module, held while a device options page lives.
class NetworkOptionModule {
   public:
    // Loads the module from the system folder; false when it or one of its exports is missing.
    bool Load();
    bool loaded() const { return static_cast<bool>(module_); }
    // IsValidPort and GetNetextCapability both answer non-zero for the printer.
    bool Serves(const wchar_t* printerName) const;
    // ReadPrinterOptionFlag32 without a window (quiet), or ReadPrinterOption32 with owner.
    bool Read(const wchar_t* printerName, HWND owner) const;
    // The module's option data file for the printer; empty when its answer is not a usable path.
    std::wstring DataFile(const wchar_t* printerName) const;

   private:
    using TextCall = int(WINAPI*)(const char*);
    using FlagRead = int(WINAPI*)(const char*, int, int, int, DWORD);
    using WindowRead = int(WINAPI*)(const char*, HWND, int, int);
    using FileName = int(WINAPI*)(const char*, char*, int);
    UniqueModule module_;
    TextCall isValidPort_ = nullptr;
    TextCall capability_ = nullptr;
    FlagRead flagRead_ = nullptr;
    WindowRead windowRead_ = nullptr;
    FileName fileName_ = nullptr;
};

// Asks one module for the printer's options: the path of the data file it wrote, or empty when it
// is missing, lacks an export, declines or reports no usable path.
std::wstring AskOptionModule(OptionModuleKind kind, const wchar_t* printerName);

// Asks the printer through its extension module and stores the answer in the printer data and
// the user INI file. Without an answer the stored values are kept (a value neither store has
// becomes the model's default). Returns the options now stored; *asked tells whether a module
// answered.
struct OptionQuery {
    bool networkAllowed = true;
    bool usbAllowed = true;
};
DeviceOptions QueryDeviceOptions(HANDLE printer, const ModelEntry& model, const OptionQuery& query,
                                 bool* asked = nullptr);

// The ANSI form of a printer name for the modules.
std::string AnsiName(const wchar_t* printerName);

// Test seam: the folder the network module is loaded from (empty restores the system folder).
void SetNetworkModuleFolderForTesting(const std::wstring& folder);

}  // namespace qelt
