/*
 * Draws one watermark, a text that may stand inside a circle or a single or double frame, onto a
 * page's device context. The values are gathered and clamped into one record, the text is measured
 * unturned, and integer sines scaled by 10000 give the box it fills once turned. That box, or the
 * frame's own, is placed from the base position, margins and offset; if it misses the page,
 * nothing is drawn. Clamping has to come first, because the sine lookup relies on an angle within
 * -180..180.
 */
#include "controls/watermark_draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>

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

// sin(i degrees) x 10000, rounded; cos(i) is entry 90 - i.
const std::array<int, 91>& SineTable() {
    static const std::array<int, 91> table = [] {
        std::array<int, 91> t{};
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<int>(std::lround(std::sin(static_cast<double>(i) * 3.14159265358979323846 / 180.0) * 10000));
        return t;
    }();
    return table;
}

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

// Sine and cosine (x 10000) of the angle reduced to 0..90.
struct Rotation {
    int s;
    int c;
    // The unreduced angle: s and c are never negative and so lose the quadrant, which the corner
    // order needs.
    int angle;
    // Box of a w x h rectangle turned by the angle.
    SIZE Box(int w, int h) const { return {(c * w + s * h) / 10000, (s * w + c * h) / 10000}; }
};

// Folds the angle into the table's range: -120 and 120 both give 60, -30 gives 30. An angle
// outside -180..180 would index past the table.
Rotation RotationOf(int a) {
    int phi = a < -90 ? a + 180 : a < 0 ? -a : a <= 90 ? a : 180 - a;
    const auto& table = SineTable();
    return {table[static_cast<size_t>(phi)], table[static_cast<size_t>(90 - phi)], a};
}

// The closed outline of a w x h rectangle turned by the angle, inside its box at (x, y).
void DrawTurnedRectangle(HDC dc, const Rotation& r, int x, int y, int w, int h) {
    SIZE box = r.Box(w, h);
    int sh = r.s * h / 10000, ch = r.c * h / 10000, cw = r.c * w / 10000, sw = r.s * w / 10000;
    POINT pts[5];
    // These angles make the long side rise to the right, the others make it fall. For 100 x 20 at
    // 30 degrees the box is 96 x 67 and the corners are (10,67), (96,17), (86,0), (0,50).
    bool firstOrder = (r.angle >= 0 && r.angle <= 90) || r.angle < -90;
    if (firstOrder) {
        pts[0] = {sh, box.cy};
        pts[1] = {box.cx, ch};
        pts[2] = {cw, 0};
        pts[3] = {0, sw};
    } else {
        pts[0] = {sh, 0};
        pts[1] = {box.cx, sw};
        pts[2] = {cw, box.cy};
        pts[3] = {0, ch};
    }
    // Polyline does not close a figure, so the first corner is repeated.
    pts[4] = pts[0];
    for (POINT& p : pts) {
        p.x += x;
        p.y += y;
    }
    Polyline(dc, pts, 5);
}

// Position of a box of `box` units along one axis of the printable area: near (0), centre (1) or
// far (2); false when the offset pushes the box off the page.
bool PlaceOnAxis(int side, int box, int area, int page, int margin, int extra, int offset, int* at) {
    switch (side) {
        case 0:
            *at = extra;
            // A negative offset must cross the margin and the whole box to clear the near edge, a
            // positive one the rest of the page. Just touching the edge still counts as visible.
            return offset < 0 ? -offset <= box + margin : offset <= page - margin;
        case 2:
            *at = area - box - extra;
            return offset < 0 ? -offset <= page - margin : offset <= box + margin;
        default:
            *at = area / 2 - box / 2;
            // With a page of 2480 and a box of 500, offsets up to 1490 either way remain visible.
            return std::abs(offset) <= box / 2 + page / 2;
    }
}

// Positions 0 to 2 run left to right along the top and 4 to 6 along the bottom; 3 and any other
// value mean the centre on both axes.
int HorizontalSide(int basePosition) {
    return basePosition == 0 || basePosition == 4 ? 0 : basePosition == 2 || basePosition == 6 ? 2 : 1;
}

int VerticalSide(int basePosition) {
    return basePosition >= 0 && basePosition <= 2 ? 0 : basePosition >= 4 && basePosition <= 6 ? 2 : 1;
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
    // With flags 0 the drawing still takes place, but with the colours, mapping and origins
    // already set on the DC.
    if (flags != 0) {
        SetTextColor(dc, w.color);
        // The text reference point computed below is the bottom left corner of the text, so it
        // depends on this alignment.
        SetTextAlign(dc, TA_BOTTOM | TA_LEFT);
        SetBkMode(dc, TRANSPARENT);
        // Frame lines are ANDed with what is on the page, so they never lighten it.
        SetROP2(dc, R2_MASKPEN);
        SetMapMode(dc, MM_TEXT);
        SetWindowOrgEx(dc, 0, 0, nullptr);
        SetViewportOrgEx(dc, 0, 0, nullptr);
    }
    int fontHeight = w.size * dpi / 72;
    // Tenths of a degree; multiples of 90 get one tenth more, so 0 becomes 1 and 90 becomes 901.
    // The box geometry keeps the whole degrees.
    int escapement = w.angle * 10 + (w.angle % 90 == 0 ? 1 : 0);
    // The font outlives RestoreDC at the end, which deselects it before it is deleted. If creation
    // fails, the DC's current font is measured and drawn.
    UniqueGdi<HFONT> font(CreateFontW(-fontHeight, 0, escapement, escapement, w.weight, w.italic, 0, 0,
                                      static_cast<DWORD>(w.charSet), OUT_TT_PRECIS, 0, 0, 0, w.face));
    if (font)
        SelectObject(dc, font.get());
    SIZE text = {};
    // The extent ignores the font's escapement, so cx and cy are those of the level text.
    GetTextExtentPoint32W(dc, w.text, len, &text);
    const int cx = text.cx, cy = text.cy;

    // A text of 500 x 100 gets a frame of 540 x 120: 20 units free at each end, 10 above and
    // below.
    int h1 = cy * 120 / 100, w1 = cx + 2 * (h1 - cy);
    int w2 = w1 + fontHeight / 8, h2 = h1 + fontHeight / 8;
    // The text's diagonal as diameter lets the circle enclose it at every angle. The squares are
    // taken in double to avoid integer overflow.
    int d = static_cast<int>(std::sqrt(static_cast<double>(cx) * cx + static_cast<double>(cy) * cy));

    Rotation r = RotationOf(w.angle);
    SIZE textBox = r.Box(cx, cy);
    const int W = textBox.cx, H = textBox.cy;
    // Where the text's own bottom left corner lands inside the turned box, one case per quadrant.
    // At 30 degrees a 500 x 100 text has it at (50, 336), on the box's lower edge.
    POINT ref = w.angle < -90 ? POINT{r.c * cx / 10000, 0}
                : w.angle < 0 ? POINT{0, r.c * cy / 10000}
                : w.angle <= 90 ? POINT{r.s * cy / 10000, H}
                                : POINT{W, r.s * cx / 10000};

    POINT off, page;
    PageGeometry(dc, &off, &page);
    // The larger of the requested margin and the unprintable edge wins, so the distance passed on
    // as mX - off.x is never negative.
    int mX = std::max(minOffsetX * dpi / 300, static_cast<int>(off.x));
    int mY = std::max(minOffsetY * dpi / 300, static_cast<int>(off.y));
    int aW = page.x - 2 * off.x, aH = page.y - 2 * off.y;
    int ox = w.xOffset * dpi / 72, oy = w.yOffset * dpi / 72;

    SIZE box = w.trim == 1 ? SIZE{d, d} : w.trim == 2 ? r.Box(w1, h1) : w.trim == 3 ? r.Box(w2, h2) : textBox;
    int x = 0, y = 0;
    bool visible = PlaceOnAxis(HorizontalSide(w.basePosition), box.cx, aW, page.x, mX, mX - off.x, ox, &x) &&
                   PlaceOnAxis(VerticalSide(w.basePosition), box.cy, aH, page.y, mY, mY - off.y, oy, &y);
    if (visible) {
        int X = x + ox, Y = y + oy;
        // GDI keeps its own copy of the region, so this one may be deleted at the end of the
        // block.
        UniqueGdi<HRGN> clip(CreateRectRgn(0, 0, page.x, page.y));
        SelectClipRgn(dc, clip.get());
        DriverEscape(dc, kEscapeWatermarkBegin);

        // Size 48 at resolution 600 gives 24, or 12 for each line of the double frame. Sizes below
        // 4 give 0, which GDI draws one pixel wide.
        int pen = (w.size / 4) * resolution / 300;
        UniqueGdi<HPEN> framePen(CreatePen(PS_SOLID, w.trim == 3 ? pen / 2 : pen, w.color));
        HGDIOBJ previousPen = SelectObject(dc, framePen.get());
        // Without the null brush the ellipse would be filled and cover the page inside it.
        HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        if (w.trim == 1) {
            Ellipse(dc, X, Y, X + d, Y + d);
        } else if (w.trim == 2) {
            DrawTurnedRectangle(dc, r, X, Y, w1, h1);
        } else if (w.trim == 3) {
            DrawTurnedRectangle(dc, r, X, Y, w2, h2);
            SIZE inner = r.Box(w1, h1);
            DrawTurnedRectangle(dc, r, X + (box.cx - inner.cx) / 2, Y + (box.cy - inner.cy) / 2, w1, h1);
        }
        // Centres the turned text's box in the frame's box, then moves to the text's reference
        // corner.
        ExtTextOutW(dc, X + box.cx / 2 - W / 2 + ref.x, Y + box.cy / 2 - H / 2 + ref.y, 0, nullptr, w.text,
                    static_cast<UINT>(len), nullptr);
        DriverEscape(dc, kEscapeWatermarkEnd);
        SelectObject(dc, previousBrush);
        // The pen is deleted at the end of this block, before RestoreDC runs, so it has to be
        // deselected here.
        SelectObject(dc, previousPen);
    }
    RestoreDC(dc, saved);
}

}  // namespace qelt
