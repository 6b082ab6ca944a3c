#include "entry/printer_setup.h"

#include <shlobj.h>

#include <string>

#include "controls/font_subst_table.h"
#include "model/model_environment.h"
#include "model/model_table.h"
#include "platform/file_access.h"
#include "platform/module_state.h"
#include "platform/profile.h"
#include "platform/spooler.h"
#include "resources/driver_resources.h"
#include "resources/resource_lookup.h"
#include "resources/resource_modules.h"

namespace qelt {
namespace {

constexpr UINT kIdsDefaultFont = 3300;
constexpr int kDefaultFontChars = 64;

bool IsWindowsNT4() {
    return Module().osVersion.dwMajorVersion == 4;
}

// The resident-font step: the font list from the printer's data module and the user's
// substitution table, written back so that the file holds the model's defaults. False when
// either cannot be loaded.
bool WriteFontSubstitutionTable(HANDLE printer, const wchar_t* driverName) {
    CriticalSectionLock lock(&Module().modelTableLock);
    const ModelEntry* model = FindModelEntry(driverName);
    if (!model || !(model->info.dwCaps & Cap::ResidentFont))
        return true;
    FontSubstitutions table;
    InitFontSubstitutions(&table, printer, *model);
    if (!table.haveTable || LoadFontSubstitutions(&table) != 0)
        return false;
    SaveFontSubstitutions(table);
    return true;
}

// The values a printer gets once, at its first initialisation.
void WriteFirstTimeValues(HANDLE printer, const wchar_t* driverName) {
    const ModelInfo* model = FindModel(driverName);
    if (!model)
        return;
    SetPrinterDword(printer, L"PrinterData", 1);
    SetPrinterDword(printer, L"FreeMem", model->dwDefAvlMemory);
    SetPrinterDword(printer, L"DirectRaster", (model->dwCaps & Cap::DirectRaster) ? 1 : 0);
    UniqueResourceModule strings(
        LoadDriverResourceModule(DriverDirectory().c_str(), driverName, ResourceModuleRole::Strings));
    wchar_t font[kDefaultFontChars + 1] = {};
    LoadLanguageString(strings.get(), kIdsDefaultFont, font, kDefaultFontChars + 1);
    SetPrinterText(printer, L"DefaultFont", font);
}

bool ListsPrintProcessor(const wchar_t* name) {
    DWORD needed = 0, count = 0;
    EnumPrintProcessorsW(nullptr, nullptr, 1, nullptr, 0, &needed, &count);
    InfoBlock block(needed);
    if (!needed || !EnumPrintProcessorsW(nullptr, nullptr, 1, block.data(), needed, &needed, &count))
        return false;
    const auto* list = reinterpret_cast<const PRINTPROCESSOR_INFO_1W*>(block.data());
    for (DWORD i = 0; i < count; ++i)
        if (list[i].pName && _wcsicmp(list[i].pName, name) == 0)
            return true;
    return false;
}

ULONGLONG LastWriteTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

std::wstring DirectoryOf(const wchar_t* path) {
    std::wstring p = path ? path : L"";
    size_t slash = p.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : p.substr(0, slash + 1);
}

// On Windows NT 4 the driver brings its print processor: copied from the driver's folder and
// registered when it is missing; a newer copy of the driver replaces the registered file at the
// next restart (the registered one is in use).
bool InstallNT4PrintProcessor(HANDLE printer) {
    const wchar_t* name = DriverPrintProcessor();
    const std::wstring file = std::wstring(name) + L".dll";
    InfoBlock driver = QueryPrinterDriver(printer, 2);
    const auto* info = driver.As<DRIVER_INFO_2W>();
    wchar_t target[MAX_PATH];
    DWORD needed = 0;
    if (!info || !GetPrintProcessorDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(target), sizeof target,
                                              &needed))
        return false;
    const std::wstring source = DirectoryOf(info->pDriverPath) + file;
    const std::wstring registered = std::wstring(target) + L"\\" + file;
    if (!ListsPrintProcessor(name)) {
        return CopyFileW(source.c_str(), registered.c_str(), FALSE) &&
               AddPrintProcessorW(nullptr, nullptr, const_cast<wchar_t*>(file.c_str()), const_cast<wchar_t*>(name));
    }
    if (LastWriteTime(source) > LastWriteTime(registered)) {
        const std::wstring pending = std::wstring(target) + L"\\" + name + L".tmp";
        if (CopyFileW(source.c_str(), pending.c_str(), FALSE))
            MoveFileExW(pending.c_str(), registered.c_str(), MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING);
    }
    return true;
}

// Local printers print through the driver's print processor.
void SetPrintProcessor(HANDLE printer, const PRINTER_INFO_2W& info) {
    if (info.pServerName && *info.pServerName)
        return;
    const wchar_t* name = DriverPrintProcessor();
    if (IsWindowsNT4()) {
        if (!InstallNT4PrintProcessor(printer))
            return;
    } else if (info.pPrintProcessor && _wcsicmp(info.pPrintProcessor, name) == 0) {
        return;
    }
    PRINTER_INFO_2W changed = info;
    changed.pPrintProcessor = const_cast<wchar_t*>(name);
    SetPrinterW(printer, 2, reinterpret_cast<BYTE*>(&changed), 0);
}

}  // namespace

const wchar_t* DriverPrintProcessor() {
    return IsWindowsNT4() ? L"QELTPP2" : L"QELTPP3";
}

std::wstring InitialisePrinter(HANDLE printer) {
    const wchar_t* ini = Module().userIniPath;
    SHCreateDirectoryExW(nullptr, CacheDirectory().c_str(), nullptr);
    FlushProfileCache(ini);

    InfoBlock block = QueryPrinter(printer, 2);
    const auto* info = block.As<PRINTER_INFO_2W>();
    if (!info || !info->pDriverName)
        return {};
    const std::wstring driverName = info->pDriverName;
    EnsureModel(driverName.c_str(), nullptr, true);
    if (!WriteFontSubstitutionTable(printer, driverName.c_str()))
        return driverName;

    // Every user's process keeps the shared papers and watermarks in this file. The file is
    // created first (in its Unicode form) so that the right is granted on it, not lost.
    EnsureUnicodeProfile(ini);
    GrantEveryoneReadWrite(ini);

    if (GetPrinterDword(printer, L"PrinterData"))
        return driverName;
    WriteFirstTimeValues(printer, driverName.c_str());
    SetPrintProcessor(printer, *info);
    return driverName;
}

}  // namespace qelt
