// The layout preview control ("VARNELLAYOUTPREVIEW_CTL").
#pragma once

#include <windows.h>

namespace qelt {

LRESULT CALLBACK LayoutPreviewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace qelt
