// What the document events ask of the outside job-information module: the command bytes of a
// job (sent as escapes) and the name of the printing application.
#pragma once

#include <windows.h>

#include <string>

#include "model/settings_record.h"

namespace qelt {

// Sends the module's access-control data (escape 11055) and command bytes (escape 11050) for the
// job at its first page. Nothing is sent when the module is absent or has nothing to send.
void SendJobInformationCommands(HDC dc, HANDLE printer, const wchar_t* printerName, const wchar_t* driverName,
                                DWORD jobId, SettingsRecord* settings);

// The printing application's name as the module reports it; false when the module is absent or
// does not know it.
bool PrintingApplicationName(HANDLE printer, const wchar_t* driverName, std::wstring* name);

}  // namespace qelt
