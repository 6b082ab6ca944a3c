// The layout preview control: window class "VARNELLAYOUTPREVIEW_CTL", a picture of the sheet the
// settings produce.
#pragma once

#include <windows.h>

LRESULT CALLBACK LayoutPreviewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
