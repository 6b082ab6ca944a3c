// The watermark preview control ("VARNELPAGE_WATERMARK_CTL"): a page drawn to scale with the
// watermark on it, in its face, size, colour and angle, at its base position and offsets, kept
// inside the printable area, with its circle or frames. The dialogs send one value per message;
// the picture is drawn from WatermarkPreviewState only, through the figure the printed page uses.
#pragma once

#include <windows.h>

#include <cstdint>

namespace qelt {

// Private messages; each returns 0. A nonzero wParam repaints the whole control after storing.
enum : UINT {
    WPM_SETPAGESIZE = 4359,   // lParam: low width, high height (points, as oriented)
    WPM_SETOFFSET = 4360,     // lParam: low x, high y (points)
    WPM_SETFONT = 4361,       // lParam: LOGFONTW* (face, weight, italic, character set ...)
    WPM_SETANGLE = 4362,      // lParam low: degrees 0..359
    WPM_SETSIZE = 4363,       // lParam low: points
    WPM_SETCOLOR = 4365,      // lParam: COLORREF
    WPM_SETTEXT = 4367,       // lParam: const wchar_t*; "!" clears the text
    WPM_SETBASEPOS = 4387,    // lParam low: 0..6
    WPM_SETMARGINS = 4388,    // lParam: low x, high y (points)
    WPM_SETMINOFFSET = 4389,  // lParam: low x, high y (points)
    WPM_SETTRIM = 4391,       // lParam low: 0..3
};

struct WatermarkPreviewState {
    int16_t pageWidth;   // points, as oriented; 0 = not known yet
    int16_t pageHeight;
    int16_t xOffset;     // points
    int16_t yOffset;
    uint16_t size;       // points
    uint16_t angle;      // degrees, 0..359
    uint32_t color;      // RGB
    HPALETTE palette;    // made for color on palette devices; owned
    LOGFONTW font;       // height, width and escapement are set at each paint
    wchar_t text[64];
    int16_t basePosition;  // 0 top-left ... 3 centre ... 6 bottom-right; others centre
    int16_t marginX;       // unprintable margin, points
    int16_t marginY;
    int16_t minOffsetX;    // least distance of the watermark from the edges, points
    int16_t minOffsetY;
    int16_t trim;          // 0 none, 1 circle, 2 frame, 3 double frame
};

// Stores the value of one private message; false when msg is not one of them.
bool StoreWatermarkPreviewValue(WatermarkPreviewState* state, UINT msg, LPARAM lParam);

// Draws the whole control into client on dc in one transfer. A page not known yet, or a client
// too small for the scale (short side of 16 pixels or less), gives the frame and a white inside.
void DrawWatermarkPreview(HDC dc, const RECT& client, WatermarkPreviewState* state);

}  // namespace qelt

// Window procedure of the control class, exported by name.
extern "C" LRESULT CALLBACK WatermarkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
