// The bitmap control ("VARNELBITMAP_CTL"): a picture from a module's bitmap resource, optionally a
// push button with a latched state, a disabled (embossed) look and a colour-adjusted palette.
// Magenta pixels of the picture are transparent.
#pragma once

#include <windows.h>

#include <cstdint>

namespace qelt {

// Private messages of the control.
enum BitmapControlMessage : UINT {
    kBmpSetPicture = WM_USER + 1,     // wParam module, lParam low word bitmap id
    kBmpSetLatched = WM_USER + 3,     // wParam latched, lParam nonzero: repaint
    kBmpGetLatched = WM_USER + 4,
    kBmpQuery = WM_USER + 5,          // answers 1
    kBmpSetDisabled = WM_USER + 7,    // wParam disabled, lParam nonzero: repaint
    kBmpSetAdjustment = WM_USER + 8,  // lParam: const ColourAdjustment*
};

// Window style bits of the control.
enum BitmapControlStyle : DWORD {
    kBmpVerticalMask = 0x0003,    // 0 fill, 1 top, 2 centre, 3 bottom
    kBmpHorizontalMask = 0x000C,  // 0 fill, 4 left, 8 centre, 12 right
    kBmpTextVerticalMask = 0x0030,
    kBmpTextHorizontalMask = 0x00C0,
    kBmpPushButton = 0x0100,
    kBmpButtonFace = 0x0200,
    kBmpRepaintOnKillFocus = 0x0800,
    kBmpAdjustedPalette = 0x4000,
};

// Brightness red, green, blue (-255..255), contrast red, green, blue (-128..128), saturation change.
struct ColourAdjustment {
    int16_t brightness[3];
    int16_t contrast[3];
    int16_t saturation;
};
static_assert(sizeof(ColourAdjustment) == 14);

// One colour through the adjustment (the rule applied to every palette entry).
RGBQUAD AdjustColour(RGBQUAD colour, const ColourAdjustment& adjustment);

extern "C" LRESULT CALLBACK MemBmpWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace qelt
