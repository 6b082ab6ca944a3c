// The watermark preview control: window class "VARNELPAGE_WATERMARK_CTL", a page with the selected
// watermark.
#pragma once

#include <windows.h>

LRESULT CALLBACK WatermarkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
