// Job calls that record what the driver sent to a printer DC and the spooler, and answer as a
// rendering module would: the page geometry, a job id, the watermark of the page.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "model/watermark_store.h"
#include "platform/escape_seam.h"

namespace qelt::test {

struct SentEscape {
    HDC dc;
    int code;
    std::string data;  // the input bytes
    int outBytes;
};

class RecordedJobCalls : public JobCalls {
public:
    RecordedJobCalls() : previous_(InstallJobCalls(this)) {}
    ~RecordedJobCalls() override { InstallJobCalls(previous_); }
    RecordedJobCalls(const RecordedJobCalls&) = delete;
    RecordedJobCalls& operator=(const RecordedJobCalls&) = delete;

    int Escape(HDC dc, int code, int inBytes, const void* in, int outBytes, void* out) override;
    bool ResetDc(HDC dc, const DEVMODEW* settings) override;
    int AbortDocument(HDC dc) override;
    bool SetJob(HANDLE printer, DWORD jobId, DWORD level, BYTE* info, DWORD command) override;
    bool AskFileName(OPENFILENAMEW* request) override;

    // The escape codes sent, in order; the escapes of one code.
    std::vector<int> Codes() const;
    std::vector<SentEscape> Of(int code) const;

    std::vector<SentEscape> escapes;
    // Answers.
    POINT pageSize = {2480, 3508};
    POINT printingOffset = {0, 0};
    DWORD jobId = 42;
    int watermarkFlags = 0;            // result of the watermark escape
    WatermarkEntry watermark = {};     // its output
    const wchar_t* fileName = nullptr;  // null: the save dialog is cancelled
    // What else was asked.
    int resets = 0;
    int aborts = 0;
    int fileDialogs = 0;
    std::wstring fileFilter;
    std::wstring fileExtension;
    DWORD fileFilterIndex = 0;
    std::vector<DWORD> jobChanges;  // SetJob levels
    std::wstring jobParameters;     // pParameters of the last level-2 change

private:
    JobCalls* previous_;
};

}  // namespace qelt::test
