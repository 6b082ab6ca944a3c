// The About box (template 1800 of the dialog module): printer line, driver version from the
// version file, notice line, and the Ctrl+Shift double click on the version that shows the
// internal build version below the notice line.
#pragma once

#include <windows.h>

#include <string>

#include "sheets/sheet_context.h"

namespace qelt {

enum AboutControl : int {
    kAboutDialogId = 1800,
    kAboutLogo = 1810,
    kAboutPrinter = 1811,
    kAboutVersion = 1812,
    kAboutNotice = 1813,
};

// The dialog procedure; its parameter is the sheet's context.
extern "C" INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Opens the About box over a page of the sheet; IDOK or IDCANCEL.
INT_PTR OpenAboutBox(HWND owner, SheetContext* context);

// The gesture: a left double click with Ctrl and Shift held inside the version's rectangle.
bool IsInternalVersionGesture(WPARAM keys, POINT click, const RECT& versionRect);

// The band the internal version is drawn in: 20 to 40 pixels below the top of the notice line,
// 10 pixels inside the dialog's left and right edges (client coordinates).
RECT InternalVersionBand(const RECT& client, const RECT& noticeRect);

// The internal version the dialog shows after the gesture; empty before it.
std::wstring ShownInternalVersion(HWND dialog);

}  // namespace qelt
