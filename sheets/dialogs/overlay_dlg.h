// The overlay dialog (template 1300: defined and selected overlays, print switch, test print)
// and the overlay definition dialog (template 1400), opened from the Job options tab.
#pragma once

#include <windows.h>

#include <cstdint>

#include "sheets/sheet_context.h"

namespace qelt {

// Exported by name.
extern "C" INT_PTR CALLBACK OverlayDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK OverlayDefineProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the overlay dialog over the context's working record; IDOK or IDCANCEL.
INT_PTR OpenOverlayDialog(HWND owner, SheetContext* context);

// Prints one test page of an overlay through a printer DC made from the context's working record
// (overlay test mode, that overlay alone, no watermark), the record put back afterwards whatever
// happened. 1 when the page was sent, else 0.
int OverlayTestPrint(SheetContext* context, uint32_t id);

}  // namespace qelt
