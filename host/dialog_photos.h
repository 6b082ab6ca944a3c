// Pictures of the paper and layout dialogs the document sheet opens, some behind doors that are
// no button of a page (a paper list's custom size, a button of another dialog): run from a thread
// beside the sheet's, each door is opened as the user would open it, the dialog is saved as a PNG
// file and cancelled.
#pragma once

#include <windows.h>

#include <string>

namespace qelt::host {

// Photographs the sub-dialogs of the sheet frame (whose pages run on sheetThread) into folder;
// returns the number of pictures saved. The sheet is left on its first page.
int PhotographSubDialogs(HWND frame, DWORD sheetThread, const std::wstring& folder);

}  // namespace qelt::host
