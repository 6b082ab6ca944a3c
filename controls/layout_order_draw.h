// The owner-drawn entries of the page layout options dialog: the page order diagrams of its two
// order lists and the line styles of its page border list, drawn into an item's rectangle.
#pragma once

#include <windows.h>

namespace qelt {

// How an entry is shown: the highlight when selected, grey when its list is disabled, the focus
// rectangle when focused.
struct ItemLook {
    bool selected = false;
    bool disabled = false;
    bool focused = false;
};

// An arrow diagram of a page order code (1 rows from the left, 2 columns from the top, 4 rows
// from the right, 8 columns from the right). With two pages per sheet the portrait list shows a
// single horizontal arrow (to the left for codes 4 and 8) and the landscape list a downward one.
void DrawPageOrderItem(HDC dc, const RECT& item, int code, bool twoPages, bool landscapeList, const ItemLook& look);

// A page border entry: style 0 as its text, 1 to 5 as a line of the pen styles solid, dash,
// dot, dash-dot and dash-dot-dot.
void DrawPageBorderItem(HDC dc, const RECT& item, int style, const wchar_t* text, const ItemLook& look);

}  // namespace qelt
