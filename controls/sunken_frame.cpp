#include "controls/sunken_frame.h"

#include "platform/unique.h"

namespace qelt {

void DrawSunkenFrame(HDC dc, int right, int bottom) {
    UniqueGdi<HPEN> highlight(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
    UniqueGdi<HPEN> shadow(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    {
        Selected pen(dc, shadow.get());
        MoveToEx(dc, 0, bottom, nullptr);
        LineTo(dc, 0, 0);
        LineTo(dc, right, 0);
    }
    Selected pen(dc, highlight.get());
    MoveToEx(dc, right, 0, nullptr);
    LineTo(dc, right, bottom);
    LineTo(dc, 0, bottom);
}

}  // namespace qelt
