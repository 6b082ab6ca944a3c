// The job type dialog: job name and PIN of a secure or stored job. The Job options tab runs it
// with template 1100, the print-time job dialog with template 1101.
#pragma once

#include <windows.h>

#include "model/settings_record.h"

namespace qelt {

// Runs the job type dialog modally on `record` (edits szJobName, the PIN and the dwJobTypeOption
// bits); true when the user pressed OK. Nothing is stored on Cancel.
bool RunJobTypeDialog(HWND owner, HMODULE dialogModule, HMODULE stringModule, SettingsRecord* record,
                      bool printTime);

// The texts the dialog's edits accept while typing: a job name of at most 16 printable characters
// (32 to 126) without the double quote, and a PIN of at most 4 decimal digits.
bool IsJobNameText(const wchar_t* text);
bool IsPinText(const wchar_t* text);

INT_PTR CALLBACK JobTypeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace qelt
