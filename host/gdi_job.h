// A print job on a real printer DC whose document events are sent to the driver in the order
// Windows' graphics system sends them (Wine's sends none): create-DC pre and
// post around CreateDCW, start-document pre and post around StartDocW, start-page before
// StartPage, end-page before EndPage, end-document before EndDoc, reset pre and post around
// ResetDCW, application escapes, delete-DC before DeleteDC.
#pragma once

#include <windows.h>

#include <string>

namespace qelt::host {

using DocumentEventFn = int (*)(void* context, HANDLE printer, HDC dc, int event, ULONG inBytes, PVOID in,
                                ULONG outBytes, PVOID out);

class GdiJob {
public:
    GdiJob(const std::wstring& printerName, const DEVMODEW* settings, DocumentEventFn events, void* context);
    ~GdiJob();
    GdiJob(const GdiJob&) = delete;
    GdiJob& operator=(const GdiJob&) = delete;

    HDC dc() const { return dc_; }
    HANDLE printer() const { return printer_; }
    // The record the driver gave the DC at creation or the last reset.
    const DEVMODEW* settings() const { return settings_; }
    DWORD jobId() const { return jobId_; }

    bool StartDocument(const wchar_t* outputFile);
    void StartPage();
    void EndPage();
    void EndDocument();
    void Reset(const DEVMODEW* settings);
    void AppEscape(int code, const std::wstring& text);

private:
    int Event(HDC dc, int event, ULONG inBytes, PVOID in, ULONG outBytes, PVOID out);

    HANDLE printer_ = nullptr;
    HDC dc_ = nullptr;
    DEVMODEW* settings_ = nullptr;
    DocumentEventFn events_;
    void* context_;
    DWORD jobId_ = 0;
    std::wstring name_;
};

}  // namespace qelt::host
