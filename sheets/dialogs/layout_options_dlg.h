// The page layout options dialog of the Setup tab (template 700): the details of the current
// layout mode (N-up, booklet or poster) with its own layout preview, and the custom poster size
// dialog (800) it opens. It edits the current record; Cancel puts it back.
#pragma once

#include <windows.h>

#include "sheets/sheet_context.h"

namespace qelt {

// IDOK or IDCANCEL.
INT_PTR RunLayoutOptionsDialog(HWND owner, SheetContext* context);

}  // namespace qelt

extern "C" INT_PTR CALLBACK LayoutOptionsDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
