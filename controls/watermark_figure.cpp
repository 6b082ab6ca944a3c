/*
 * Works out the geometry of a turned watermark text and draws it through GDI.
 * MeasureWatermarkFigure turns the measured text with TurnOf and WatermarkTurn::Box, sizes the
 * circle or frames and chooses the box to be placed. PlaceOnSide gives the start of that box along
 * one axis, and DrawWatermarkFigure draws from the same numbers. The device context must already
 * hold the text colour, the bottom-left alignment and a font turned by the same angle, whose face
 * WatermarkFace picks beforehand.
 */
#include "controls/watermark_figure.h"

#include <cmath>
#include <cwchar>
#include <iterator>

#include "controls/sine_table.h"
#include "platform/unique.h"

namespace qelt {

// A turned rectangle spans c * w + s * h across and s * w + c * h down. A 100 x 20 text at 30
// degrees (s 5000, c 8660) gets a box of 96 x 67, as the division drops the fraction.
SIZE WatermarkTurn::Box(int w, int h) const {
    return {(c * w + s * h) / 10000, (s * w + c * h) / 10000};
}

WatermarkTurn TurnOf(int degrees) {
    int a = degrees % 360;
    if (a > 180)
        a -= 360;
    else if (a < -180)
        a += 360;
    // Folds the angle into 0..90 so that both table indexes stay in range: 120 and -120 give 60,
    // -30 gives 30. The signed angle is kept as well, because s and c no longer tell the quadrant.
    const int phi = a < -90 ? a + 180 : a < 0 ? -a : a <= 90 ? a : 180 - a;
    return {a, kSine[phi], kSine[90 - phi]};
}

// The frames grow from the text's height: by a fifth on the page, by a fifth and a few pixels in
// the preview, whose outer frame keeps a fixed spacing (wider from 222 points on).
WatermarkFigure MeasureWatermarkFigure(int degrees, SIZE text, int trim, int size, int fontHeight,
                                       FrameSpacing spacing) {
    WatermarkFigure f = {};
    f.turn = TurnOf(degrees);
    f.text = text;
    f.trim = trim;
    const int cx = text.cx, cy = text.cy, s = f.turn.s, c = f.turn.c;
    f.textBox = f.turn.Box(cx, cy);
    const int W = f.textBox.cx, H = f.textBox.cy;
    const int a = f.turn.angle;
    // The quadrant decides where the text's bottom-left corner lands in the box. For 0..90 it is
    // on the bottom edge, s * cy from the left: (10, 67) for 100 x 20 at 30 degrees.
    f.reference = a < -90 ? POINT{c * cx / 10000, 0}
                  : a < 0 ? POINT{0, c * cy / 10000}
                  : a <= 90 ? POINT{s * cy / 10000, H}
                            : POINT{W, s * cx / 10000};
    const int grown = cy * 120 / 100;
    if (spacing == FrameSpacing::Preview) {
        const bool large = size > 221;
        // For a text of 100 x 20, grown is 24, the inner frame 112 x 28 and the outer one 118 x
        // 34, or 120 x 36 when large.
        f.inner.cy = grown + 4;
        f.inner.cx = cx + 2 * (f.inner.cy - cy) - 4;
        f.outer = {f.inner.cx + (large ? 8 : 6), grown + (large ? 12 : 10)};
    } else {
        f.inner = {cx + 2 * (grown - cy), grown};
        f.outer = {f.inner.cx + fontHeight / 8, f.inner.cy + fontHeight / 8};
    }
    // The text's diagonal, so one circle encloses it at every angle. The squares are taken in
    // double to avoid int overflow.
    f.diameter = static_cast<int>(std::sqrt(static_cast<double>(cx) * cx + static_cast<double>(cy) * cy));
    f.box = trim == 1   ? SIZE{f.diameter, f.diameter}
            : trim == 2 ? f.turn.Box(f.inner.cx, f.inner.cy)
            : trim == 3 ? f.turn.Box(f.outer.cx, f.outer.cy)
                        : f.textBox;
    return f;
}

Side HorizontalSide(int basePosition) {
    return basePosition == 0 || basePosition == 4 ? Side::Near
           : basePosition == 2 || basePosition == 6 ? Side::Far
                                                    : Side::Centre;
}

Side VerticalSide(int basePosition) {
    return basePosition >= 0 && basePosition <= 2 ? Side::Near
           : basePosition >= 4 && basePosition <= 6 ? Side::Far
                                                    : Side::Centre;
}

int PlaceOnSide(Side side, int box, int area, int inset) {
    switch (side) {
        case Side::Near:
            return inset;
        case Side::Far:
            return area - box - inset;
        default:
            return area / 2 - box / 2;
    }
}

namespace {

// The closed outline of a w x h rectangle turned by the angle, inside its box at (x, y): angles
// 0..90 and below -90 run from the bottom edge's corner, the others from the top edge's.
void DrawTurnedRectangle(HDC dc, const WatermarkTurn& t, int x, int y, int w, int h) {
    const SIZE box = t.Box(w, h);
    const int sh = t.s * h / 10000, ch = t.c * h / 10000, cw = t.c * w / 10000, sw = t.s * w / 10000;
    POINT pts[5];
    if ((t.angle >= 0 && t.angle <= 90) || t.angle < -90) {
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
    // Polyline does not close a shape by itself, so the first corner is repeated. A 100 x 20 frame
    // at 30 degrees runs (10, 67), (96, 17), (86, 0), (0, 50) and back.
    pts[4] = pts[0];
    for (POINT& p : pts) {
        p.x += x;
        p.y += y;
    }
    Polyline(dc, pts, 5);
}

}  // namespace

void DrawWatermarkFigure(HDC dc, const WatermarkFigure& f, POINT origin, COLORREF colour, const FigurePens& pens,
                         const wchar_t* text, int length, const RECT* textClip, bool frames, bool drawText) {
    const int X = origin.x, Y = origin.y;
    if (frames && f.trim >= 1 && f.trim <= 3) {
        UniqueGdi<HPEN> pen(CreatePen(PS_SOLID, f.trim == 3 ? pens.doubleFrame : pens.frame, colour));
        Selected chosenPen(dc, pen.get());
        Selected hollow(dc, GetStockObject(NULL_BRUSH));
        if (f.trim == 1) {
            const int m = pens.circleMargin;
            Ellipse(dc, X - m, Y - m, X + f.diameter + m, Y + f.diameter + m);
        } else if (f.trim == 2) {
            DrawTurnedRectangle(dc, f.turn, X, Y, f.inner.cx, f.inner.cy);
        } else {
            DrawTurnedRectangle(dc, f.turn, X, Y, f.outer.cx, f.outer.cy);
            const SIZE inner = f.turn.Box(f.inner.cx, f.inner.cy);
            // f.box is the outer rectangle's turned box here, so half the difference centres the
            // inner one in it.
            DrawTurnedRectangle(dc, f.turn, X + (f.box.cx - inner.cx) / 2, Y + (f.box.cy - inner.cy) / 2, f.inner.cx,
                                f.inner.cy);
        }
    }
    if (!drawText)
        return;
    const int x = X + f.box.cx / 2 - f.textBox.cx / 2 + f.reference.x;
    const int y = Y + f.box.cy / 2 - f.textBox.cy / 2 + f.reference.y;
    ExtTextOutW(dc, x, y, textClip ? ETO_CLIPPED : 0, textClip, text, static_cast<UINT>(length), nullptr);
}

namespace {

struct FaceSearch {
    const wchar_t* wanted;  // null: any TrueType face
    wchar_t found[LF_FACESIZE];
};

int CALLBACK OnFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM param) {
    auto* search = reinterpret_cast<FaceSearch*>(param);
    // Returning 1 continues the enumeration and 0 ends it. Names beginning with @ are the variants
    // for vertical writing.
    if (!(type & TRUETYPE_FONTTYPE) || lf->lfFaceName[0] == L'@')
        return 1;
    if (search->wanted && _wcsicmp(lf->lfFaceName, search->wanted) != 0)
        return 1;
    wcsncpy_s(search->found, lf->lfFaceName, _TRUNCATE);
    return 0;
}

bool FindTrueTypeFace(HDC dc, const wchar_t* face, wchar_t (&out)[LF_FACESIZE]) {
    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    if (face)
        wcsncpy_s(lf.lfFaceName, face, _TRUNCATE);
    FaceSearch search = {face, {}};
    EnumFontFamiliesExW(dc, &lf, OnFace, reinterpret_cast<LPARAM>(&search), 0);
    // The name stays empty when OnFace accepted nothing, which is the only sign of failure used
    // here.
    if (!search.found[0])
        return false;
    wcsncpy_s(out, search.found, _TRUNCATE);
    return true;
}

}  // namespace

// Faces tried, in this order, for a watermark whose own face the machine lacks.
void WatermarkFace(HDC dc, const wchar_t* face, wchar_t (&out)[LF_FACESIZE]) {
    static const wchar_t* const kFallbacks[] = {L"Arial", L"Liberation Sans", L"DejaVu Sans", L"Tahoma"};
    if (face && face[0] && FindTrueTypeFace(dc, face, out))
        return;
    for (const wchar_t* fallback : kFallbacks)
        if (FindTrueTypeFace(dc, fallback, out))
            return;
    // Without a single TrueType face the requested name is passed on, and GDI's font mapper
    // chooses a substitute.
    if (!FindTrueTypeFace(dc, nullptr, out))
        wcsncpy_s(out, face ? face : L"", _TRUNCATE);
}

}  // namespace qelt
