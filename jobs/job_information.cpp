#include "jobs/job_information.h"

#include <iterator>

#include "jobs/escapes.h"
#include "jobs/job_modules.h"
#include "platform/escape_seam.h"

namespace qelt {

void SendJobInformationCommands(HDC dc, HANDLE printer, DWORD jobId, SettingsRecord* settings) {
    JobInfoCommands commands;
    if (!QueryJobInfoCommands(printer, static_cast<int32_t>(jobId), settings, &commands))
        return;
    // Each block is tested by itself, so an empty one causes no escape.
    if (commands.accessControl.size)
        DriverEscape(dc, kEscAccessControl, static_cast<int>(commands.accessControl.size),
                     commands.accessControl.data.get());
    if (commands.commands.size)
        DriverEscape(dc, kEscJobInfoCommands, static_cast<int>(commands.commands.size), commands.commands.data.get());
}

bool PrintingApplicationName(HANDLE printer, const PRINTER_INFO_2W& info, std::wstring* name) {
    wchar_t text[128] = {};
    name->clear();
    if (!QueryPrintingApplication(printer, info, text, std::size(text)))
        return false;
    *name = text;
    return true;
}

}  // namespace qelt
