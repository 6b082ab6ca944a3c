// Drop-down lists wide enough for their longest entry.
#pragma once

#include <windows.h>

namespace qelt {

// Widens the dropped list of a combo box (never below the box itself) so that its longest entry
// shows in full, with room for the scroll bar when the list scrolls.
void FitDroppedWidth(HWND combo);

}  // namespace qelt
