#include "controls/watermark_draw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "controls/watermark_figure.h"
#include "model/watermark_store.h"
#include "platform/escape_seam.h"
#include "platform/module_state.h"
#include "platform/unique.h"

namespace qelt {
namespace {

// What one page's watermark is drawn from.
struct WatermarkDrawing {
    int size;
    int angle;
    COLORREF color;
    // Offsets are in 1/72 inch, positive to the right and down.
    int xOffset;
    int yOffset;
    int weight;
    int italic;
    int charSet;
    wchar_t face[32];
    wchar_t text[64];
    int basePosition;
    // 1 is a circle, 2 a single frame, 3 a double frame; other values give bare text.
    int trim;
};

// Zero-filling first guarantees a terminator, since at most N - 1 characters follow. fromCap
// bounds the read when the source has no terminator.
template <size_t N>
void CopyText(wchar_t (&to)[N], const wchar_t* from, size_t fromCap) {
    std::memset(to, 0, sizeof to);
    std::wmemcpy(to, from, std::min(wcsnlen(from, fromCap), N - 1));
}

int ClampSize(int size) {
    return size < 2 ? 1 : std::min(size, 600);
}

// The values of the watermark: from the list when the key is found there, else from the job's
// settings, with the ranges of the list applied either way.
WatermarkDrawing ReadDrawing(const wchar_t* key, const PrivateSettings& p) {
    WatermarkDrawing w = {};
    WatermarkEntry e = {};
    if (ReadWatermark(Module().userIniPath, key, &e)) {
        w = {ClampSize(e.size), std::clamp<int>(e.angle, -180, 180), std::min<COLORREF>(e.color, 0xFFFFFF),
             std::clamp(e.xOffset, -1000, 1000), std::clamp(e.yOffset, -1000, 1000), e.weight, e.italic,
             e.charSet, {}, {}, e.basePosition, e.trim};
        // The assignment above clears both arrays, so the texts must be copied after it.
        CopyText(w.face, e.faceName, std::size(e.faceName));
        CopyText(w.text, e.text, std::size(e.text));
        return w;
    }
    w = {ClampSize(p.wWatermarkSize), std::clamp<int>(p.wWatermarkAngle, -180, 180),
         std::min<COLORREF>(p.dwWatermarkColor, 0xFFFFFF), std::clamp<int>(p.wWatermarkXOffset, -1000, 1000),
         std::clamp<int>(p.wWatermarkYOffset, -1000, 1000), p.dwWatermarkWeight, p.wWatermarkItalic,
         p.wWatermarkCharSet, {}, {}, p.wWatermarkBasePos, p.wWatermarkTrim};
    CopyText(w.face, p.szWatermarkFace, std::size(p.szWatermarkFace));
    CopyText(w.text, p.szWatermarkText, std::size(p.szWatermarkText));
    return w;
}

// Whether the offset leaves a box of `box` units on the page along one axis: near, centred or far
// as the base position places it, with margin the least distance from the page edge.
bool StaysOnPage(Side side, int box, int page, int margin, int offset) {
    switch (side) {
        case Side::Near:
            return offset < 0 ? -offset <= box + margin : offset <= page - margin;
        case Side::Far:
            return offset < 0 ? -offset <= page - margin : offset <= box + margin;
        default:
            return std::abs(offset) <= box / 2 + page / 2;
    }
}

// The page size and printing offset the device reports; a device that does not answer the
// escapes is asked for its physical size instead.
void PageGeometry(HDC dc, POINT* offset, POINT* page) {
    *offset = {};
    *page = {};
    if (DriverEscape(dc, GETPRINTINGOFFSET, 0, nullptr, sizeof *offset, offset) <= 0)
        *offset = {GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY)};
    if (DriverEscape(dc, GETPHYSPAGESIZE, 0, nullptr, sizeof *page, page) <= 0)
        *page = {GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT)};
}

}  // namespace

void DrawWatermarkOnPage(HDC dc,
                         const wchar_t* key,
                         uint16_t flags,
                         bool firstPageFlag,
                         int dpi,
                         int resolution,
                         int minOffsetX,
                         int minOffsetY,
                         const PrivateSettings& settings) {
    if (!dc || (!firstPageFlag && (flags & 0x2)))
        return;
    WatermarkDrawing w = ReadDrawing(key ? key : L"", settings);
    int len = static_cast<int>(wcsnlen(w.text, std::size(w.text)));

    // Everything changed on the DC below is put back by the matching restore.
    int saved = SaveDC(dc);
    if (flags != 0) {
        SetTextColor(dc, w.color);
        SetTextAlign(dc, TA_BOTTOM | TA_LEFT);
        SetBkMode(dc, TRANSPARENT);
        SetROP2(dc, R2_MASKPEN);
        SetMapMode(dc, MM_TEXT);
        SetWindowOrgEx(dc, 0, 0, nullptr);
        SetViewportOrgEx(dc, 0, 0, nullptr);
    }
    int fontHeight = w.size * dpi / 72;
    int escapement = w.angle * 10 + (w.angle % 90 == 0 ? 1 : 0);
    wchar_t face[LF_FACESIZE];
    WatermarkFace(dc, w.face, face);
    UniqueGdi<HFONT> font(CreateFontW(-fontHeight, 0, escapement, escapement, w.weight, w.italic, 0, 0,
                                      static_cast<DWORD>(w.charSet), OUT_TT_PRECIS, 0, 0, 0, face));
    if (font)
        SelectObject(dc, font.get());
    SIZE text = {};
    GetTextExtentPoint32W(dc, w.text, len, &text);
    const WatermarkFigure f = MeasureWatermarkFigure(w.angle, text, w.trim, w.size, fontHeight, FrameSpacing::Page);

    POINT off, page;
    PageGeometry(dc, &off, &page);
    int mX = std::max(minOffsetX * dpi / 300, static_cast<int>(off.x));
    int mY = std::max(minOffsetY * dpi / 300, static_cast<int>(off.y));
    int aW = page.x - 2 * off.x, aH = page.y - 2 * off.y;
    int ox = w.xOffset * dpi / 72, oy = w.yOffset * dpi / 72;

    const Side across = HorizontalSide(w.basePosition), down = VerticalSide(w.basePosition);
    if (StaysOnPage(across, f.box.cx, page.x, mX, ox) && StaysOnPage(down, f.box.cy, page.y, mY, oy)) {
        const POINT origin = {PlaceOnSide(across, f.box.cx, aW, mX - off.x) + ox,
                              PlaceOnSide(down, f.box.cy, aH, mY - off.y) + oy};
        UniqueGdi<HRGN> clip(CreateRectRgn(0, 0, page.x, page.y));
        SelectClipRgn(dc, clip.get());
        DriverEscape(dc, kEscapeWatermarkBegin);
        const int pen = (w.size / 4) * resolution / 300;
        DrawWatermarkFigure(dc, f, origin, w.color, {pen, pen / 2, 0}, w.text, len, nullptr, true, true);
        DriverEscape(dc, kEscapeWatermarkEnd);
    }
    RestoreDC(dc, saved);
}

}  // namespace qelt
