#include "controls/layout_preview.h"

namespace qelt {

LRESULT CALLBACK LayoutPreviewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace qelt
