// Verb print: a small sample document printed through GDI on a printer DC, with the driver's
// document events sent as Windows' graphics system sends them. The driver's escapes and its other
// job calls are watched through its imports; the host answers the private escapes as the
// rendering module would (a job id, the page's watermark). --png draws each page with the
// driver's watermark into a bitmap as well.
#include <windows.h>
#include <winspool.h>
#include <winddiui.h>
#include <commdlg.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/gdi_job.h"
#include "host/import_hook.h"
#include "host/record_view.h"
#include "host/verbs.h"
#include "jobs/escapes.h"
#include "model/settings_record.h"
#include "model/watermark_store.h"
#if __has_include("platform/png_writer.h")
#include "platform/png_writer.h"
#define QELT_HAVE_PNG 1
#endif
#include "platform/unique.h"

namespace qelt::host {
namespace {

// Prints a sample document through the installed driver and records what the driver asks of GDI
// and the spooler. RunPrint loads the driver module, redirects some of its imports to the Watched
// functions, and then runs a GdiJob whose document events go to the driver through Events. The
// hooks have no context argument, so they find the job, the original functions and the trace in
// g_watch. For --png, SavePagePicture also sends the driver an end-of-page event for a bitmap DC,
// and WatchedExtEscape tells the two targets apart by that DC. Hooks must be in place before the
// job is created.
constexpr VerbOption kPrintOptions[] = {{L"set", true}, {L"pages", true}, {L"trace", false}, {L"png", true}};
// Resolution of the page pictures. A page 2480 pixels wide at 300 dpi becomes 2480 * 96 / 300,
// rounded to 794 pixels.
constexpr int kPngDpi = 96;

using DocumentEventProc = int(WINAPI*)(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID);
using ExtEscapeProc = int(WINAPI*)(HDC, int, int, LPCSTR, int, LPSTR);
using ResetDcProc = HDC(WINAPI*)(HDC, const DEVMODEW*);
using AbortDocProc = int(WINAPI*)(HDC);
using SaveFileProc = BOOL(WINAPI*)(OPENFILENAMEW*);

// What the watched calls see of the job. One job runs per process.
struct Watch {
    // These five hold the real functions: the driver's event entry, and the targets that the hooks
    // pass calls on to.
    DocumentEventProc documentEvent = nullptr;
    ExtEscapeProc extEscape = nullptr;
    ResetDcProc resetDc = nullptr;
    AbortDocProc abortDoc = nullptr;
    SaveFileProc saveFile = nullptr;
    // Set while RunPrint has a job running; while it is null, the job id is answered as 0 and the
    // watermark as no flags.
    const GdiJob* job = nullptr;
    // Set only while SavePagePicture sends its event. WatchedExtEscape compares DCs with it to
    // recognise calls meant for the picture.
    HDC bitmapDc = nullptr;  // the page drawn for --png
    SIZE bitmapSize = {};
    std::vector<std::wstring> lines;
};
Watch g_watch;

// The renderer's answer to the watermark escape: the watermark the job's record selects.
int AnswerWatermark(int outBytes, LPSTR out) {
    // Without a job or its record there is no watermark to describe, so the flags are 0 and out is
    // left untouched.
    if (!g_watch.job || !g_watch.job->settings())
        return 0;
    const auto& p = reinterpret_cast<const SettingsRecord*>(g_watch.job->settings())->priv;
    WatermarkEntry e = {};
    e.size = static_cast<uint16_t>(p.wWatermarkSize);
    e.angle = p.wWatermarkAngle;
    e.color = p.dwWatermarkColor;
    e.xOffset = p.wWatermarkXOffset;
    e.yOffset = p.wWatermarkYOffset;
    // The three copies take their size from the record's fields, so the arrays of the entry must
    // be at least as large.
    std::memcpy(e.key, p.szWatermarkKey, sizeof p.szWatermarkKey);
    std::memcpy(e.faceName, p.szWatermarkFace, sizeof p.szWatermarkFace);
    std::memcpy(e.text, p.szWatermarkText, sizeof p.szWatermarkText);
    e.weight = p.dwWatermarkWeight;
    e.italic = static_cast<uint8_t>(p.wWatermarkItalic);
    e.charSet = static_cast<uint8_t>(p.wWatermarkCharSet);
    e.basePosition = p.wWatermarkBasePos;
    e.trim = p.wWatermarkTrim;
    // The entry is copied whole or not at all. A caller with a small or missing buffer still gets
    // the flags as the return value.
    if (out && outBytes >= static_cast<int>(sizeof e))
        std::memcpy(out, &e, sizeof e);
    // The flags are narrowed to 16 unsigned bits, so the answer lies between 0 and 65535 and
    // cannot look like a negative error code.
    return static_cast<uint16_t>(p.wWatermarkFlags);
}

int WINAPI WatchedExtEscape(HDC dc, int code, int inBytes, LPCSTR in, int outBytes, LPSTR out) {
    // Calls for the picture are answered here and do not reach the trace, which therefore lists
    // only the calls made for the printed job.
    if (dc && dc == g_watch.bitmapDc) {
        POINT answer = {};
        switch (code) {
            case GETPHYSPAGESIZE:
                // The bitmap stands for the whole sheet, so its size is the physical page size,
                // and the printing offset below stays 0, 0.
                answer = {g_watch.bitmapSize.cx, g_watch.bitmapSize.cy};
                break;
            case GETPRINTINGOFFSET:
                break;
            case kEscWatermark:
                return AnswerWatermark(outBytes, out);
            default:
                return 1;
        }
        if (out && outBytes >= static_cast<int>(sizeof answer))
            std::memcpy(out, &answer, sizeof answer);
        return 1;
    }
    // Built with an explicit length because escape data is binary and may contain zero bytes; a
    // null pointer or a length of 0 or less gives an empty string.
    std::string data(in && inBytes > 0 ? std::string(in, static_cast<size_t>(inBytes)) : std::string());
    g_watch.lines.push_back(DescribeEscape(code, data, outBytes));
    // Codes below 10000 go on to the real ExtEscape. Those from 10000 up are answered here,
    // because no rendering module is present to do it.
    if (code < 10000)
        return g_watch.extEscape(dc, code, inBytes, in, outBytes, out);
    if (code == kEscJobId) {
        DWORD id = g_watch.job ? g_watch.job->jobId() : 0;
        // The id is copied only if there is room for its 4 bytes; the answer is 1 either way.
        if (out && outBytes >= 4)
            std::memcpy(out, &id, 4);
        return 1;
    }
    if (code == kEscWatermark)
        return AnswerWatermark(outBytes, out);
    return 1;
}

HDC WINAPI WatchedResetDc(HDC dc, const DEVMODEW* settings) {
    g_watch.lines.push_back(L"ResetDC with the driver's record");
    return g_watch.resetDc(dc, settings);
}

int WINAPI WatchedAbortDoc(HDC dc) {
    g_watch.lines.push_back(L"AbortDoc");
    return g_watch.abortDoc(dc);
}

// The job change is only reported: the platform's level-2 job change is not safe under Wine.
BOOL WINAPI WatchedSetJob(HANDLE, DWORD jobId, DWORD level, BYTE* info, DWORD) {
    std::wstring line = Format(L"SetJob job %lu level %lu", static_cast<unsigned long>(jobId),
                               static_cast<unsigned long>(level));
    // Only level 2 carries a JOB_INFO_2W, so info is read as one only then; missing parameters are
    // shown as an empty text.
    if (level == 2 && info) {
        const auto* job = reinterpret_cast<const JOB_INFO_2W*>(info);
        line += L": parameters \"" + std::wstring(job->pParameters ? job->pParameters : L"") + L"\"";
    }
    g_watch.lines.push_back(line);
    // Tells the driver that the change succeeded, although no call was made to the spooler.
    return TRUE;
}

BOOL WINAPI WatchedSaveFile(OPENFILENAMEW* request) {
    g_watch.lines.push_back(L"save-file dialog for the print-to-file name");
    return g_watch.saveFile(request);
}

// Adapts the callback form GdiJob expects to the driver's entry point, which has no context
// argument; the first parameter is not needed because the entry is kept in g_watch.
int Events(void*, HANDLE printer, HDC dc, int event, ULONG inBytes, PVOID in, ULONG outBytes, PVOID out) {
    return g_watch.documentEvent(printer, dc, event, inBytes, in, outBytes, out);
}

// The sample page: a frame inside the page and a heading with the page number.
void DrawSamplePage(HDC dc, int width, int height, int dpi, int page, int pages) {
    // The line is one point wide: 1 pixel at 96 dpi, 4 at 300. The lower limit of 1 matters below
    // 72 dpi, where the division gives 0.
    UniqueGdi<HPEN> pen(CreatePen(PS_SOLID, std::max(1, dpi / 72), RGB(0, 0, 0)));
    HGDIOBJ oldPen = SelectObject(dc, pen.get());
    // Rectangle fills its inside with the current brush, so an empty one is selected to draw the
    // frame alone.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // Half an inch, which is 48 pixels at 96 dpi; the heading starts at twice that from both
    // edges.
    int margin = dpi / 2;
    Rectangle(dc, margin, margin, width - margin, height - margin);
    // An 18 point font: 24 pixels at 96 dpi, 75 at 300. The negative sign selects the character
    // height.
    UniqueGdi<HFONT> font(CreateFontW(-(18 * dpi / 72), 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 0,
                                      0, 0, L"Arial"));
    HGDIOBJ oldFont = SelectObject(dc, font.get());
    std::wstring heading = Format(L"Sample page %d of %d", page, pages);
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, margin * 2, margin * 2, heading.c_str(), static_cast<int>(heading.size()));
    // The old objects go back before the pen and the font are deleted at the end of the function,
    // since an object must not be deleted while selected.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

// The page as a picture: the sample content and the watermark the driver draws at the end of
// the page, on a white bitmap of the page's proportions.
bool SavePagePicture(HANDLE printer, HDC printerDc, int page, int pages, const std::wstring& folder,
                     std::wstring* path) {
    int pw = GetDeviceCaps(printerDc, PHYSICALWIDTH), ph = GetDeviceCaps(printerDc, PHYSICALHEIGHT);
    int dpiX = GetDeviceCaps(printerDc, LOGPIXELSX);
    // If the DC reports no usable page size, A4 is assumed, which gives a picture of 794 by 1123
    // pixels.
    if (pw <= 0 || ph <= 0 || dpiX <= 0) {
        pw = 2480;  // A4 at 300 dpi
        ph = 3508;
        dpiX = 300;
    }
    SIZE size = {MulDiv(pw, kPngDpi, dpiX), MulDiv(ph, kPngDpi, dpiX)};
    BITMAPINFO bi = {};
    // The negative height makes the rows run from top to bottom, the order in which they are
    // handed to SavePng.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB};
    void* bits = nullptr;
    UniqueGdi<HBITMAP> bitmap(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    Unique<NullTraits<HDC, DeleteDC>> dc(CreateCompatibleDC(nullptr));
    if (!bitmap || !dc) {
        OutLine(Format(L"no bitmap of %ld x %ld for the page picture", size.cx, size.cy));
        return false;
    }
    HGDIOBJ old = SelectObject(dc.get(), bitmap.get());
    // Every byte 0xFF makes each pixel white. This must come before the sample page, which draws
    // only lines and text.
    std::memset(bits, 0xFF, static_cast<size_t>(size.cx) * size.cy * 4);
    DrawSamplePage(dc.get(), size.cx, size.cy, kPngDpi, page, pages);
    // From here until the reset below, escapes on this DC are answered for the bitmap. The size
    // must be set as well, since the driver can ask for it during the event.
    g_watch.bitmapDc = dc.get();
    g_watch.bitmapSize = size;
    // Goes straight to the driver and not through the job, so the printed page is not ended by it;
    // the job's own EndPage follows in RunPrint.
    g_watch.documentEvent(printer, dc.get(), DOCUMENTEVENT_ENDPAGE, 0, nullptr, 0, nullptr);
    g_watch.bitmapDc = nullptr;
    SelectObject(dc.get(), old);
    *path = folder + Format(L"\\page-%d.png", page);
#ifdef QELT_HAVE_PNG
    // In a build without the PNG writer the function returns false instead, and RunPrint then ends
    // with a failure when --png is given.
    return SavePng(path->c_str(), bits, size.cx, size.cy, size.cx * 4);
#else
    return false;
#endif
}

int RunPrint(const ParsedArgs& args) {
    long pages = 2;
    if (const std::wstring* v = args.Value(L"pages"); v && !ParseBoundedInt(*v, 1, 99, &pages))
        return UsageError(L"--pages takes 1 to 99");
    const std::wstring* pngFolder = args.Value(L"png");
    // A folder that exists already is fine; any other failure ends the run before the printer is
    // opened.
    if (pngFolder && !CreateDirectoryW(pngFolder->c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return Fail(kExitFailed, L"cannot make the folder " + *pngFolder);
    std::wstring error;
    PrinterLink printer;
    if (!OpenPrinterLink(args.positional[0], false, &printer, &error))
        return Fail(kExitFailed, error);
    RecordBytes record;
    if (!DefaultRecord(printer, &record, &error))
        return Fail(kExitFailed, error);
    if (!ApplyFieldSettings(args.Values(L"set"), &record, &error))
        return UsageError(error);

    // Declared before the job so that it is released after it: the events call into this module
    // until the job is gone.
    UniqueModule driver(LoadLibraryW(printer.configFile.c_str()));
    if (!driver)
        return Fail(kExitFailed, L"cannot load the driver module " + printer.configFile);
    g_watch.documentEvent =
        reinterpret_cast<DocumentEventProc>(reinterpret_cast<void*>(GetProcAddress(driver.get(), "DrvDocumentEvent")));
    if (!g_watch.documentEvent)
        return Fail(kExitFailed, L"the driver module has no DrvDocumentEvent");
    // HookImport puts the watcher in place of the driver's import and hands back the function that
    // was there, which the watcher needs for passing calls on.
    g_watch.extEscape = reinterpret_cast<ExtEscapeProc>(
        HookImport(driver.get(), "gdi32.dll", "ExtEscape", reinterpret_cast<void*>(WatchedExtEscape)));
    g_watch.resetDc = reinterpret_cast<ResetDcProc>(
        HookImport(driver.get(), "gdi32.dll", "ResetDCW", reinterpret_cast<void*>(WatchedResetDc)));
    g_watch.abortDoc = reinterpret_cast<AbortDocProc>(
        HookImport(driver.get(), "gdi32.dll", "AbortDoc", reinterpret_cast<void*>(WatchedAbortDoc)));
    g_watch.saveFile = reinterpret_cast<SaveFileProc>(
        HookImport(driver.get(), "comdlg32.dll", "GetSaveFileNameW", reinterpret_cast<void*>(WatchedSaveFile)));
    HookImport(driver.get(), "winspool.drv", "SetJobW", reinterpret_cast<void*>(WatchedSetJob));
    // Without this import the private escapes could not be answered, so the run stops here. The
    // other hooks are optional, and the system's own functions fill in for the missing originals.
    if (!g_watch.extEscape)
        return Fail(kExitFailed, L"the driver module does not import ExtEscape");
    if (!g_watch.resetDc)
        g_watch.resetDc = ResetDCW;
    if (!g_watch.abortDoc)
        g_watch.abortDoc = AbortDoc;
    if (!g_watch.saveFile)
        g_watch.saveFile = GetSaveFileNameW;

    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    // A full path, so that the output does not depend on the current folder of whichever process
    // opens the file.
    std::wstring output = std::wstring(folder) + L"\\qelt-print.prn";
    std::vector<std::wstring> pictures;
    {
        GdiJob job(printer.name, reinterpret_cast<const DEVMODEW*>(record.data()), Events, nullptr);
        // Set before the document starts, so that escapes sent from then on find the job's id and
        // record.
        g_watch.job = &job;
        if (!job.dc())
            return Fail(kExitFailed, L"the printer DC could not be created");
        if (!job.StartDocument(output.c_str()))
            return Fail(kExitFailed, L"the document could not be started");
        // The printed page is laid out on the printable area, while the picture uses the size of
        // the whole sheet.
        int width = GetDeviceCaps(job.dc(), HORZRES), height = GetDeviceCaps(job.dc(), VERTRES);
        int dpi = GetDeviceCaps(job.dc(), LOGPIXELSX);
        for (int page = 1; page <= pages; ++page) {
            job.StartPage();
            DrawSamplePage(job.dc(), width, height, dpi, page, static_cast<int>(pages));
            if (pngFolder) {
                std::wstring path;
                // Made while the printed page is still open, from the same DC's measurements; a
                // picture that fails ends the whole run.
                if (!SavePagePicture(job.printer(), job.dc(), page, static_cast<int>(pages), *pngFolder, &path))
                    return Fail(kExitFailed, L"the page picture could not be written to " + *pngFolder);
                pictures.push_back(path);
            }
            job.EndPage();
        }
        job.EndDocument();
        // Cleared while the job still exists, so that a driver call made during its destruction
        // does not use a job that is being taken down.
        g_watch.job = nullptr;
    }
    OutLine(Format(L"printed %ld page(s) on %ls (port %ls, output %ls)", pages, printer.name.c_str(),
                   printer.port.c_str(), output.c_str()));
    // Printed after the job has been destroyed, so that calls made while it was closing are in the
    // list too.
    if (args.Has(L"trace")) {
        OutLine(L"escapes and job calls of the driver, in order:");
        for (const std::wstring& line : g_watch.lines)
            OutLine(L"  " + line);
    }
    for (const std::wstring& path : pictures)
        OutLine(L"page picture " + path);
    return kExitOk;
}

}  // namespace

// RunPrint reads positional[0] without a check of its own, so the entry has to keep demanding a
// printer name.
const Verb kPrintVerb = {
    L"print",
    L"PRINTER [--set FIELD=VALUE ...] [--pages N] [--trace] [--png DIR]",
    L"Prints a small sample document (2 pages unless --pages) through GDI on a DC of the printer,\n"
    L"sending the driver's document events as Windows' graphics system does; the document goes to\n"
    L"qelt-print.prn in the current folder. --set changes a field of the printer's default record\n"
    L"first (as the settings verb does). The host stands in for the rendering module: it answers\n"
    L"the job id and the page's watermark (the one the job's record selects). --trace lists every\n"
    L"escape and job call of the driver in order, decoded (a PIN shows as \"set\"). --png DIR also\n"
    L"draws each page with the driver's watermark into DIR\\page-N.png.\n",
    kPrintOptions,
    1,
    1,
    RunPrint};

}  // namespace qelt::host
