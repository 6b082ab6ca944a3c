/*
 * Draws a picture with optional text in a child window that can also act as a push button or stay
 * latched down. MemBmpWndProc creates a BitmapState at WM_NCCREATE, fetches it for later messages
 * and destroys it at WM_NCDESTROY. Layout turns style, client size, text and screen DPI into the
 * rectangles that painting and hit testing read, so a change to one of these has to run Layout
 * before the repaint. Painting goes from face to picture to text in an off-screen DC. A click is
 * reported to the parent as WM_COMMAND.
 */
#include "controls/bitmap_control.h"

#include <uxtheme.h>
#include <vsstyle.h>

#include <algorithm>
#include <memory>
#include <new>

#include "controls/control_state.h"
#include "controls/dib_picture.h"
#include "platform/module_state.h"

namespace qelt {
namespace {

// State of one control, tied to its window. The flags describe the mouse, focus and latch; the
// rectangles are results of the last Layout and are stale until it runs again.
struct BitmapState {
    DibPicture picture;
    HMODULE module = nullptr;
    int pictureId = 0;
    // Copy of the window style, refreshed by WM_STYLECHANGED; drawing and layout read this copy
    // and not the window.
    DWORD style = 0;
    bool latched = false;
    bool disabled = false;
    bool focused = false;
    bool tracking = false;  // mouse-leave requested
    bool hot = false;
    bool pressed = false;
    bool inside = false;  // pointer inside the picture while pressed
    // Visible part of the picture in client pixels. It is also the area that accepts mouse clicks.
    RECT pictureRect = {};
    // Stays empty when the style places no text, and DrawTextAndFocus then draws none.
    RECT textRect = {};
    POINT cutOff = {};  // part of the picture cut off at the top-left, in the picture's pixels
    int dpi = 96;       // the pictures are drawn for 96 DPI and scaled to the screen's
    // Read when a picture is loaded, so a new value shows only after the next kBmpSetPicture.
    ColourAdjustment adjustment = {};
    // Null when themes are not available; DrawFace then draws the classic button edge.
    HTHEME theme = nullptr;
};

BitmapState* StateOf(HWND hwnd) {
    return ControlStateOf<BitmapState>(hwnd);
}

int Clamp(int v, int lo, int hi) {
    return std::min(std::max(v, lo), hi);
}

// Bits 9 and 10 of the style give a margin of 0 to 3 pixels on each side.
int Margin(DWORD style) {
    return (style >> 9) & 3;
}

// Places a span of `size` in [lo, hi) by a placement code 0 fill, 1 start, 2 centre, 3 end.
void Place(int code, int lo, int hi, int size, LONG* a, LONG* b) {
    // Code 0 ignores the size and takes the full span. With lo 10, hi 110 and size 40, code 1
    // gives 10 to 50, code 2 gives 40 to 80 and code 3 gives 70 to 110. A size larger than the
    // span runs over the edge, before lo for codes 2 and 3, and Layout turns that overhang into
    // cutOff.
    switch (code) {
    case 0: *a = lo; *b = hi; break;
    case 1: *a = lo; *b = lo + size; break;
    case 2: *a = lo + (hi - lo - size) / 2; *b = *a + size; break;
    default: *a = hi - size; *b = hi; break;
    }
}

// Measures at most 64 characters, in the parent's font. DrawTextAndFocus uses the same limit and
// font, and the two must stay alike or the text no longer fits the rectangle reserved for it.
SIZE TextSize(HWND hwnd) {
    wchar_t text[65] = {};
    const int chars = GetWindowTextW(hwnd, text, ARRAYSIZE(text));
    SIZE size = {};
    if (chars <= 0)
        return size;
    HDC dc = GetDC(hwnd);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(GetParent(hwnd), WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    GetTextExtentPoint32W(dc, text, chars, &size);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return size;
}

int ScreenDpi(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
    if (dc)
        ReleaseDC(hwnd, dc);
    // The result is used as a divisor when sizes are scaled back, so a failed query yields 96 and
    // never 0.
    return dpi > 0 ? dpi : 96;
}

// A placed (not filling) picture keeps its size in 96-DPI pixels: it grows with the screen's DPI
// as the dialog units around it do.
void Layout(HWND hwnd, BitmapState* s) {
    RECT client;
    GetClientRect(hwnd, &client);
    const int m = Margin(s->style);
    s->dpi = ScreenDpi(hwnd);
    // A picture 32 pixels wide becomes 48 at 144 DPI. Without a picture a 2 by 2 spot stands in,
    // so that text still has something to be placed against.
    const int w = s->picture ? MulDiv(s->picture.width, s->dpi, 96) : 2;
    const int h = s->picture ? MulDiv(s->picture.height, s->dpi, 96) : 2;
    RECT r = {};
    const int textV = (s->style & kBmpTextVerticalMask) >> 4;
    const int textH = (s->style & kBmpTextHorizontalMask) >> 6;
    const SIZE text = (textV || textH) ? TextSize(hwnd) : SIZE{};
    RECT area = {client.left + m, client.top + m, client.right - m, client.bottom - m};
    // Text above or below the picture takes its height from the side it is on.
    if (textV == 1 && (s->style & kBmpVerticalMask) == 1)
        area.top += text.cy + 1;
    if (textV == 3 && (s->style & kBmpVerticalMask) == 3)
        area.bottom -= text.cy + 1;
    Place(s->style & kBmpVerticalMask, area.top, area.bottom, h, &r.top, &r.bottom);
    Place((s->style & kBmpHorizontalMask) >> 2, area.left, area.right, w, &r.left, &r.right);
    // Taken from r before it is clipped to the area, since the overhang is lost afterwards. The
    // value is scaled back to the picture's own pixels: 12 screen pixels beyond the left edge at
    // 144 DPI are 8 picture pixels.
    s->cutOff = {MulDiv(std::max<LONG>(0, area.left - r.left), 96, s->dpi),
                 MulDiv(std::max<LONG>(0, area.top - r.top), 96, s->dpi)};
    IntersectRect(&s->pictureRect, &r, &area);
    RECT t = {};
    // Text is placed against the unclipped picture rectangle r, with one pixel between them when
    // it stands above or below. If only one of the two text directions is set, the other one is
    // centred on the picture.
    if (textV || textH) {
        if (textV == 1) {
            t.bottom = r.top - 1;
            t.top = t.bottom - text.cy;
        } else if (textV == 3) {
            t.top = r.bottom + 1;
            t.bottom = t.top + text.cy;
        } else {
            t.top = r.top + (r.bottom - r.top - text.cy) / 2;
            t.bottom = t.top + text.cy;
        }
        if (textH == 1) {
            t.left = r.left;
        } else if (textH == 3) {
            t.left = r.right - text.cx;
        } else {
            t.left = r.left + (r.right - r.left - text.cx) / 2;
        }
        t.right = t.left + text.cx;
    }
    s->textRect = t;
}

void SetPicture(HWND hwnd, BitmapState* s, HMODULE module, int id) {
    // The adjustment is passed on only for controls with the adjusted-palette style; others load
    // the picture's colours unchanged. Layout follows because a new picture can have another size.
    s->picture = LoadDibPicture(module, id, (s->style & kBmpAdjustedPalette) ? &s->adjustment : nullptr);
    s->module = module;
    s->pictureId = id;
    Layout(hwnd, s);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Closes the handle it holds before opening another, so it can run again on each WM_THEMECHANGED.
void OpenTheme(HWND hwnd, BitmapState* s) {
    const ThemeBinding& t = Themes();
    if (s->theme && t.CloseThemeData)
        t.CloseThemeData(s->theme);
    s->theme = t.themesAvailable ? t.OpenThemeData(hwnd, L"Button") : nullptr;
}

void FillBackground(HWND hwnd, HDC dc, const RECT& client) {
    HWND parent = GetParent(hwnd);
    // The parent is asked for its static-control brush so that the control blends into the dialog.
    // The brush is not deleted here; the button face colour serves when there is no parent or no
    // brush.
    auto brush = parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORSTATIC,
                                                                reinterpret_cast<WPARAM>(dc),
                                                                reinterpret_cast<LPARAM>(hwnd)))
                        : nullptr;
    FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
}

void DrawFace(HWND hwnd, HDC dc, const RECT& client, const BitmapState* s) {
    // A pressed button looks raised again while the pointer is dragged off the picture; a latched
    // one stays down regardless.
    const bool down = (s->pressed && s->inside) || s->latched;
    const ThemeBinding& t = Themes();
    if (s->theme && (s->style & kBmpButtonFace)) {
        const int state = s->disabled ? PBS_DISABLED : down ? PBS_PRESSED : s->hot ? PBS_HOT : PBS_NORMAL;
        // The background goes first because themed button art can leave its corners transparent.
        FillBackground(hwnd, dc, client);
        t.DrawThemeBackground(s->theme, dc, BP_PUSHBUTTON, state, &client, nullptr);
        return;
    }
    FillBackground(hwnd, dc, client);
    if (!(s->style & kBmpButtonFace))
        return;
    UniqueBrush checker = CheckerBrush();
    // Set after FillBackground, since the parent may change the DC's colours while answering
    // WM_CTLCOLORSTATIC. Both colours are the button face unless the control is latched, so the
    // pattern stands out only then.
    SetTextColor(dc, GetSysColor(COLOR_BTNFACE));
    SetBkColor(dc, GetSysColor(s->latched ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
    FillRect(dc, &client, checker.get());
    RECT edge = client;
    DrawEdge(dc, &edge, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

void DrawPicture(HDC dc, const BitmapState* s) {
    if (!s->picture)
        return;
    RECT dst = s->pictureRect;
    const int sw = dst.right - dst.left, sh = dst.bottom - dst.top;
    // The picture moves one pixel down and right together with the sunken face; its size was taken
    // before and stays the same.
    if ((s->pressed && s->inside) || s->latched)
        OffsetRect(&dst, 1, 1);
    if (s->picture.palette) {
        SelectPalette(dc, s->picture.palette.get(), TRUE);
        RealizePalette(dc);
    }
    // If either direction fills, the whole picture is the source. Otherwise only the visible part
    // is read, converted back to picture pixels: 48 screen pixels at 144 DPI take 32 from the
    // picture.
    const bool stretched = (s->style & kBmpVerticalMask) == 0 || (s->style & kBmpHorizontalMask) == 0;
    const int srcW = stretched ? s->picture.width : MulDiv(sw, 96, s->dpi);
    const int srcH = stretched ? s->picture.height : MulDiv(sh, 96, s->dpi);
    if (!s->disabled) {
        DrawTransparent(dc, s->picture, dst, s->cutOff.x, s->cutOff.y, srcW, srcH);
        return;
    }
    // Embossed: the highlight colour one pixel down-right, then the shadow colour, through the mask.
    UniqueBitmap mask = MakeMask(s->picture);
    UniqueMemoryDc maskDc(CreateCompatibleDC(dc));
    HGDIOBJ oldMask = SelectObject(maskDc.get(), mask.get());
    // A monochrome source is drawn with the text colour for 0 bits and the background colour for 1
    // bits. Black and white keep the mask's values intact for the raster operation, which lays the
    // brush where the mask is 0 and leaves the target where it is 1.
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    // The highlight has to come first, so that the shadow pass covers it where they overlap and
    // only a light rim remains.
    for (int pass = 0; pass < 2; ++pass) {
        HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(pass == 0 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
        const int shift = pass == 0 ? 1 : 0;
        StretchBlt(dc, dst.left + shift, dst.top + shift, sw, sh, maskDc.get(), s->cutOff.x, s->cutOff.y, srcW, srcH,
                   0x00B8074A);  // pattern where the mask is 0
        SelectObject(dc, oldBrush);
    }
    SelectObject(maskDc.get(), oldMask);
}

void DrawTextAndFocus(HWND hwnd, HDC dc, const RECT& client, const BitmapState* s) {
    if (s->focused && (s->style & kBmpPushButton)) {
        RECT focus = client;
        InflateRect(&focus, -2, -2);
        DrawFocusRect(dc, &focus);
    }
    wchar_t text[65] = {};
    const int chars = GetWindowTextW(hwnd, text, ARRAYSIZE(text));
    if (chars <= 0 || IsRectEmpty(&s->textRect))
        return;
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(GetParent(hwnd), WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(s->disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    RECT t = s->textRect;
    // DT_NOPREFIX keeps an ampersand as a plain character, which is also how TextSize measured it.
    DrawTextW(dc, text, chars, &t, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    if (old)
        SelectObject(dc, old);
}

void Paint(HWND hwnd, HDC target, const BitmapState* s) {
    RECT client;
    GetClientRect(hwnd, &client);
    OffscreenPaint off(target, client.right, client.bottom);
    HDC dc = off.dc();
    DrawFace(hwnd, dc, client, s);
    DrawPicture(dc, s);
    DrawTextAndFocus(hwnd, dc, client, s);
}

bool Clickable(const BitmapState* s) {
    return (s->style & kBmpPushButton) && !s->disabled;
}

void Click(HWND hwnd) {
    // The notification code in the high word is 0 for ordinary control ids, as for a button click.
    // The last argument is 2, where a standard control passes its window handle, so the parent
    // must not use it as one.
    SendMessageW(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), 2);
}

bool InPicture(const BitmapState* s, LPARAM lParam) {
    // Captured mouse messages can carry positions left of or above the window. The cast to short
    // keeps -5 from being read as 65531.
    POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return PtInRect(&s->pictureRect, p) != FALSE;
}

void OnMouseMove(HWND hwnd, BitmapState* s, LPARAM lParam) {
    if (s->disabled)
        return;
    const ThemeBinding& t = Themes();
    // A leave request is used up by one WM_MOUSELEAVE, which clears the flag, so it is made again
    // at the next move.
    if (!s->tracking && t.TrackMouseEvent) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hwnd, 0};
        s->tracking = t.TrackMouseEvent(&track) != FALSE;
    }
    const bool inside = InPicture(s, lParam);
    // Repaints only when the pointer enters the control or crosses the picture's edge during a
    // press, not on every move.
    if (!s->hot || (s->pressed && inside != s->inside)) {
        s->hot = true;
        s->inside = inside;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

LRESULT OnPrivate(HWND hwnd, BitmapState* s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kBmpSetPicture:
        SetPicture(hwnd, s, reinterpret_cast<HMODULE>(wParam), LOWORD(lParam));
        return 1;
    case kBmpSetLatched:
        s->latched = wParam != 0;
        // A non-zero lParam asks for a repaint; a caller that changes several things can pass 0
        // until the last one.
        if (lParam)
            InvalidateRect(hwnd, nullptr, FALSE);
        return 1;
    case kBmpGetLatched:
        return s->latched;
    case kBmpQuery:
        return 1;
    case kBmpSetDisabled:
        s->disabled = wParam != 0;
        if (s->disabled && s->pressed) {
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED straight back to this
            // window; its handler then finds no press to cancel.
            s->pressed = false;
            ReleaseCapture();
        }
        if (lParam)
            InvalidateRect(hwnd, nullptr, FALSE);
        return 1;
    case kBmpSetAdjustment:
        // The values are copied, so the caller's structure need not outlive the message. A null
        // pointer leaves the former adjustment in place.
        if (lParam) {
            const auto* a = reinterpret_cast<const ColourAdjustment*>(lParam);
            s->adjustment = *a;
        }
        return 1;
    default:
        return 0;
    }
}

}  // namespace

// Shifts the saturation at unchanged hue and maximum channel, then applies contrast and brightness
// to each channel on its own. It works in integers throughout, and zero settings return the colour
// unchanged with its reserved byte set to 0.
RGBQUAD AdjustColour(RGBQUAD colour, const ColourAdjustment& a) {
    int c[3] = {colour.rgbRed, colour.rgbGreen, colour.rgbBlue};
    if (a.saturation) {
        const int maxV = std::max({c[0], c[1], c[2]}), minV = std::min({c[0], c[1], c[2]});
        int hue = 0;
        int sat = maxV ? (maxV - minV) * 100 / maxV : 0;
        if (maxV != minV) {
            const int d = maxV - minV;
            if (maxV == c[0])
                hue = 60 * (c[1] - c[2]) / d;
            else if (maxV == c[1])
                hue = 120 + 60 * (c[2] - c[0]) / d;
            else
                hue = 240 + 60 * (c[0] - c[1]) / d;
            // The red case gives a negative hue when blue exceeds green; adding 360 keeps the
            // sector index within 0 to 5.
            hue = (hue + 360) % 360;
        }
        // For red 200, green 100, blue 50 the hue is 20 and the saturation 75. An adjustment of
        // -25 makes it 50, so lo is 100 and up is 133, and the result is 200, 133, 100.
        sat = Clamp(sat + a.saturation, 0, 100);
        const int v = maxV;
        const int lo = v * (100 - sat) / 100;
        const int sector = hue / 60, f = hue % 60;
        const int down = v - (v - lo) * f / 60, up = lo + (v - lo) * f / 60;
        const int rgb[6][3] = {{v, up, lo}, {down, v, lo}, {lo, v, up}, {lo, down, v}, {up, lo, v}, {v, lo, down}};
        for (int i = 0; i < 3; ++i)
            c[i] = rgb[sector][i];
    }
    for (int i = 0; i < 3; ++i) {
        const int k = Clamp(a.contrast[i], -128, 128);
        const int b = Clamp(a.brightness[i], -255, 255);
        int gain, offset;
        // Gain and offset are in hundredths, and contrast turns about the value 128. With k at -64
        // the gain is 50 and the offset 6400, so 200 becomes 164; with k at 64 they are 200 and
        // -12800, so 100 becomes 72. In both cases 128 stays 128.
        if (k < 0) {
            gain = (k + 128) * 100 / 128;
            offset = -100 * k;
        } else if (k == 128) {
            gain = 0;
            offset = 12800;
        } else {
            gain = 12800 / (128 - k);
            offset = -k * gain;
        }
        offset += 100 * b;
        c[i] = Clamp((gain * c[i] + offset) / 100, 0, 255);
    }
    return RGBQUAD{static_cast<BYTE>(c[2]), static_cast<BYTE>(c[1]), static_cast<BYTE>(c[0]), 0};
}

LRESULT CALLBACK MemBmpWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        return CreateControlState<BitmapState>(hwnd, wParam, lParam);
    BitmapState* s = StateOf(hwnd);
    // Messages that arrive before WM_NCCREATE find no state and get the default handling.
    if (!s)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // This range test relies on the private message numbers lying between these two constants.
    if (message >= kBmpSetPicture && message <= kBmpSetAdjustment)
        return OnPrivate(hwnd, s, message, wParam, lParam);
    if (LRESULT painted = 0; AnswerPaintMessage(hwnd, message, wParam, [&](HDC dc) { Paint(hwnd, dc, s); }, &painted))
        return painted;
    switch (message) {
    case WM_NCDESTROY:
        DestroyControlState<BitmapState>(hwnd);
        // The default procedure still has to see this message; the state pointer must not be used
        // from here on.
        break;
    case WM_CREATE:
        OpenTheme(hwnd, s);
        Layout(hwnd, s);
        return 0;
    case WM_SIZE:
    case WM_SETTEXT: {
        // The default procedure stores the new text first, because Layout reads it back from the
        // window.
        const LRESULT r = DefWindowProcW(hwnd, message, wParam, lParam);
        Layout(hwnd, s);
        InvalidateRect(hwnd, nullptr, FALSE);
        return r;
    }
    case WM_THEMECHANGED:
        OpenTheme(hwnd, s);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
        // Realizing its own palette while painting makes the system send this message; answering
        // that with a repaint would never end.
        if (message == WM_PALETTECHANGED && reinterpret_cast<HWND>(wParam) == hwnd)
            return 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        return s->picture.palette ? 1 : 0;
    case WM_GETDLGCODE:
        return (s->style & kBmpPushButton) ? DLGC_BUTTON : DLGC_STATIC;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click and has to count as a press too.
    case WM_LBUTTONDBLCLK:
        if (Clickable(s) && InPicture(s, lParam)) {
            s->pressed = s->inside = true;
            SetFocus(hwnd);
            SetCapture(hwnd);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(hwnd, s, lParam);
        return 0;
    case WM_LBUTTONUP:
        if (s->pressed) {
            s->pressed = false;
            ReleaseCapture();
            InvalidateRect(hwnd, nullptr, FALSE);
            // The click comes last, after press and capture are settled, because the parent's
            // handler runs inside it and may change this control. Releasing outside the picture
            // cancels the click.
            if (InPicture(s, lParam))
                Click(hwnd);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window ends the press without a click.
        if (s->pressed && reinterpret_cast<HWND>(lParam) != hwnd) {
            s->pressed = false;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_MOUSELEAVE:
        s->tracking = s->hot = false;
        s->inside = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && Clickable(s))
            Click(hwnd);
        return 0;
    case WM_SETFOCUS:
        s->focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        if (s->style & (kBmpRepaintOnKillFocus | kBmpPushButton))
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_STYLECHANGED:
        // The message is also sent for extended styles, which must not overwrite the cached style.
        if (wParam == static_cast<WPARAM>(GWL_STYLE)) {
            s->style = reinterpret_cast<const STYLESTRUCT*>(lParam)->styleNew;
            Layout(hwnd, s);
        }
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace qelt
