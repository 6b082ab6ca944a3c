/*
 * Prints through GDI on a DC of its own and reports each step to the callback given at
 * construction, passing that callback its context and the printer handle every time. The
 * constructor creates the DC, which the later calls share until the destructor deletes it. A job
 * runs StartDocument, then StartPage and EndPage for each page, then EndDocument.
 */
#include "host/gdi_job.h"

#include <winspool.h>
#include <winddiui.h>

#include <vector>

namespace qelt::host {

GdiJob::GdiJob(const std::wstring& printerName, const DEVMODEW* settings, DocumentEventFn events, void* context)
    : events_(events), context_(context), name_(printerName) {
    OpenPrinterW(const_cast<wchar_t*>(printerName.c_str()), &printer_, nullptr);
    DOCEVENT_CREATEDCPRE create = {const_cast<wchar_t*>(L"WINSPOOL"), const_cast<wchar_t*>(printerName.c_str()),
                                   const_cast<DEVMODEW*>(settings), FALSE};
    DEVMODEW* driverSettings = nullptr;
    // No DC exists yet, so the event carries a null one. The output is a pointer, not a record: if
    // the callback leaves it null, CreateDCW gets the caller's settings.
    Event(nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof create, &create, sizeof driverSettings, &driverSettings);
    dc_ = CreateDCW(L"WINSPOOL", printerName.c_str(), nullptr, driverSettings ? driverSettings : settings);
    // Keeps the callback's pointer without copying the record, or null when it supplied none.
    settings_ = driverSettings;
    Event(dc_, DOCUMENTEVENT_CREATEDCPOST, sizeof driverSettings, &driverSettings, 0, nullptr);
}

GdiJob::~GdiJob() {
    // Sent while the DC and the printer handle are still open.
    Event(dc_, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
    if (dc_)
        DeleteDC(dc_);
    if (printer_)
        ClosePrinter(printer_);
}

int GdiJob::Event(HDC dc, int event, ULONG inBytes, PVOID in, ULONG outBytes, PVOID out) {
    return events_(context_, printer_, dc, event, inBytes, in, outBytes, out);
}

bool GdiJob::StartDocument(const wchar_t* outputFile) {
    DOCINFOW doc = {sizeof doc, L"Sample document", outputFile, nullptr, 0};
    Event(dc_, DOCUMENTEVENT_STARTDOC, sizeof doc, &doc, 0, nullptr);
    int job = ::StartDocW(dc_, &doc);
    // A failed start leaves jobId_ at 0, while the event below carries StartDocW's own result.
    jobId_ = job > 0 ? static_cast<DWORD>(job) : 0;
    LONG id = job;
    Event(dc_, DOCUMENTEVENT_STARTDOCPOST, sizeof id, &id, 0, nullptr);
    return job > 0;
}

void GdiJob::StartPage() {
    Event(dc_, DOCUMENTEVENT_STARTPAGE, 0, nullptr, 0, nullptr);
    ::StartPage(dc_);
}

void GdiJob::EndPage() {
    Event(dc_, DOCUMENTEVENT_ENDPAGE, 0, nullptr, 0, nullptr);
    ::EndPage(dc_);
}

void GdiJob::EndDocument() {
    Event(dc_, DOCUMENTEVENT_ENDDOC, 0, nullptr, 0, nullptr);
    ::EndDoc(dc_);
}

void GdiJob::Reset(const DEVMODEW* settings) {
    const DEVMODEW* in = settings;
    DEVMODEW* driverSettings = nullptr;
    Event(dc_, DOCUMENTEVENT_RESETDCPRE, sizeof in, &in, sizeof driverSettings, &driverSettings);
    ResetDCW(dc_, driverSettings ? driverSettings : settings);
    settings_ = driverSettings;
    Event(dc_, DOCUMENTEVENT_RESETDCPOST, sizeof driverSettings, &driverSettings, 0, nullptr);
}

void GdiJob::AppEscape(int code, const std::wstring& text) {
    // The size counts bytes with the terminator: "AB" gives (2 + 1) * 2 = 6.
    DOCEVENT_ESCAPE escape = {code, static_cast<int>((text.size() + 1) * sizeof(wchar_t)),
                              const_cast<wchar_t*>(text.c_str())};
    Event(dc_, DOCUMENTEVENT_ESCAPE, sizeof escape, &escape, 0, nullptr);
}

}  // namespace qelt::host
