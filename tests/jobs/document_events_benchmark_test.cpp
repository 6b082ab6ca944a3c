// Figures for the benchmark run (scripts/bench.sh), not part of the tests: the document events of
// a job on a real printer DC, each next to what the platform itself spends on the same step.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "host/gdi_job.h"
#include "platform/driver_interface.h"
#include "platform/spooler.h"
#include "tests/entry/driver_calls_fixture.h"
#include "tests/support/bench_table.h"
#include "tests/support/recorded_job_calls.h"

extern "C" int WINAPI DrvDocumentEvent(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID);

namespace qelt {
namespace {

using host::GdiJob;
using test::BenchTable;

// Has the signature GdiJob calls with, and passes each event to the exported entry point; the
// context pointer is unused.
int ExportEvents(void*, HANDLE printer, HDC dc, int event, ULONG inBytes, PVOID in, ULONG outBytes, PVOID out) {
    return DrvDocumentEvent(printer, dc, event, inBytes, in, outBytes, out);
}

class DocumentEventsBenchmark : public test::DriverCalls {};

// The DISABLED_ prefix keeps googletest from running this unless disabled tests are asked for.
TEST_F(DocumentEventsBenchmark, DISABLED_PrintsTimePerEvent) {
    const std::wstring name = PrinterOf(test::kColor4235);
    const std::wstring output = data_->Path(L"bench.prn");
    SettingsRecord r = DefaultRecordOf(test::kColor4235);
    UniquePrinter printer = OpenPrinterByName(name.c_str());
    ASSERT_TRUE(printer);
    BenchTable table(200);

    auto event = [&](HDC dc, int code, ULONG inBytes = 0, PVOID in = nullptr) {
        DrvDocumentEvent(printer.get(), dc, code, inBytes, in, 0, nullptr);
    };
    {
        // The enclosing block ends this job before the recorder further down exists, so these rows
        // are timed without it.
        GdiJob job(name, &r.dm, ExportEvents, nullptr);
        ASSERT_TRUE(job.StartDocument(output.c_str()));
        const HDC dc = job.dc();
        table.Reference("StartPage + EndPage of the platform", [&] {
            StartPage(dc);
            EndPage(dc);
        });
        table.Goal("STARTPAGE + ENDPAGE events, no watermark", 5.0, [&] {
            event(dc, DOCUMENTEVENT_STARTPAGE);
            event(dc, DOCUMENTEVENT_ENDPAGE);
        });
        table.Reference("GetPrinterW level 2, open handle", [&] { QueryPrinter(printer.get(), 2); });
        LONG jobId = static_cast<LONG>(job.jobId());
        table.Goal("STARTDOCPOST event", 2.0, [&] { event(dc, DOCUMENTEVENT_STARTDOCPOST, sizeof jobId, &jobId); });
        // One round is a whole DC life: the pre event writes a record pointer to dm, the post
        // event receives that pointer's address, and the delete event ends the round, so that
        // rounds do not pile up.
        table.Row("create-DC pre + post + delete-DC events", [&] {
            DOCEVENT_CREATEDCPRE create = {nullptr, const_cast<wchar_t*>(name.c_str()), &r.dm, FALSE};
            DEVMODEW* dm = nullptr;
            DrvDocumentEvent(printer.get(), nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof create, &create, sizeof dm, &dm);
            // A handle value that names no DC created here; the events get it where a new DC would
            // stand.
            const HDC other = reinterpret_cast<HDC>(0x7E00);
            DrvDocumentEvent(printer.get(), other, DOCUMENTEVENT_CREATEDCPOST, sizeof dm, &dm, 0, nullptr);
            event(other, DOCUMENTEVENT_DELETEDC);
        });
        job.EndDocument();
    }

    // A renderer that names a watermark for every page, against an application that draws the
    // same rotated text on its pages itself.
    test::RecordedJobCalls calls;
    calls.watermarkFlags = 1;
    wcscpy(calls.watermark.text, L"CONFIDENTIAL");
    wcscpy(calls.watermark.faceName, L"Arial");
    calls.watermark.size = 48;
    calls.watermark.angle = 45;
    GdiJob job(name, &r.dm, ExportEvents, nullptr);
    ASSERT_TRUE(job.StartDocument(output.c_str()));
    const HDC dc = job.dc();
    table.Reference("a page on which the application draws the text", [&] {
        StartPage(dc);
        LOGFONTW font = {};
        // At 600 dots per inch, 48 points are 48 * 600 / 72 = 400 pixels; the minus sign asks for
        // character height instead of cell height.
        font.lfHeight = -MulDiv(48, GetDeviceCaps(dc, LOGPIXELSY), 72);
        // Tenths of a degree, so 450 is the 45 degrees of the recorded watermark.
        font.lfEscapement = font.lfOrientation = 450;
        font.lfOutPrecision = OUT_TT_PRECIS;
        wcscpy(font.lfFaceName, L"Arial");
        HFONT f = CreateFontIndirectW(&font);
        HGDIOBJ old = SelectObject(dc, f);
        SetBkMode(dc, TRANSPARENT);
        TextOutW(dc, 600, 3000, L"CONFIDENTIAL", 12);
        // The old font goes back first, because a font still selected into a DC must not be
        // deleted.
        SelectObject(dc, old);
        DeleteObject(f);
        EndPage(dc);
    });
    table.Goal("a page with the events drawing the watermark", 1.5, [&] {
        // The events are sent by hand around the plain GDI calls. ENDPAGE comes before EndPage,
        // while the page is still open for drawing.
        event(dc, DOCUMENTEVENT_STARTPAGE);
        StartPage(dc);
        event(dc, DOCUMENTEVENT_ENDPAGE);
        EndPage(dc);
        // Without this the recorded escapes would grow with every round timed.
        calls.escapes.clear();
    });
    job.EndDocument();
}

}  // namespace
}  // namespace qelt
