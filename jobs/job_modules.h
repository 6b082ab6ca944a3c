// The two optional outside job modules named in the driver's capability file: the
// job-information module (command bytes for a job, the printing application's name) and the
// user-authentication module (its own dialog, filling the user-authentication block of the
// settings record). Each call finds its module, loads it from the driver's directory, calls it by
// exported name and unloads it again. A missing file, section, key, module or export skips the
// call silently.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>
#include <memory>
#include <string>

#include "model/settings_record.h"

namespace qelt {

// Where the job modules of one printer are described.
struct JobModuleSite {
    std::wstring printerName;     // the printer's level-2 name
    std::wstring capabilityFile;  // full path of the driver's capability file; empty when none
    std::wstring section;         // the model section named for the driver; empty when none
};

// Finds the capability file among the printer driver's dependent files and the model section
// that its "Capability" section names for driverName (null: the driver's level-2 name, the key
// used while printing). Fields that cannot be found stay empty.
JobModuleSite LocateJobModules(HANDLE printer, const wchar_t* driverName);
// The same for a printer whose name and driver's level-2 name (the key) the caller has read.
JobModuleSite LocateJobModules(HANDLE printer, const wchar_t* printerName, const wchar_t* key);

// Keys of the model section that name the modules.
extern const wchar_t kJobInfoModuleKey[];  // "JobInfoDll"
extern const wchar_t kUserAuthModuleKey[];  // "UA_DLL"

// Full path of the module a key names, in the driver's directory; empty when the key is missing
// or its value is not a plain file name (a path, a drive or ".." is refused).
std::wstring JobModulePath(const JobModuleSite& site, const wchar_t* key);

// Bytes produced by an outside module.
struct ModuleBytes {
    std::unique_ptr<uint8_t[]> data;
    DWORD size = 0;
};

// The job-information commands of a job's first page. When accessControl is not empty it is
// sent first (escape 11055), then commands (escape 11050).
struct JobInfoCommands {
    ModuleBytes accessControl;
    ModuleBytes commands;
};

// Asks the job-information module for the commands of job jobId printed with settings (the
// DC's settings: the user-authentication fields are passed by address). userName is the user
// printing; the platform's service accounts get no commands. True when there are bytes to send.
bool QueryJobInfoCommands(const JobModuleSite& site, const wchar_t* userName, int32_t jobId,
                          SettingsRecord* settings, JobInfoCommands* out);

// The same for the printer of a print job and the current user: what the document events call
// on a document's first page.
bool QueryJobInfoCommands(HANDLE printer, int32_t jobId, SettingsRecord* settings, JobInfoCommands* out);

// The name of the application that prints, from the job-information module: its first text
// field, else its second, converted from ANSI into name (chars capacity, always terminated when
// chars > 0). False, with name empty, when no module or name is available.
bool QueryPrintingApplication(const JobModuleSite& site, wchar_t* name, size_t chars);

// The same for the printer of a print job whose level-2 information the caller read (module found
// through the driver's level-2 name): what the document events call at document start.
bool QueryPrintingApplication(HANDLE printer, const PRINTER_INFO_2W& info, wchar_t* name, size_t chars);

// Shows the user-authentication module's dialog for record, owned by owner; site is located with
// the record's szDriverName. The module fills its defaults first when both text fields of the
// block are empty. True when the user accepted (the block then holds the new data).
bool RunUserAuthentication(HWND owner, const JobModuleSite& site, SettingsRecord* record);

}  // namespace qelt
