// Edits of the sub-dialogs that hold working copies rather than record fields, stepped by their
// arrow controls the way the frame steps its bound edits: one unit per click, wrapping.
#pragma once

#include <windows.h>

#include <span>

#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"

namespace qelt {

struct ArrowEdit {
    int arrows;
    int edit;
    int minimum;  // tenths of a millimetre for a length
    int maximum;
    bool length;  // shown in the sheet's unit
};

// Serves the arrows' UDN_DELTAPOS and WM_VSCROLL: returns the edit whose text was stepped, or 0
// when the message was not one of theirs (a noted UDN_DELTAPOS also answers 0).
int StepArrowEdit(const Dialog& d, ArrowMemory* memory, std::span<const ArrowEdit> edits, UINT message,
                  WPARAM wParam, LPARAM lParam);

}  // namespace qelt
