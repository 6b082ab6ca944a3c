// The layout preview control ("VARNELLAYOUTPREVIEW_CTL"): a small picture of how the document's
// pages land on paper (N-up sheet, opened booklet or poster). It owns no settings: the hosting
// page sends one value per private message and then asks for a repaint; the picture is drawn
// only from the values kept in LayoutPreviewState.
#pragma once

#include <windows.h>

#include <cstdint>

namespace qelt {

// Private messages of the control. Each stores one value and returns 0; only LPM_UPDATE repaints.
enum : UINT {
    LPM_SETPAPERSIZE = 4375,        // lParam: low width, high height (0.1 mm, as oriented)
    LPM_SETORIENTATION = 4376,      // lParam low: 1 portrait, 2 landscape
    LPM_SETBORDER = 4377,           // lParam low: page frames in the shadow colour
    LPM_SETREFEXTENT = 4378,        // lParam: low across, high down (reference units)
    LPM_SETNUP = 4379,              // lParam: low N-up code, high page order
    LPM_UPDATE = 4380,              // wParam nonzero: repaint with erase
    LPM_SETPAPERCLASS = 4381,       // sent by the hosts, not kept by the control
    LPM_SETDUPLEX = 4382,           // wParam: 0 none, 1 long edge, 2 short edge
    LPM_SETBINDING = 4383,          // wParam: edge 0-4; lParam low: gutter (0.1 mm)
    LPM_SETOUTPUTPAPER = 4384,      // lParam: low width, high height (0.1 mm, as oriented)
    LPM_SETMODE = 4385,             // wParam: 0 sheet, 1 booklet, 2 poster
    LPM_SETFINISHING = 4386,        // wParam: punch code; lParam low: staple corner
    LPM_SETPOSTER = 4390,           // wParam: kind; lParam: low columns, high rows
    LPM_SETREGMARKS = 4392,         // wParam: flag
    LPM_SETOVERLAP = 4393,          // wParam: flag
    LPM_SETOVERLAPWIDTH = 4394,     // wParam: 0.1 mm
    LPM_SETTILEORIENTATION = 4395,  // wParam: 1 or 2
    LPM_SETRIGHTTOLEFT = 4396,      // wParam: flag
    LPM_SETTWOUPPAGES = 4397,       // wParam: flag
    LPM_SETRESMODULE = 4398,        // wParam: module holding the page bitmaps
    LPM_SETIMAGESET = 4399,         // wParam: nonzero family 340, zero family 350
    LPM_SETSTACK = 4400,            // lParam: booklet sheets drawn, -1 all
};

// Commands of the hidden test menu (Ctrl+Shift+click).
enum : UINT {
    kLayoutMenuOrderFirst = 10,   // 10-14: page order 0-4
    kLayoutMenuBorder = 20,       // toggles the page frames
    kLayoutMenuDuplexFirst = 30,  // 30-32: duplex 0-2
    kLayoutMenuBindingFirst = 40, // 40-44: binding edge 0-4
    kLayoutMenuCountFirst = 60,   // 60-65: 1, 2, 4, 6, 9, 16 pages; 66-71: free grids
};

struct LayoutPreviewState {
    uint16_t paperWidth;     // document paper, 0.1 mm, as oriented
    uint16_t paperHeight;
    int16_t orientation;     // 1 portrait, 2 landscape
    int16_t refWidth;        // reference extent across (already swapped for landscape by the host)
    int16_t refHeight;       // reference extent down
    uint16_t nupCode;        // plain count 1, 2, 4, 6, 9, 16, or columns * 256 + rows
    uint32_t border;         // nonzero: page frames in the shadow colour, else in the face colour
    uint16_t nupOrder;       // 0 default, 1 LRLR, 2 LLRR, 3 RLRL, 4 RRLL
    int16_t duplex;          // 0 none, 1 long edge, 2 short edge
    uint16_t binding;        // 0 none, 1 left, 2 top, 3 right, 4 bottom
    uint16_t gutter;         // 0.1 mm
    uint16_t mode;           // 0 sheet, 1 booklet, 2 poster
    int16_t outWidth;        // output paper, 0.1 mm, as oriented
    int16_t outHeight;
    uint16_t punch;          // nibble per hole count: 2 holes bits 0-3, 3 holes 4-7, 4 holes 8-11
    uint16_t staple;         // 0 none, 1 top-left, 2 top-right, 3 bottom-right, 4 bottom-left
    int16_t posterKind;      // -1 free grid, 4 = 2x2, 9 = 3x3, other = two sheets
    uint16_t posterColumns;
    uint16_t posterRows;
    uint32_t regMarks;
    uint32_t overlap;
    uint16_t overlapWidth;   // 0.1 mm
    int16_t tileOrientation; // orientation of free-grid poster tiles
    int16_t rightToLeft;
    uint16_t twoUpPages;
    HMODULE resModule;       // module holding the page bitmaps
    uint32_t imageSet;
    int32_t stackCount;      // booklet sheets drawn; -1 all
};

// Stores the value of one private message; false when msg is not one the control keeps.
bool StoreLayoutPreviewValue(LayoutPreviewState* state, UINT msg, WPARAM wParam, LPARAM lParam);

// Applies a command of the test menu; false for an unknown command.
bool ApplyLayoutMenuCommand(LayoutPreviewState* state, UINT command);

// The number of the page in cell (row, column) of a grid of columns x rows for a page order
// (0-4); 1 for a single page.
int LayoutPageNumber(int order, int row, int column, int columns, int rows);

// Draws the whole picture into client (the control's client rectangle on dc). numberFont writes
// the page numbers (null: the DC's font). Never fails: what cannot be drawn is left out.
void DrawLayoutPreview(HDC dc, const RECT& client, const LayoutPreviewState& state, HFONT numberFont);

}  // namespace qelt

// Window procedure of the control class, exported by name; the state handle lives in the first
// pointer-sized slot of the window extra data (the class reserves 8 bytes).
extern "C" LRESULT CALLBACK LayoutPreviewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
