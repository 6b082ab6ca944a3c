// The font substitution dialog (template 1600): how TrueType text goes to the printer, and which
// TrueType faces the printer replaces by its resident fonts. Opened from the Job options tab.
#pragma once

#include <windows.h>

#include <vector>

#include "sheets/dialogs/font_values.h"
#include "sheets/sheet_context.h"

namespace qelt {

// Exported by name.
extern "C" INT_PTR CALLBACK FontDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the dialog over the context's working record and substitution list; IDOK or IDCANCEL.
INT_PTR OpenFontDialog(HWND owner, SheetContext* context);

// The installed TrueType families in enumeration order, vertical ("@") faces left out.
std::vector<InstalledFace> InstalledTrueTypeFaces();

}  // namespace qelt
