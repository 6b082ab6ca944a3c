// The sunken 1-pixel frame around the previews' client areas.
#pragma once

#include <windows.h>

namespace qelt {

// Shadow along the top and left, highlight along the right and bottom of (0, 0)-(right, bottom),
// both inclusive.
void DrawSunkenFrame(HDC dc, int right, int bottom);

}  // namespace qelt
