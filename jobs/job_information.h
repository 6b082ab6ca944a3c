// What the document events ask of the outside job-information module: the command bytes of a
// job (sent as escapes) and the name of the printing application.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <string>

#include "model/settings_record.h"

namespace qelt {

// Sends the module's access-control data (escape 11055) and command bytes (escape 11050) for the
// job at its first page. Nothing is sent when the module is absent or has nothing to send, nor
// for the platform's service accounts.
void SendJobInformationCommands(HDC dc, HANDLE printer, DWORD jobId, SettingsRecord* settings);

// The printing application's name as the module reports it (at most 127 characters); false when
// the module is absent or does not know it.
bool PrintingApplicationName(HANDLE printer, const PRINTER_INFO_2W& info, std::wstring* name);

}  // namespace qelt
