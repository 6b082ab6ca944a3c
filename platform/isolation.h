// Calls made with the module's manifest (resource id 2, common controls version 6) active, so that
// the windows and libraries they create bind to the same control library as our dialogs.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

namespace qelt {

// Names the module whose manifest is used; called once at process attach.
void SetIsolationModule(HMODULE module);

// Releases the activation context; called at process detach.
void ReleaseIsolation();

HMODULE IsolationAwareLoadLibrary(const wchar_t* path);
HPROPSHEETPAGE IsolationAwareCreatePropertySheetPage(LPCPROPSHEETPAGEW page);
void IsolationAwareInitCommonControls();
ATOM IsolationAwareRegisterClass(const WNDCLASSEXW* wc);
INT_PTR IsolationAwareDialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATEW dialog, HWND owner, DLGPROC proc,
                                             LPARAM param);

}  // namespace qelt
