/*
 * Routes a job's device-context, spooler and file-name calls through one current object, which is
 * the platform-backed one until another is installed. The pointer is shared by the whole process
 * and the installed object is not owned, so it must outlive its use.
 */
#include "platform/escape_seam.h"

namespace qelt {
namespace {

JobCalls g_platformCalls;
JobCalls* g_current = &g_platformCalls;

}  // namespace

int JobCalls::Escape(HDC dc, int code, int inBytes, const void* in, int outBytes, void* out) {
    return ExtEscape(dc, code, inBytes, static_cast<LPCSTR>(in), outBytes, static_cast<LPSTR>(out));
}

bool JobCalls::ResetDc(HDC dc, const DEVMODEW* settings) {
    return ResetDCW(dc, settings) != nullptr;
}

int JobCalls::AbortDocument(HDC dc) {
    return AbortDoc(dc);
}

int JobCalls::StartDocument(HDC dc, const DOCINFOW* info) {
    return StartDocW(dc, info);
}

bool JobCalls::SetJob(HANDLE printer, DWORD jobId, DWORD level, BYTE* info, DWORD command) {
    return SetJobW(printer, jobId, level, info, command) != FALSE;
}

bool JobCalls::AskFileName(OPENFILENAMEW* request) {
    return GetSaveFileNameW(request) != FALSE;
}

JobCalls& CurrentJobCalls() {
    return *g_current;
}

JobCalls* InstallJobCalls(JobCalls* calls) {
    JobCalls* previous = g_current;
    g_current = calls ? calls : &g_platformCalls;
    // The platform's own object is reported as null, so handing the result back restores the
    // earlier state.
    return previous == &g_platformCalls ? nullptr : previous;
}

}  // namespace qelt
