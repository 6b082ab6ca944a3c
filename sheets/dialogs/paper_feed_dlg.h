// The paper feed options dialog of the Setup tab (template 600): fit to paper, cover printing,
// tray switching, the paper checks, long-edge feed, the multi-purpose tray as manual feed, and
// the door to the user-defined papers. It edits the current record; Cancel puts it back.
#pragma once

#include <windows.h>

#include "sheets/sheet_context.h"

namespace qelt {

// IDOK or IDCANCEL.
INT_PTR RunPaperFeedDialog(HWND owner, SheetContext* context);

// After the user paper store was rewritten: a record on a user paper takes its size again from
// the store (turned for landscape) and its free-size flag.
void RetakeUserPaperSize(SettingsRecord* record);

}  // namespace qelt

extern "C" INT_PTR CALLBACK PaperFeedDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
