/*
 * Stands in for the system's job calls while an object lives: each call is first logged in public
 * members, then answered from other public members that a test sets beforehand. Output buffers are
 * filled only when they are large enough, yet the return value is the same either way. Tests read
 * the log directly or through the two filters at the end.
 */
#include "tests/support/recorded_job_calls.h"

#include <winspool.h>

#include <cstring>

namespace qelt::test {

int RecordedJobCalls::Escape(HDC dc, int code, int inBytes, const void* in, int outBytes, void* out) {
    std::string data;
    // The input is copied as bytes, so the log stays valid after the caller's buffer is gone; null
    // or empty input is logged as an empty string.
    if (in && inBytes > 0)
        data.assign(static_cast<const char*>(in), static_cast<size_t>(inBytes));
    escapes.push_back({dc, code, data, outBytes});
    switch (code) {
        case GETPHYSPAGESIZE:
            if (out && outBytes >= static_cast<int>(sizeof(POINT)))
                std::memcpy(out, &pageSize, sizeof pageSize);
            return 1;
        case GETPRINTINGOFFSET:
            if (out && outBytes >= static_cast<int>(sizeof(POINT)))
                std::memcpy(out, &printingOffset, sizeof printingOffset);
            return 1;
        case 11023:
            if (out && outBytes >= 4)
                std::memcpy(out, &jobId, 4);
            return 1;
        case 11102:
            if (out && outBytes >= static_cast<int>(sizeof watermark))
                std::memcpy(out, &watermark, sizeof watermark);
            return watermarkFlags;
        default:
            return 1;
    }
}

bool RecordedJobCalls::ResetDc(HDC, const DEVMODEW*) {
    ++resets;
    return true;
}

int RecordedJobCalls::AbortDocument(HDC) {
    ++aborts;
    return 1;
}

bool RecordedJobCalls::SetJob(HANDLE, DWORD, DWORD level, BYTE* info, DWORD) {
    jobChanges.push_back(level);
    if (level == 2 && info) {
        const auto* job = reinterpret_cast<const JOB_INFO_2W*>(info);
        jobParameters = job->pParameters ? job->pParameters : L"";
    }
    return true;
}

bool RecordedJobCalls::AskFileName(OPENFILENAMEW* request) {
    ++fileDialogs;
    const wchar_t* f = request->lpstrFilter;
    fileFilter.clear();
    // The filter is a run of strings closed by an empty one: "A\0B\0\0" is recorded as "A|B|".
    while (f && *f) {
        fileFilter += f;
        fileFilter += L'|';
        f += wcslen(f) + 1;
    }
    fileExtension = request->lpstrDefExt ? request->lpstrDefExt : L"";
    fileFilterIndex = request->nFilterIndex;
    // The request is recorded before this exit, so a cancelled dialog can be checked too.
    if (!fileName)
        return false;
    wcsncpy(request->lpstrFile, fileName, request->nMaxFile - 1);
    return true;
}

std::vector<int> RecordedJobCalls::Codes() const {
    std::vector<int> codes;
    for (const auto& e : escapes)
        codes.push_back(e.code);
    return codes;
}

std::vector<SentEscape> RecordedJobCalls::Of(int code) const {
    std::vector<SentEscape> of;
    for (const auto& e : escapes)
        if (e.code == code)
            of.push_back(e);
    return of;
}

}  // namespace qelt::test
