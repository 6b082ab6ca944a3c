#include "controls/watermark_preview.h"

// Until the control draws its page it is an empty window of the button-face colour its class
// gives it.
LRESULT CALLBACK WatermarkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
