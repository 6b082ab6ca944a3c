// The name dialog of the driver setting selector (template 2100): the name of the setting to save
// and whether it carries the paper settings.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "sheets/sheet_context.h"

namespace qelt {

struct SettingNameRequest {
    std::vector<std::wstring> listed;  // the names the selector lists already
    std::wstring name;                 // the accepted name (OK)
};

// True on OK: the name is in request->name and the record's szDriverSettingName, the paper flag
// in DriverSetting_Pinfof. Cancel leaves the record as it was.
bool RunSettingNameDialog(HWND page, SheetContext* context, SettingNameRequest* request);

INT_PTR CALLBACK SettingNameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace qelt
