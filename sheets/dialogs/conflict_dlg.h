// The conflict dialog: the proposals of a settings conflict as a list of (setting, current value,
// new value) rows; OK accepts the change with the proposals, Cancel refuses it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace qelt {

// One row of the dialog: the setting's name, its current and its proposed value.
struct ConflictRow {
    int nameId = 0;
    std::wstring name;
    std::wstring current;
    std::wstring proposed;
};

// Runs the dialog modally over owner; changeNameId names the change in the dialog's text. IDOK
// or IDCANCEL; IDCANCEL as well when the dialog module has no conflict dialog, so that a change
// is never taken without the user seeing its cost.
INT_PTR RunConflictDialog(HWND owner,
                          HMODULE dialogModule,
                          HMODULE stringModule,
                          UINT changeNameId,
                          const std::vector<ConflictRow>& rows);

INT_PTR CALLBACK ConflictDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Control ids of the dialog's template.
constexpr int kConflictDialogId = 2200;
constexpr int kConflictPicture = 2210;
constexpr int kConflictText = 2211;
constexpr int kConflictList = 2212;

}  // namespace qelt
