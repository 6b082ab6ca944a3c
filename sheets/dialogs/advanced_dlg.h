// The advanced dialog of the Job options tab (template 1201): the rendering switches, which it
// edits as working copies stored on OK, and the density, toner and thinning sliders, which store
// at once.
#pragma once

#include <windows.h>

#include "sheets/sheet_context.h"

namespace qelt {

// Opens the dialog over the context's current record; IDOK or IDCANCEL.
INT_PTR RunAdvancedDialog(HWND owner, SheetContext* context);

}  // namespace qelt

extern "C" INT_PTR CALLBACK AdvancedDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
