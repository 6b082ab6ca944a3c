// The driver setting selector of the tabs (list 141, Save 142, Delete 143): the user defaults,
// the current (modified) settings and the settings saved under a name.
#pragma once

#include <windows.h>

#include "sheets/sheet_context.h"

namespace qelt {

enum SettingSelection : int {
    kSelectionDefaults = 0,
    kSelectionModified = 1,
    kFirstSavedSelection = 2,
};

// The selector shows "modified": selection 1 and its text in szDriverSettingName.
void MarkModified(HWND page, SheetContext* context);

// Whether a change marks the setting modified: any setting change does; a paper-related one only
// while the user defaults or a setting saved with its paper group are selected; a restore of
// defaults unless the user defaults are selected.
bool PaperChangeMarksSetting(const SettingsRecord& record);
bool RestoreMarksSetting(const SettingsRecord& record);

}  // namespace qelt
