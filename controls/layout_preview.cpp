// The layout preview control's window procedure: the state record from creation to destruction,
// the private messages that fill it, the paint and the hidden test menu.
#include "controls/layout_preview.h"

#include <iterator>

#include "platform/unique.h"

namespace qelt {
namespace {

constexpr int kStateSlot = 0;

HGLOBAL StateHandle(HWND hwnd) {
    return reinterpret_cast<HGLOBAL>(GetWindowLongPtrW(hwnd, kStateSlot));
}

int16_t Signed16(uintptr_t value) {
    return static_cast<int16_t>(value & 0xFFFF);
}
uint16_t Unsigned16(uintptr_t value) {
    return static_cast<uint16_t>(value & 0xFFFF);
}

struct MenuItem {
    UINT command;
    const wchar_t* text;  // null: a separator before the next group
};
constexpr MenuItem kTestMenu[] = {
    {60, L"1-UP"}, {61, L"2-UP"}, {62, L"4-UP"}, {63, L"6-UP"}, {64, L"9-UP"}, {65, L"16-UP"},
    {0, nullptr},
    {66, L"1x2"}, {67, L"4x2"}, {68, L"2x4"}, {69, L"3x4"}, {70, L"4x3"}, {71, L"5x5"},
    {0, nullptr},
    {10, L"N-UP DEFAULT"}, {11, L"N-UP LRLR"}, {12, L"N-UP LLRR"}, {13, L"N-UP RLRL"}, {14, L"N-UP RRLL"},
    {0, nullptr},
    {20, L"Border"},
    {0, nullptr},
    {30, L"Duplex None"}, {31, L"Duplex Vert."}, {32, L"Duplex Hori."},
    {0, nullptr},
    {40, L"Bainding none"}, {41, L"Bainding Left"}, {42, L"Bainding Top"}, {43, L"Bainding Right"},
    {44, L"Bainding Bottom"},
};
constexpr uint16_t kMenuCodes[] = {1, 2, 4, 6, 9, 16, 0x102, 0x402, 0x204, 0x304, 0x403, 0x505};

void ShowTestMenu(HWND hwnd, LPARAM lParam) {
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    for (const MenuItem& item : kTestMenu)
        AppendMenuW(menu, item.text ? MF_STRING : MF_SEPARATOR, item.command, item.text);
    POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(hwnd, &at);
    TrackPopupMenu(menu, TPM_LEFTBUTTON, at.x, at.y, 0, hwnd, nullptr);
    DestroyMenu(menu);
}

void Paint(HWND hwnd, HDC dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    HGLOBAL handle = StateHandle(hwnd);
    GlobalLock<LayoutPreviewState> state(handle);
    if (!state)
        return;
    HWND parent = GetParent(hwnd);
    HFONT font = parent ? reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0)) : nullptr;
    DrawLayoutPreview(dc, client, *state.get(), font);
}

}  // namespace

bool StoreLayoutPreviewValue(LayoutPreviewState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
    const uintptr_t lp = static_cast<uintptr_t>(lParam);
    const uintptr_t hi = (lp >> 16) & 0xFFFF;
    switch (msg) {
        case LPM_SETPAPERSIZE:
            s->paperWidth = Unsigned16(lp);
            s->paperHeight = Unsigned16(hi);
            return true;
        case LPM_SETORIENTATION:
            s->orientation = Signed16(lp);
            return true;
        case LPM_SETBORDER:
            s->border = Unsigned16(lp);
            return true;
        case LPM_SETREFEXTENT:
            s->refWidth = Signed16(lp);
            s->refHeight = Signed16(hi);
            return true;
        case LPM_SETNUP:
            s->nupCode = Unsigned16(lp);
            s->nupOrder = Unsigned16(hi);
            return true;
        case LPM_SETDUPLEX:
            s->duplex = Signed16(wParam);
            return true;
        case LPM_SETBINDING:
            s->binding = Unsigned16(wParam);
            s->gutter = Unsigned16(lp);
            return true;
        case LPM_SETOUTPUTPAPER:
            s->outWidth = Signed16(lp);
            s->outHeight = Signed16(hi);
            return true;
        case LPM_SETMODE:
            s->mode = Unsigned16(wParam);
            return true;
        case LPM_SETFINISHING:
            s->punch = Unsigned16(wParam);
            s->staple = Unsigned16(lp);
            return true;
        case LPM_SETPOSTER:
            s->posterKind = Signed16(wParam);
            s->posterColumns = Unsigned16(lp);
            s->posterRows = Unsigned16(hi);
            return true;
        case LPM_SETREGMARKS:
            s->regMarks = static_cast<uint32_t>(wParam);
            return true;
        case LPM_SETOVERLAP:
            s->overlap = static_cast<uint32_t>(wParam);
            return true;
        case LPM_SETOVERLAPWIDTH:
            s->overlapWidth = Unsigned16(wParam);
            return true;
        case LPM_SETTILEORIENTATION:
            s->tileOrientation = Signed16(wParam);
            return true;
        case LPM_SETRIGHTTOLEFT:
            s->rightToLeft = Signed16(wParam);
            return true;
        case LPM_SETTWOUPPAGES:
            s->twoUpPages = Unsigned16(wParam);
            return true;
        case LPM_SETRESMODULE:
            s->resModule = reinterpret_cast<HMODULE>(wParam);
            return true;
        case LPM_SETIMAGESET:
            s->imageSet = Unsigned16(wParam);
            return true;
        case LPM_SETSTACK:
            s->stackCount = static_cast<int32_t>(lParam);
            return true;
        default:
            return false;
    }
}

bool ApplyLayoutMenuCommand(LayoutPreviewState* s, UINT command) {
    if (command >= kLayoutMenuCountFirst && command < kLayoutMenuCountFirst + std::size(kMenuCodes))
        s->nupCode = kMenuCodes[command - kLayoutMenuCountFirst];
    else if (command >= kLayoutMenuOrderFirst && command <= kLayoutMenuOrderFirst + 4)
        s->nupOrder = static_cast<uint16_t>(command - kLayoutMenuOrderFirst);
    else if (command == kLayoutMenuBorder)
        s->border = !s->border;
    else if (command >= kLayoutMenuDuplexFirst && command <= kLayoutMenuDuplexFirst + 2)
        s->duplex = static_cast<int16_t>(command - kLayoutMenuDuplexFirst);
    else if (command >= kLayoutMenuBindingFirst && command <= kLayoutMenuBindingFirst + 4)
        s->binding = static_cast<uint16_t>(command - kLayoutMenuBindingFirst);
    else
        return false;
    return true;
}

}  // namespace qelt

// The state is allocated at non-client creation and freed at non-client destruction, so that it
// exists for every message in between. When it cannot be allocated the window is not created
// (a window left without its state would only draw its background).
extern "C" LRESULT CALLBACK LayoutPreviewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    using namespace qelt;
    switch (msg) {
        case WM_NCCREATE: {
            GlobalBlock block = AllocGlobal(sizeof(LayoutPreviewState));
            if (!block)
                return FALSE;
            SetWindowLongPtrW(hwnd, kStateSlot, reinterpret_cast<LONG_PTR>(block.release()));
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        }
        case WM_NCDESTROY:
            GlobalBlock(reinterpret_cast<HGLOBAL>(SetWindowLongPtrW(hwnd, kStateSlot, 0)));
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            if (dc)
                Paint(hwnd, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_PRINTCLIENT:
            if (lParam & PRF_ERASEBKGND)
                SendMessageW(hwnd, WM_ERASEBKGND, wParam, 0);
            Paint(hwnd, reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_LBUTTONDOWN:
            if ((wParam & (MK_CONTROL | MK_SHIFT)) == (MK_CONTROL | MK_SHIFT))
                ShowTestMenu(hwnd, lParam);
            return 0;
        case WM_COMMAND: {
            qelt::GlobalLock<LayoutPreviewState> state(StateHandle(hwnd));
            if (state && ApplyLayoutMenuCommand(state.get(), LOWORD(wParam)))
                InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        }
        case LPM_UPDATE:
            if (wParam && StateHandle(hwnd))
                InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        default:
            break;
    }
    if (msg >= LPM_SETPAPERSIZE && msg <= LPM_SETSTACK) {
        qelt::GlobalLock<LayoutPreviewState> state(StateHandle(hwnd));
        LayoutPreviewState scratch{};
        if (StoreLayoutPreviewValue(state ? state.get() : &scratch, msg, wParam, lParam))
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}
