// Pictures of the sub-dialogs the document sheet opens: run from a thread beside the sheet's,
// each door is opened as a click would open it, the dialog is saved as a PNG file and cancelled.
#pragma once

#include <windows.h>

#include <string>

namespace qelt::host {

// Photographs the sub-dialogs of the sheet frame (whose pages run on sheetThread) into folder;
// returns the number of pictures saved. The sheet is left on its first page.
int PhotographSubDialogs(HWND frame, DWORD sheetThread, const std::wstring& folder);

}  // namespace qelt::host
