// The choices a printer's installer leaves for the driver in "VARNELOPT.DAT" (an INI file in the
// Windows directory, one section per printer name): installed sources and duplex printing.
#pragma once

#include <windows.h>

#include <string>

#include "model/model_info.h"

namespace qelt {

struct InstallerOptions {
    int installed = -1;       // "Installed": -1 when the installer left nothing
    int duplexPrinting = 0;   // "DrvInst_DuplexPrinting": 2 turns duplex printing on
};

// The installer file's path; empty when the Windows directory is unknown.
std::wstring InstallerFilePath();

// The installer's choices for a printer; a missing file or section gives the defaults.
InstallerOptions ReadInstallerOptions(const wchar_t* printerName);

// Writes the printer's installed options from the installer's choices, the model's capabilities
// and its user defaults, and turns duplex printing on in its stored records when the installer
// asks for it.
void ApplyInstallerOptions(HANDLE printer, const wchar_t* printerName, uint32_t modelCaps,
                           const UserDefaults& defaults, const InstallerOptions& options);

// Sets duplex printing (long edge, duplex unit installed) in the printer's global and per-user
// default records. False when the records cannot be read or stored.
bool SetDuplexInStoredRecords(HANDLE printer, const wchar_t* printerName);

}  // namespace qelt
