/* Stand-in for a job-information module, an outside module the driver calls by exported name.
 * It is not part of the driver. Its answers are scripted by the file "<module>.INI" beside it
 * (section "Script"), and every call is appended as one line to "<module>.LOG" beside it, with the
 * parameter block read at its fixed byte offsets, so that tests see exactly what the driver
 * passed.
 *
 * Script keys: Commands, AccessControl (the bytes handed out, as text; empty = nothing to send),
 * SizeResult (result of a call without buffers, default 1), Application1, Application2,
 * ApplicationResult (default 0). */
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "companions/common/companion_script.h"

static CompanionFiles files;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH)
        CompanionFilesInit(&files, instance);
    return TRUE;
}

static const char* TextAt(const void* block, size_t offset) {
    const char* text;
    memcpy(&text, (const char*)block + offset, sizeof text);
    return text ? text : "(null)";
}

static int IntAt(const void* block, size_t offset) {
    int value;
    memcpy(&value, (const char*)block + offset, sizeof value);
    return value;
}

/* Hands out the scripted text `key` as bytes: the size when buffer is null, else the bytes. */
static void HandOut(const char* key, unsigned char* buffer, int* size) {
    char text[1024];
    int length = CompanionRead(&files, key, "", text, sizeof text);
    if (!buffer) {
        *size = length;
        return;
    }
    if (length > *size)
        length = *size;
    memcpy(buffer, text, length);
    *size = length;
}

__declspec(dllexport) int WINAPI GetJobInfoAccessCtrlCmd(int mode, void* block, unsigned char* cmd, int* cmdSize,
                                                         unsigned char* ac, int* acSize) {
    char line[2048];
    snprintf(line, sizeof line,
             "GetJobInfoAccessCtrlCmd mode=%d printer=%s cap=%s job=%d nup=%d app=%s auth=%d ua1=%s ua2=%s "
             "reserved=%d buffers=%s",
             mode, TextAt(block, 0), TextAt(block, 8), IntAt(block, 16), IntAt(block, 20), TextAt(block, 24),
             IntAt(block, 32), TextAt(block, 40), TextAt(block, 48), IntAt(block, 56), cmd && ac ? "yes" : "no");
    CompanionLog(&files, line);
    if (!cmd || !ac) {
        HandOut("Commands", NULL, cmdSize);
        HandOut("AccessControl", NULL, acSize);
        return CompanionReadInt(&files, "SizeResult", 1);
    }
    HandOut("Commands", cmd, cmdSize);
    HandOut("AccessControl", ac, acSize);
    return 0;
}

__declspec(dllexport) int WINAPI GetJobInfoCmd(int mode, void* block, unsigned char* buffer, int* size) {
    char line[2048];
    if (mode == 2)
        snprintf(line, sizeof line, "GetJobInfoCmd mode=2 printer=%s cap=%s job=%d nup=%d app=%s reserved=%d buffer=%s",
                 TextAt(block, 0), TextAt(block, 8), IntAt(block, 16), IntAt(block, 20), TextAt(block, 24),
                 IntAt(block, 32), buffer ? "yes" : "no");
    else
        snprintf(line, sizeof line, "GetJobInfoCmd mode=%d printer=%s cap=%s job=%d nup=%d reserved=%d buffer=%s", mode,
                 TextAt(block, 0), TextAt(block, 8), IntAt(block, 16), IntAt(block, 20), IntAt(block, 24),
                 buffer ? "yes" : "no");
    CompanionLog(&files, line);
    HandOut("Commands", buffer, size);
    return buffer ? 0 : CompanionReadInt(&files, "SizeResult", 1);
}

__declspec(dllexport) int WINAPI GetPrintingApplication(int reserved, char* buffer, int* size) {
    int zeroed = 1;
    for (int i = 0; i < *size; ++i)
        zeroed &= buffer[i] == 0;
    char line[256];
    snprintf(line, sizeof line, "GetPrintingApplication reserved=%d size=%d zeroed=%s", reserved, *size,
             zeroed ? "yes" : "no");
    CompanionLog(&files, line);
    if (*size >= 120) {
        char text[256];
        int n = CompanionRead(&files, "Application1", "", text, sizeof text);
        memcpy(buffer, text, n < 60 ? n : 60);
        n = CompanionRead(&files, "Application2", "", text, sizeof text);
        memcpy(buffer + 60, text, n < 60 ? n : 60);
    }
    return CompanionReadInt(&files, "ApplicationResult", 0);
}
