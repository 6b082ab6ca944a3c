// The calls the driver makes on a printer device context and on the spooler during a job:
// escapes to the rendering module, resetting the DC, aborting the document, changing the
// spooler's job and asking for a print-to-file name. In production each is the platform call;
// tests and the host's trace install their own answers (the platform's printer DCs under Wine
// belong to another driver, and the job-change call is not safe there).
#pragma once

#include <windows.h>
#include <commdlg.h>

namespace qelt {

class JobCalls {
public:
    virtual ~JobCalls() = default;
    // ExtEscape: the escape's result (> 0 success, 0 not supported, < 0 failure).
    virtual int Escape(HDC dc, int code, int inBytes, const void* in, int outBytes, void* out);
    // ResetDCW: true when the DC took the settings.
    virtual bool ResetDc(HDC dc, const DEVMODEW* settings);
    virtual int AbortDocument(HDC dc);
    // StartDocW for a document the driver itself prints (a test page).
    virtual int StartDocument(HDC dc, const DOCINFOW* info);
    // SetJobW (info may be null for a command only).
    virtual bool SetJob(HANDLE printer, DWORD jobId, DWORD level, BYTE* info, DWORD command);
    // The save-file dialog; true when a name was chosen.
    virtual bool AskFileName(OPENFILENAMEW* request);
};

// The calls in effect.
JobCalls& CurrentJobCalls();

// Installs other calls (null restores the platform's); returns the calls in effect before.
// Meant for tests and the host; not for use while jobs run on other threads.
JobCalls* InstallJobCalls(JobCalls* calls);

// Shorthand for an escape through the calls in effect.
inline int DriverEscape(HDC dc, int code, int inBytes = 0, const void* in = nullptr, int outBytes = 0,
                        void* out = nullptr) {
    return CurrentJobCalls().Escape(dc, code, inBytes, in, outBytes, out);
}

}  // namespace qelt
