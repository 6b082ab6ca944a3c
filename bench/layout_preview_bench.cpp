// Figures of the layout preview: one full repaint of a 300 x 400 control (frame, sheet, pages and
// marks) into a 32-bit DIB, for 1-up, 16-up, a booklet and a 3 x 3 poster, with the page pictures
// of the English dialog module. Prints one line per figure.
// Usage: layout_preview_bench <folder with QELTRENU.DLL>
#include <windows.h>

#include <cstdio>
#include <string>

#include "controls/layout_preview.h"
#include "platform/unique.h"

namespace {

// Dividing the counter by its frequency gives seconds from an arbitrary origin, so only the
// difference between two readings means anything.
double Now() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

// Returned by value, so each case in wmain gets its own copy and changes just the fields it needs.
// The base sheet is 2100 x 2970, which is A4 in tenths of a millimetre.
qelt::LayoutPreviewState A4(HMODULE pictures) {
    qelt::LayoutPreviewState s = {};
    s.paperWidth = 2100, s.paperHeight = 2970, s.orientation = 1;
    s.refWidth = 2970, s.refHeight = 4200;
    s.outWidth = 2100, s.outHeight = 2970;
    s.nupCode = 0x101, s.border = 1, s.nupOrder = 1;
    s.resModule = pictures;
    s.imageSet = 1;
    s.tileOrientation = 1;
    return s;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: layout_preview_bench <folder with QELTRENU.DLL>\n");
        return 2;
    }
    const std::wstring path = std::wstring(argv[1]) + L"\\QELTRENU.DLL";
    // Mapped as a data file, the module serves its resources without its entry point running. A
    // failed load does not stop the run, but the figures then leave out the pictures and do not
    // compare with a normal run.
    qelt::UniqueModule pictures(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!pictures)
        std::fprintf(stderr, "layout_preview_bench: no QELTRENU.DLL, pages drawn without pictures\n");

    constexpr int kWidth = 300, kHeight = 400;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    // A negative height makes the DIB top-down: the first row in memory is the top one.
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    qelt::UniqueGdi<HBITMAP> bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    qelt::UniqueDc dc(CreateCompatibleDC(nullptr));
    HGDIOBJ old = SelectObject(dc.get(), bitmap.get());
    const RECT client = {0, 0, kWidth, kHeight};
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));

    struct Case {
        const char* what;
        qelt::LayoutPreviewState state;
    } cases[] = {{"1-up", A4(pictures.get())},
                 {"16-up, numbered, duplex, binding", A4(pictures.get())},
                 {"booklet, stack of 8", A4(pictures.get())},
                 {"3x3 poster, overlaps and marks", A4(pictures.get())}};
    // These edits go by index, so they must stay in step with the order of the labels above.
    cases[1].state.nupCode = 16, cases[1].state.duplex = 1, cases[1].state.binding = 1, cases[1].state.gutter = 100;
    cases[2].state.mode = 1, cases[2].state.stackCount = -1, cases[2].state.binding = 1;
    cases[3].state.mode = 2, cases[3].state.posterKind = 9, cases[3].state.posterColumns = 3;
    cases[3].state.posterRows = 3, cases[3].state.overlap = 1, cases[3].state.overlapWidth = 100;
    cases[3].state.regMarks = 1;

    for (const Case& c : cases) {
        constexpr int kRounds = 200;
        FillRect(dc.get(), &client, GetSysColorBrush(COLOR_BTNFACE));
        qelt::DrawLayoutPreview(dc.get(), client, c.state, font);  // warm: first loads
        const double start = Now();
        for (int i = 0; i < kRounds; ++i) {
            FillRect(dc.get(), &client, GetSysColorBrush(COLOR_BTNFACE));
            qelt::DrawLayoutPreview(dc.get(), client, c.state, font);
        }
        // GDI may batch drawing calls; flushing before the clock is read keeps queued work inside
        // the measured time. If 200 rounds take 0.5 s, the line shows 2500.0 us.
        GdiFlush();
        std::printf("layout preview repaint 300x400, %-32s %8.1f us per repaint (%d repaints; goal < 16000)\n", c.what,
                    (Now() - start) * 1e6 / kRounds, kRounds);
    }
    // A bitmap cannot be deleted while it is selected into a device context, so the original goes
    // back before the owners clean up.
    SelectObject(dc.get(), old);
    return 0;
}
