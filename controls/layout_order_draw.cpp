/*
 * Paints single list entries with plain GDI calls, in the order background, content, focus
 * rectangle. Both public routines fill the item's rectangle first, take the content colour from
 * one shared rule and work only from their arguments, so nothing is kept between calls. A page
 * order is drawn as an open line through four corner points with a small head at its end, or as
 * one straight arrow for two pages.
 */
#include "controls/layout_order_draw.h"

#include <iterator>

#include "platform/unique.h"

namespace qelt {
namespace {

COLORREF PenColour(const ItemLook& look) {
    // Selection is tested before the disabled flag, so an entry that is both stays readable on the
    // highlight background.
    if (look.selected)
        return GetSysColor(COLOR_HIGHLIGHTTEXT);
    return GetSysColor(look.disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
}

void FillBackground(HDC dc, const RECT& r, const ItemLook& look) {
    FillRect(dc, &r, GetSysColorBrush(look.selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
}

// The points are joined by an open line, so a closed head has to repeat its first point at the
// end.
void Polyline(HDC dc, std::initializer_list<POINT> points) {
    ::Polyline(dc, points.begin(), static_cast<int>(points.size()));
}

}  // namespace

void DrawPageOrderItem(HDC dc, const RECT& r, int code, bool twoPages, bool landscapeList, const ItemLook& look) {
    FillBackground(dc, r, look);
    UniqueGdi<HPEN> pen(CreatePen(PS_SOLID, 1, PenColour(look)));
    HGDIOBJ old = SelectObject(dc, pen.get());
    const int l = r.left, t = r.top, rr = r.right, b = r.bottom;
    // A quarter of the height stays free above and below. For t = 0 and b = 16, q is 4, the upper
    // row is at 4 and the lower one, y3, at 10.
    const int q = (b - t) / 4;
    const int y = t + q, Y = b - q, y3 = Y - 2, y4 = Y - 4;
    const int xL = l + 8, xR = rr - 8;
    if (twoPages && !landscapeList) {
        const int ym = (y + y3) / 2;
        Polyline(dc, {{xL, ym}, {xR, ym}});
        if (code == 4 || code == 8)
            Polyline(dc, {{xL, ym}, {l + 10, ym - 2}, {l + 10, ym + 2}, {xL, ym}});
        else
            Polyline(dc, {{xR, ym}, {rr - 10, ym - 2}, {rr - 10, ym + 2}, {xR, ym}});
    } else if (twoPages) {
        const int xm = (l + rr) / 2;
        Polyline(dc, {{xm, y}, {xm, y3}});
        Polyline(dc, {{xm - 2, y4}, {xm + 2, y4}, {xm, y3}});
    } else {
        switch (code) {
            case 2:
                Polyline(dc, {{xL, y}, {xL, y3}, {xR, y}, {xR, y3}});
                Polyline(dc, {{rr - 10, y4}, {rr - 6, y4}, {xR, y3}});
                break;
            case 4:
                Polyline(dc, {{xR, y}, {xL, y}, {xR, y3}, {xL, y3}});
                Polyline(dc, {{l + 10, y4}, {l + 10, Y}, {xL, y3}});
                break;
            case 8:
                Polyline(dc, {{xR, y}, {xR, y3}, {xL, y}, {xL, y3}});
                Polyline(dc, {{l + 6, y4}, {l + 10, y4}, {xL, y3}});
                break;
            default:
                Polyline(dc, {{xL, y}, {xR, y}, {xL, y3}, {xR, y3}});
                Polyline(dc, {{rr - 10, y4}, {rr - 10, Y}, {xR, y3}});
                break;
        }
    }
    // The pen has to leave the DC before its owner deletes it at the end of the function.
    SelectObject(dc, old);
    if (look.focused)
        DrawFocusRect(dc, &r);
}

void DrawPageBorderItem(HDC dc, const RECT& r, int style, const wchar_t* text, const ItemLook& look) {
    FillBackground(dc, r, look);
    if (style <= 0) {
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, GetSysColor(look.selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        SetTextColor(dc, PenColour(look));
        if (text)
            TextOutW(dc, r.left + 4, r.top + 2, text, lstrlenW(text));
    } else {
        constexpr int kStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
        // Style 1 is entry 0, and a style above 5 starts again from solid, so 6 gives entry 0.
        const int penStyle = kStyles[(style - 1) % std::size(kStyles)];
        UniqueGdi<HPEN> pen(CreatePen(penStyle, 1, PenColour(look)));
        HGDIOBJ old = SelectObject(dc, pen.get());
        // With a transparent background the gaps of dashed pens show the fill, highlight included.
        SetBkMode(dc, TRANSPARENT);
        const int mid = (r.top + r.bottom) / 2;
        MoveToEx(dc, r.left + 4, mid, nullptr);
        LineTo(dc, r.right - 4, mid);
        SelectObject(dc, old);
    }
    if (look.focused)
        DrawFocusRect(dc, &r);
}

}  // namespace qelt
