#include "controls/watermark_preview.h"

namespace qelt {

LRESULT CALLBACK WatermarkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace qelt
