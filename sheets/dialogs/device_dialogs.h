// The two dialogs of the device options page: the printing environment (1700: document contents,
// the resource warning, the free spool space and memory with a verdict) and the single switch
// (3500). Both edit the sheet's current record and put it back on Cancel.
#pragma once

#include <windows.h>

#include "sheets/sheet_context.h"

namespace qelt {

enum DeviceDialogControl : int {
    kEnvironmentDialogId = 1700,
    kEnvDiskSpace = 1712,
    kEnvMemory = 1715,
    kEnvPageFile = 1718,
    kEnvGeneral = 1721,
    kEnvDtp = 1722,
    kEnvWarning = 1723,
    kEnvVerdict = 1731,
    kSwitchDialogId = 3500,
    kSwitchPicture = 3510,
    kSwitchBox = 3512,
};

INT_PTR RunEnvironmentDialog(HWND owner, SheetContext* context);
INT_PTR RunOptionSwitchDialog(HWND owner, SheetContext* context);

// What the environment dialog measures; a test replaces it (null restores the platform's).
struct EnvironmentFigures {
    bool diskKnown = false;
    DWORD diskMb = 0;
    bool memoryKnown = false;
    DWORD memoryMb = 0;
    DWORD pageFileMb = 0;
};
using EnvironmentMeasure = EnvironmentFigures (*)();
void SetEnvironmentMeasureForTesting(EnvironmentMeasure measure);

}  // namespace qelt
