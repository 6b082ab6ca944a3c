#include "jobs/job_information.h"

namespace qelt {

// The job-information module is not called yet: its calls are being built apart. Until they
// land, a job goes out without job-information commands.
void SendJobInformationCommands(HDC dc, HANDLE printer, const wchar_t* printerName, const wchar_t* driverName,
                                DWORD jobId, SettingsRecord* settings) {
    (void)dc;
    (void)printer;
    (void)printerName;
    (void)driverName;
    (void)jobId;
    (void)settings;
}

bool PrintingApplicationName(HANDLE printer, const wchar_t* driverName, std::wstring* name) {
    (void)printer;
    (void)driverName;
    name->clear();
    return false;
}

}  // namespace qelt
