// The driver setting selector of the tabs (list 141, Save 142, Delete 143): the user defaults,
// the current (modified) settings and the settings saved under a name, shared by the Setup, Job
// options and Image tabs.
#pragma once

#include <windows.h>

#include "sheets/dialog_frame.h"
#include "sheets/sheet_context.h"

namespace qelt {

enum SettingSelection : int {
    kSelectionDefaults = 0,
    kSelectionModified = 1,
    kFirstSavedSelection = 2,
};

// Rebuilds list 141 from the index (creating its fixed entries on first use) and selects the
// record's entry. With verify (the Setup tab) a saved selection's file is loaded, and a record
// that no longer matches its selection shows "modified".
void FillSettingList(HWND page, SheetContext* context, bool verify);

// Loads the selected saved setting into context->loadedSetting: 1 when its file was read, 0 when
// the model's defaults stand in for it.
int LoadSettingFile(SheetContext* context);

// Handlers of the selector. SelectSetting returns false when the selection was refused (the
// previous one is shown again) and true when the tab should show the record again.
bool SelectSetting(HWND page, SheetContext* context);
void SaveSetting(HWND page, SheetContext* context);
void DeleteSetting(HWND page, SheetContext* context);

// The selector shows "modified": selection 1 and its text in szDriverSettingName.
void MarkModified(HWND page, SheetContext* context);

// Whether the record no longer equals its selection: always for "modified"; for the user
// defaults and a saved setting, when a field its groups restore differs (the paper fields only
// for the defaults and a setting saved with its paper group).
bool SettingDiffers(const SheetContext& context);

// The selector as the frame serves it on a page (DialogDescription::selector).
extern const SettingSelectorHooks kDriverSettingSelector;

}  // namespace qelt
