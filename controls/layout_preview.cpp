#include "controls/layout_preview.h"

// Until the control draws its picture it is an empty window of the button-face colour its class
// gives it.
LRESULT CALLBACK LayoutPreviewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
