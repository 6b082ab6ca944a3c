#include "controls/region_select.h"

#include <memory>
#include <new>
#include <vector>

#include "controls/control_state.h"
#include "controls/dib_picture.h"
#include "platform/module_state.h"

namespace qelt {
namespace {

struct RegionState {
    int selected = 0;  // 1-based, 0 none
    // The region where the left button went down, kept until release even when the mouse leaves
    // it.
    int pressed = 0;
    int hot = 0;
    bool pressedInside = false;
    bool focused = false;
    DWORD style = 0;
    COLORREF background = 0;
    DibPicture picture;
    HMODULE module = nullptr;
    HTHEME theme = nullptr;
    // Owned here, and in the order that gives each region its number.
    std::vector<UniqueRegion> regions;
};

RegionState* StateOf(HWND hwnd) {
    return ControlStateOf<RegionState>(hwnd);
}

int Count(const RegionState* s) {
    return static_cast<int>(s->regions.size());
}

// The picture's own size, or the client's when there is none.
SIZE PictureSize(HWND hwnd, const RegionState* s) {
    if (s->picture)
        return {s->picture.width, s->picture.height};
    RECT c;
    GetClientRect(hwnd, &c);
    return {c.right, c.bottom};
}

// The client rectangle the picture covers.
RECT PictureRect(HWND hwnd, const RegionState* s) {
    RECT c;
    GetClientRect(hwnd, &c);
    // With this style the picture keeps its own size from the top left corner; otherwise it is
    // stretched over the client area.
    if (s->style & kRgnOwnSize) {
        const SIZE size = PictureSize(hwnd, s);
        c.right = size.cx;
        c.bottom = size.cy;
    }
    return c;
}

// The region (1-based) under a client point, 0 for none.
int HitTest(HWND hwnd, const RegionState* s, LPARAM lParam) {
    const RECT r = PictureRect(hwnd, s);
    const SIZE size = PictureSize(hwnd, s);
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return 0;
    // The casts keep the sign: while the mouse is captured, points left of or above the window
    // arrive as negative values.
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    if (x < r.left || y < r.top || x >= r.right || y >= r.bottom)
        return 0;
    // With a picture 200 wide stretched over 400 client pixels, x = 100 gives px = 50. Where
    // regions overlap, the lowest number wins.
    const int px = (x - r.left) * size.cx / w, py = (y - r.top) * size.cy / h;
    for (int i = 0; i < Count(s); ++i)
        if (s->regions[i] && PtInRegion(s->regions[i].get(), px, py))
            return i + 1;
    return 0;
}

// Repaints and, if asked, tells the parent through WM_COMMAND, with the control id in wParam and
// the zero-based region in lParam: region 3 is reported as 2. The send is synchronous, so it comes
// after the new selection is stored.
void Select(HWND hwnd, RegionState* s, int region, bool notify) {
    s->selected = region;
    InvalidateRect(hwnd, nullptr, FALSE);
    if (notify && region > 0)
        SendMessageW(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), region - 1);
}

void FillBackground(HWND hwnd, HDC dc, const RECT& client, const RegionState* s) {
    const ThemeBinding& t = Themes();
    if (s->theme && t.themesAvailable) {
        // The tab body of the parent page behind the control.
        HWND parent = GetParent(hwnd);
        RECT pr;
        GetClientRect(parent, &pr);
        MapWindowPoints(parent, hwnd, reinterpret_cast<POINT*>(&pr), 2);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        t.DrawThemeBackground(s->theme, dc, 10 /* TABP_PANE */, 0, &pr, &client);
        return;
    }
    UniqueBrush brush(CreateSolidBrush(s->background ? s->background : GetSysColor(COLOR_BTNFACE)));
    FillRect(dc, &client, brush.get());
}

void Paint(HWND hwnd, HDC target, const RegionState* s) {
    RECT client;
    GetClientRect(hwnd, &client);
    OffscreenPaint off(target, client.right, client.bottom);
    HDC dc = off.dc();
    FillBackground(hwnd, dc, client, s);

    // The picture with its marks is composed at the picture's size, then placed.
    const SIZE size = PictureSize(hwnd, s);
    UniqueMemoryDc compose(CreateCompatibleDC(dc));
    UniqueBitmap composed(CreateCompatibleBitmap(dc, size.cx, size.cy));
    if (compose && composed) {
        HGDIOBJ old = SelectObject(compose.get(), composed.get());
        RECT all = {0, 0, size.cx, size.cy};
        // Magenta is the transparency key: whatever the picture leaves uncovered stays magenta and
        // is skipped by the TransparentBlt below, letting the background show.
        UniqueBrush magenta(CreateSolidBrush(RGB(255, 0, 255)));
        FillRect(compose.get(), &all, magenta.get());
        DrawTransparent(compose.get(), s->picture, all, 0, 0, size.cx, size.cy);
        if (s->selected > 0 && s->selected <= Count(s)) {
            UniqueBrush checker = CheckerBrush();
            SetTextColor(compose.get(), RGB(0, 0, 0));
            SetBkColor(compose.get(), RGB(255, 255, 255));
            // The mask mode combines brush and picture with AND, so white brush pixels leave the
            // picture as it is and black ones turn it black.
            SetROP2(compose.get(), R2_MASKPEN);
            HGDIOBJ oldBrush = SelectObject(compose.get(), checker.get());
            PaintRgn(compose.get(), s->regions[s->selected - 1].get());
            // The brush must leave the device context before its owner goes out of scope and
            // deletes it.
            SelectObject(compose.get(), oldBrush);
            SetROP2(compose.get(), R2_COPYPEN);
        }
        if (s->pressed > 0 && s->pressedInside)
            FrameRgn(compose.get(), s->regions[s->pressed - 1].get(),
                     static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 2, 2);
        const RECT place = PictureRect(hwnd, s);
        // This mode drops pixels instead of blending them, so shrinking creates no mixed shades of
        // magenta that would miss the key.
        SetStretchBltMode(dc, COLORONCOLOR);
        TransparentBlt(dc, place.left, place.top, place.right - place.left, place.bottom - place.top, compose.get(), 0,
                       0, size.cx, size.cy, RGB(255, 0, 255));
        // The bitmap is declared after its device context and so destroyed first; it has to be
        // deselected by then.
        SelectObject(compose.get(), old);
    }
    if (s->focused && !(s->style & kRgnNoFocusRect)) {
        RECT focus = {client.left + 2, client.top + 2, client.right - 1, client.bottom - 1};
        DrawFocusRect(dc, &focus);
    }
}

// Moves the selection and wraps at both ends: with 4 regions, +1 from 4 gives 1 and -1 from 1
// gives 4. With nothing selected, forward starts at the first region and backward at the last.
void Step(HWND hwnd, RegionState* s, int delta) {
    const int n = Count(s);
    if (n == 0)
        return;
    int next = s->selected + delta;
    if (s->selected == 0)
        next = delta > 0 ? 1 : n;
    else if (next < 1)
        next = n;
    else if (next > n)
        next = 1;
    Select(hwnd, s, next, true);
}

// Replaces all regions and takes over the handles, so the caller must not delete them afterwards.
// A null array empties the list whatever count is passed.
LRESULT SetRegions(HWND hwnd, RegionState* s, WPARAM wParam, LPARAM lParam) {
    const auto* handles = reinterpret_cast<const HRGN*>(lParam);
    const size_t count = handles ? static_cast<size_t>(wParam) : 0;
    std::vector<UniqueRegion> regions;
    regions.reserve(count);  // the messages run without exceptions: a failure ends the process
    for (size_t i = 0; i < count; ++i)
        regions.emplace_back(handles[i]);
    s->regions = std::move(regions);
    // Paint uses the pressed number as an index without checking it against the count, so it may
    // not outlive the old list. The selection stays if its number still exists: 5 drops to 0 when
    // only 3 regions arrive.
    s->pressed = s->hot = 0;
    if (s->selected > Count(s))
        s->selected = 0;
    InvalidateRect(hwnd, nullptr, FALSE);
    return 1;
}

LRESULT OnPrivate(HWND hwnd, RegionState* s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kRgnSetRegions:
        return SetRegions(hwnd, s, wParam, lParam);
    case kRgnSetPicture:
        s->picture = LoadDibPicture(reinterpret_cast<HMODULE>(wParam), LOWORD(lParam), nullptr);
        s->module = reinterpret_cast<HMODULE>(wParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 1;
    case kRgnSetBackground:
        s->background = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 1;
    case kRgnSelect: {
        const int index = static_cast<int>(wParam);
        // With 4 regions, index 2 selects region 3, while -1 or 9 falls back to region 1. The
        // parent is not notified of a selection made by message.
        Select(hwnd, s, index >= 0 && index < Count(s) ? index + 1 : (Count(s) ? 1 : 0), false);
        return 1;
    }
    case kRgnSetStyle:
        if (wParam != 1)
            return 255;
        // Only the two low style bits can be replaced, and a value with neither set leaves the
        // style alone.
        if (lParam & 3)
            s->style = (s->style & ~3u) | (static_cast<DWORD>(lParam) & 3);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 1;
    default:
        return 0;
    }
}

void OpenTheme(HWND hwnd, RegionState* s) {
    const ThemeBinding& t = Themes();
    if (s->theme && t.CloseThemeData)
        t.CloseThemeData(s->theme);
    s->theme = t.themesAvailable ? t.OpenThemeData(GetParent(hwnd), L"Tab") : nullptr;
}

}  // namespace

LRESULT CALLBACK RgnSelectWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        return CreateControlState<RegionState>(hwnd, wParam, lParam);
    RegionState* s = StateOf(hwnd);
    if (!s)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // Relies on the private message numbers being contiguous between these two.
    if (message >= kRgnSetRegions && message <= kRgnSetStyle)
        return OnPrivate(hwnd, s, message, wParam, lParam);
    if (LRESULT painted = 0; AnswerPaintMessage(hwnd, message, wParam, [&](HDC dc) { Paint(hwnd, dc, s); }, &painted))
        return painted;
    switch (message) {
    // The state is gone after this, so the case goes straight to the default handling without
    // touching it.
    case WM_NCDESTROY:
        DestroyControlState<RegionState>(hwnd);
        break;
    case WM_CREATE:
        OpenTheme(hwnd, s);
        return 0;
    case WM_THEMECHANGED:
        OpenTheme(hwnd, s);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
        InvalidateRect(hwnd, nullptr, FALSE);
        return s->picture.palette ? 1 : 0;
    case WM_GETDLGCODE:
        // Without this a dialog would use the arrow keys to move between controls.
        return DLGC_WANTARROWS;
    case WM_KEYUP:
        if (wParam == VK_LEFT || wParam == VK_UP)
            Step(hwnd, s, -1);
        else if (wParam == VK_RIGHT || wParam == VK_DOWN)
            Step(hwnd, s, +1);
        return 0;
    case WM_LBUTTONDOWN:
        s->pressed = HitTest(hwnd, s, lParam);
        s->pressedInside = s->pressed != 0;
        SetFocus(hwnd);
        if (s->pressed)
            SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_MOUSEMOVE: {
        const int hit = HitTest(hwnd, s, lParam);
        // True only over the region where the press began; sliding onto another one removes the
        // frame, and returning restores it.
        const bool inside = s->pressed && hit == s->pressed;
        if (hit != s->hot || inside != s->pressedInside) {
            s->hot = hit;
            s->pressedInside = inside;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        // Copied and cleared first, because Select may run the parent's handler, which should find
        // the press finished.
        const int pressed = s->pressed;
        s->pressed = 0;
        s->pressedInside = false;
        if (GetCapture() == hwnd)
            ReleaseCapture();
        // A click counts only when released over the region it started on; otherwise the selection
        // stays and just the frame is removed.
        if (pressed && HitTest(hwnd, s, lParam) == pressed)
            Select(hwnd, s, pressed, true);
        else
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = message == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace qelt
