// The conflict dialog: the proposals of a settings conflict as a list of (setting, current value,
// new value) rows; OK accepts the change with the proposals, Cancel refuses it.
#pragma once

#include <windows.h>

#include <vector>

#include "sheets/settings_conflict.h"

namespace qelt {

// Runs the dialog modally over owner. IDOK or IDCANCEL; IDCANCEL as well when the dialog module
// has no conflict dialog, so that a change is never taken without the user seeing its cost.
INT_PTR RunConflictDialog(HWND owner,
                          HMODULE dialogModule,
                          HMODULE stringModule,
                          int changeKind,
                          const std::vector<ConflictRow>& rows);

// Control ids of the dialog's template.
constexpr int kConflictDialogId = 2200;
constexpr int kConflictPicture = 2210;
constexpr int kConflictText = 2211;
constexpr int kConflictList = 2212;
constexpr int kConflictListLabel = 2213;

}  // namespace qelt
