// The watermark preview control ("VARNELPAGE_WATERMARK_CTL").
#pragma once

#include <windows.h>

namespace qelt {

LRESULT CALLBACK WatermarkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace qelt
