#include "controls/list_width.h"

#include <algorithm>
#include <string>

namespace qelt {

void FitDroppedWidth(HWND combo) {
    const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    if (count <= 0)
        return;
    HDC dc = GetDC(combo);
    if (!dc)
        return;
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(combo, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    int longest = 0;
    std::wstring text;
    for (int i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, i, 0);
        if (length <= 0)
            continue;
        text.assign(static_cast<size_t>(length) + 1, L'\0');
        const LRESULT copied = SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        SIZE size = {};
        if (copied > 0 && GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(copied), &size))
            longest = std::max<int>(longest, size.cx);
    }
    if (old)
        SelectObject(dc, old);
    ReleaseDC(combo, dc);
    // The list shows as many entries as its dropped rectangle holds; beyond that it scrolls.
    RECT box = {}, dropped = {};
    GetWindowRect(combo, &box);
    SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    const int itemHeight = std::max<int>(1, static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0)));
    const int shown = std::max<int>(1, ((dropped.bottom - dropped.top) - (box.bottom - box.top)) / itemHeight);
    const int scrollBar = count > shown ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    const int needed = longest + 2 * GetSystemMetrics(SM_CXEDGE) + 4 + scrollBar;
    SendMessageW(combo, CB_SETDROPPEDWIDTH, std::max<int>(needed, box.right - box.left), 0);
}

}  // namespace qelt
