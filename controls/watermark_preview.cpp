/*
 * Keeps one state record per window and paints a scaled page with the watermark from it.
 * WatermarkProc hands each message to StoreWatermarkPreviewValue first, which copies the value
 * into the state; painting goes through DrawWatermarkPreview, which fixes the scale and draws the
 * page, and DrawOnPage, which measures and places the figure. Lengths are stored in points and
 * converted at each paint, so the values may arrive in any order. The palette made for the text
 * colour lives in the state until the colour changes or the window goes.
 */
#include "controls/watermark_preview.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <memory>
#include <new>

#include "controls/control_state.h"
#include "controls/sunken_frame.h"
#include "controls/watermark_figure.h"
#include "platform/unique.h"

namespace qelt {
namespace {

// The cast to a signed 16-bit value keeps negative offsets: a low word of 0xFFF6 becomes -10.
int16_t Low(LPARAM lParam) {
    return static_cast<int16_t>(LOWORD(lParam));
}

int16_t High(LPARAM lParam) {
    return static_cast<int16_t>(HIWORD(lParam));
}

void DropPalette(WatermarkPreviewState* s) {
    if (s->palette)
        DeleteObject(s->palette);
    s->palette = nullptr;
}

// On a palette device whose nearest colour is not the text colour, a copy of the system palette
// with the text colour in its middle entry; the text is then drawn with that entry's index.
COLORREF TextColour(HDC dc, WatermarkPreviewState* s) {
    const COLORREF colour = s->color & 0xFFFFFF;
    if (!(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE))
        return colour;
    // The limit of 256 matches the entry array below and keeps count / 2 inside it.
    const int count = std::clamp(GetDeviceCaps(dc, SIZEPALETTE), 2, 256);
    if (!s->palette && GetNearestColor(dc, colour) != colour) {
        struct {
            WORD version;
            WORD entries;
            PALETTEENTRY e[256];
        } pal = {0x300, static_cast<WORD>(count), {}};
        GetSystemPaletteEntries(dc, 0, count, pal.e);
        pal.e[count / 2] = {GetRValue(colour), GetGValue(colour), GetBValue(colour), PC_RESERVED};
        s->palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(&pal));
    }
    return s->palette ? PALETTEINDEX(count / 2) : colour;
}

// The scale, in points per 100 pixels, that fits the longer page side into the client's short
// side less 8 pixels each way; 0 when the page or the room is not there.
int PointsPer100Pixels(const WatermarkPreviewState& s, int right, int bottom) {
    const int room = std::min(right, bottom) - 16;
    if (s.pageWidth <= 0 || s.pageHeight <= 0 || room <= 0)
        return 0;
    // A page of 595 x 842 points with 199 pixels of room gives 84200 / 199 = 423, hence 140 x 199
    // pixels. The result is at least 1, because 0 means no page and callers divide by the scale.
    return std::max(1, std::max<int>(s.pageWidth, s.pageHeight) * 100 / room);
}

// The watermark on the page at (x0, y0), Wp x Hp pixels, a points per 100 pixels.
void DrawOnPage(HDC dc, WatermarkPreviewState* s, int a, int x0, int y0, int Wp, int Hp) {
    // Rounds size * 100 / a to the nearest pixel: 50 points at a scale of 423 are 11.8 pixels, so
    // 12. The minimum of 1 matters because a zero lfHeight would make GDI choose a default height.
    const int fontHeight = std::max(1, (a + s->size * 200) / (2 * a));
    LOGFONTW lf = s->font;
    lf.lfHeight = -fontHeight;
    lf.lfWidth = 0;
    // GDI counts these angles in tenths of a degree, and in its compatible graphics mode both must
    // be equal.
    lf.lfEscapement = lf.lfOrientation = (s->angle % 360) * 10;
    WatermarkFace(dc, s->font.lfFaceName, lf.lfFaceName);
    UniqueGdi<HFONT> font(CreateFontIndirectW(&lf));
    Selected chosenFont(dc, font.get());
    if (s->palette) {
        SelectPalette(dc, s->palette, FALSE);
        RealizePalette(dc);
    }
    const COLORREF colour = TextColour(dc, s);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    SetTextAlign(dc, TA_BOTTOM | TA_LEFT);
    const int length = static_cast<int>(wcsnlen(s->text, std::size(s->text)));
    SIZE text = {};
    GetTextExtentPoint32W(dc, s->text, length, &text);

    // The larger of unprintable margin and least distance is kept free on both sides. At a scale
    // of 423, a margin of 18 points is 4 pixels and a least distance of 36 is 8, so mx is 8 and a
    // page 140 wide leaves an area of 124. The offsets shift this area without shrinking it, so
    // they move a centred watermark too.
    const int mx = std::max(s->marginX * 100 / a, s->minOffsetX * 100 / a);
    const int my = std::max(s->marginY * 100 / a, s->minOffsetY * 100 / a);
    const int areaX = x0 + mx + s->xOffset * 100 / a, areaY = y0 + my + s->yOffset * 100 / a;
    const int Wa = Wp - 2 * mx, Ha = Hp - 2 * my;
    const WatermarkFigure f = MeasureWatermarkFigure(s->angle, text, s->trim, s->size, fontHeight, FrameSpacing::Preview);
    const POINT origin = {areaX + PlaceOnSide(HorizontalSide(s->basePosition), f.box.cx, Wa, 0),
                          areaY + PlaceOnSide(VerticalSide(s->basePosition), f.box.cy, Ha, 0)};
    const int cutX = s->marginX * 100 / a, cutY = s->marginY * 100 / a;
    // Cut by the unprintable margins alone, not by the least distances: text pushed outwards by
    // its offset stays visible up to the edge of the printable area.
    const RECT printable = {x0 + cutX, y0 + cutY, x0 + Wp - cutX, y0 + Hp - cutY};
    const FigurePens pens = s->size > 221 ? FigurePens{3, 2, 2} : FigurePens{2, 1, 2};
    // Empty text draws no circle or frame either, while size 0 suppresses only the text.
    DrawWatermarkFigure(dc, f, origin, colour, pens, s->text, length, &printable, length > 0, s->size != 0);
}

}  // namespace

bool StoreWatermarkPreviewValue(WatermarkPreviewState* s, UINT msg, LPARAM lParam) {
    switch (msg) {
        case WPM_SETPAGESIZE:
            s->pageWidth = Low(lParam), s->pageHeight = High(lParam);
            return true;
        case WPM_SETOFFSET:
            s->xOffset = Low(lParam), s->yOffset = High(lParam);
            return true;
        case WPM_SETFONT:
            // A null pointer leaves the previous font in place, yet the message still counts as
            // handled.
            if (lParam)
                s->font = *reinterpret_cast<const LOGFONTW*>(lParam);
            return true;
        case WPM_SETANGLE:
            s->angle = static_cast<uint16_t>(LOWORD(lParam) % 360);
            return true;
        case WPM_SETSIZE:
            s->size = LOWORD(lParam);
            return true;
        case WPM_SETCOLOR:
            // The palette holds the old colour in its middle entry, so it must go before a
            // different colour is stored; the next paint makes a new one if needed.
            if (s->color != static_cast<uint32_t>(lParam))
                DropPalette(s);
            s->color = static_cast<uint32_t>(lParam);
            return true;
        case WPM_SETTEXT: {
            const auto* text = reinterpret_cast<const wchar_t*>(lParam);
            // Clearing first means that null and "!" both leave an empty text. Longer texts are
            // cut to 63 characters and the terminator.
            std::wmemset(s->text, 0, std::size(s->text));
            if (text && _wcsicmp(text, L"!") != 0)
                wcsncpy_s(s->text, text, _TRUNCATE);
            return true;
        }
        case WPM_SETBASEPOS:
            s->basePosition = Low(lParam);
            return true;
        case WPM_SETMARGINS:
            s->marginX = Low(lParam), s->marginY = High(lParam);
            return true;
        case WPM_SETMINOFFSET:
            s->minOffsetX = Low(lParam), s->minOffsetY = High(lParam);
            return true;
        case WPM_SETTRIM:
            s->trim = Low(lParam);
            return true;
        default:
            return false;
    }
}

// Everything is drawn into a memory bitmap of the client's size and copied in one transfer, so
// that nothing flickers while a slider sends a value with a repaint at each step.
void DrawWatermarkPreview(HDC target, const RECT& client, WatermarkPreviewState* s) {
    const int width = client.right - client.left, height = client.bottom - client.top;
    if (width <= 0 || height <= 0)
        return;
    UniqueDc memory(CreateCompatibleDC(target));
    // Made compatible with target, because a new memory DC holds a monochrome bitmap and would
    // yield another one.
    UniqueGdi<HBITMAP> bitmap(CreateCompatibleBitmap(target, width, height));
    if (!memory || !bitmap)
        return;
    HDC dc = memory.get();
    Selected chosenBitmap(dc, bitmap.get());
    const int r = width - 1, b = height - 1;
    const RECT all = {0, 0, width, height};
    const int a = PointsPer100Pixels(*s, r, b);
    FillRect(dc, &all, a ? GetSysColorBrush(COLOR_BTNFACE) : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (a) {
        const int Wp = s->pageWidth * 100 / a, Hp = s->pageHeight * 100 / a;
        const int x0 = (r - Wp) / 2, y0 = (b - Hp) / 2;
        {
            Selected black(dc, GetStockObject(BLACK_PEN));
            Selected hollow(dc, GetStockObject(NULL_BRUSH));
            // Rectangle excludes its right and bottom coordinates, so this outline lies just
            // outside the page. The lines after it add a second dark edge at the right and bottom,
            // like a shadow.
            Rectangle(dc, x0 - 1, y0 - 1, x0 + Wp + 1, y0 + Hp + 1);
            MoveToEx(dc, x0 + Wp + 1, y0, nullptr);
            LineTo(dc, x0 + Wp + 1, y0 + Hp + 1);
            LineTo(dc, x0, y0 + Hp + 1);
        }
        const RECT page = {x0, y0, x0 + Wp, y0 + Hp};
        FillRect(dc, &page, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SavedDc saved(dc);
        // DrawWatermarkFigure applies its clip rectangle to the text only; this region keeps the
        // circle and frames on the page.
        IntersectClipRect(dc, x0, y0, x0 + Wp, y0 + Hp);
        DrawOnPage(dc, s, a, x0, y0, Wp, Hp);
    }
    DrawSunkenFrame(dc, r, b);
    BitBlt(target, client.left, client.top, width, height, dc, 0, 0, SRCCOPY);
}

}  // namespace qelt

using qelt::WatermarkPreviewState;

// The state lives from WM_NCCREATE to WM_NCDESTROY in the first slot of the window extra data;
// without memory for it the window is not created. Messages reaching a window without state are
// ignored.
extern "C" LRESULT CALLBACK WatermarkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = reinterpret_cast<WatermarkPreviewState*>(GetWindowLongPtrW(hwnd, 0));
    switch (message) {
        case WM_NCCREATE: {
            auto* fresh = new (std::nothrow) WatermarkPreviewState{};
            if (!fresh)
                return FALSE;
            SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(fresh));
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
        case WM_NCDESTROY: {
            // Takes ownership so that the state is freed on return. The palette needs its own
            // call, as the state has no destructor that deletes it.
            std::unique_ptr<WatermarkPreviewState> owned(s);
            SetWindowLongPtrW(hwnd, 0, 0);
            if (owned)
                qelt::DropPalette(owned.get());
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
        default:
            break;
    }
    if (!s)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (qelt::StoreWatermarkPreviewValue(s, message, lParam)) {
        // With wParam zero a caller can send several values and repaint once, with the last.
        if (wParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    LRESULT result = 0;
    auto paint = [&](HDC dc) {
        RECT client;
        GetClientRect(hwnd, &client);
        qelt::DrawWatermarkPreview(dc, client, s);
    };
    if (qelt::AnswerPaintMessage(hwnd, message, wParam, paint, &result))
        return result;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
