// Page procedures of the document sheet's tabs (exported by name) and of the printer sheet's page.
#pragma once

#include <windows.h>

namespace qelt {

extern "C" INT_PTR CALLBACK SetupDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" INT_PTR CALLBACK JobOptionDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" INT_PTR CALLBACK ImageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DeviceOptionsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace qelt
