// The platform's font and colour dialogs behind one narrow seam: the production calls are
// ChooseFontW and ChooseColorW; tests answer them without a window.
#pragma once

#include <windows.h>
#include <commdlg.h>

namespace qelt {

struct ChooseDialogs {
    BOOL (*chooseFont)(CHOOSEFONTW* request);
    BOOL (*chooseColor)(CHOOSECOLORW* request);
};

// Runs the font or colour dialog through the current calls; true when the user chose.
bool RunFontDialog(CHOOSEFONTW* request);
bool RunColourDialog(CHOOSECOLORW* request);

// Replaces the calls (a null member keeps the platform's); returns the previous set.
ChooseDialogs SetChooseDialogs(ChooseDialogs dialogs);

}  // namespace qelt
