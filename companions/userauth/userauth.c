/* Stand-in for a user-authentication module, an outside module the driver calls by exported
 * name. It is not part of the driver and shows no dialog: its answers are scripted by the file
 * "<module>.INI" beside it (section "Script"), and every call is appended as one line to
 * "<module>.LOG" beside it.
 *
 * The block it fills: a 32-bit flag, then two ANSI text fields of 257 and 67 bytes.
 * Script keys: DefaultData1, DefaultData2 (written by the defaults call, flag 0), Result (of the
 * dialog call, default 1), UserAuth, Data1, Data2 (written by an accepted dialog call). */
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "companions/common/companion_script.h"

enum { kData1Offset = 4, kData1Bytes = 257, kData2Offset = 261, kData2Bytes = 67 };

static CompanionFiles files;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH)
        CompanionFilesInit(&files, instance);
    return TRUE;
}

static void PutText(unsigned char* block, int offset, int bytes, const char* key) {
    char text[512];
    CompanionRead(&files, key, "", text, sizeof text);
    memset(block + offset, 0, bytes);
    strncpy((char*)block + offset, text, bytes - 1);
}

__declspec(dllexport) int WINAPI VNUA_GetDefaultSetting(const char* capFile, const char* printer, void* block) {
    unsigned char* b = (unsigned char*)block;
    char line[1024];
    snprintf(line, sizeof line, "VNUA_GetDefaultSetting cap=%s printer=%s ua1=%.256s ua2=%.66s", capFile, printer,
             (const char*)b + kData1Offset, (const char*)b + kData2Offset);
    CompanionLog(&files, line);
    memset(b, 0, 4);
    PutText(b, kData1Offset, kData1Bytes, "DefaultData1");
    PutText(b, kData2Offset, kData2Bytes, "DefaultData2");
    return 1;
}

__declspec(dllexport) int WINAPI VNUA_DispUserAuthUI(HWND owner, const char* capFile, const char* printer, void* block) {
    unsigned char* b = (unsigned char*)block;
    char line[1024];
    snprintf(line, sizeof line, "VNUA_DispUserAuthUI owner=%s cap=%s printer=%s ua1=%.256s ua2=%.66s",
             IsWindow(owner) ? "window" : "none", capFile, printer, (const char*)b + kData1Offset,
             (const char*)b + kData2Offset);
    CompanionLog(&files, line);
    int result = CompanionReadInt(&files, "Result", 1);
    if (result) {
        DWORD flag = (DWORD)CompanionReadInt(&files, "UserAuth", 1);
        memcpy(b, &flag, 4);
        PutText(b, kData1Offset, kData1Bytes, "Data1");
        PutText(b, kData2Offset, kData2Bytes, "Data2");
    }
    return result;
}
