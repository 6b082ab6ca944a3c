// The region-select control ("VARNELPAGE_REGION_CTL"): a picture with clickable regions (the
// printer picture whose trays choose the paper source). Regions are in the picture's pixels.
#pragma once

#include <windows.h>

namespace qelt {

enum RegionSelectMessage : UINT {
    kRgnSetRegions = WM_USER + 1,     // wParam count, lParam HRGN array; the control owns them
    kRgnSetPicture = WM_USER + 2,     // wParam module, lParam low word bitmap id
    kRgnSetBackground = WM_USER + 3,  // lParam colour, 0 for the button face
    kRgnSelect = WM_USER + 4,         // wParam 0-based index (outside the regions: the first)
    kRgnSetStyle = WM_USER + 5,       // wParam 1, lParam style bits 0-1
};

enum RegionSelectStyle : DWORD {
    kRgnOwnSize = 0x0002,  // picture drawn at its own size instead of stretched
    kRgnNoFocusRect = 0x0010,
};

extern "C" LRESULT CALLBACK RgnSelectWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace qelt
