/* Stand-in for the USB option-extension module, an outside module the driver loads from its own
 * folder. It asks no printer: its answers are scripted by "QLUSBEXT.INI" beside it and every
 * call is appended to "QLUSBEXT.LOG" beside it.
 *
 * Section "Script": Answer (of ReadPrinterOptionUSB, default 1), Written (of
 * ReadPrinterOptionUSB2, default 1). Section "Options": the printer's section of the data file
 * "QLUSBEXT.DAT" in the user's application-data folder, written by ReadPrinterOptionUSB2. */
#include <windows.h>
#include <shlobj.h>

#include <stdio.h>
#include <string.h>

#include "companions/optionext/option_data.h"

static CompanionFiles files;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH)
        CompanionFilesInit(&files, instance);
    return TRUE;
}

__declspec(dllexport) int WINAPI ReadPrinterOptionUSB(const char* printer) {
    int answer = CompanionReadInt(&files, "Answer", 1);
    LogOptionCall(&files, "ReadPrinterOptionUSB", printer, answer);
    return answer;
}

__declspec(dllexport) int WINAPI ReadPrinterOptionUSB2(const char* printer) {
    int answer = CompanionReadInt(&files, "Written", 1);
    char path[MAX_PATH];
    if (answer && SUCCEEDED(SHGetFolderPathA(NULL, CSIDL_APPDATA, NULL, SHGFP_TYPE_CURRENT, path))) {
        strncat(path, "\\QLUSBEXT.DAT", MAX_PATH - 1 - strlen(path));
        WriteOptionData(&files, path, printer);
    }
    LogOptionCall(&files, "ReadPrinterOptionUSB2", printer, answer);
    return answer;
}
