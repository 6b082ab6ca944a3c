/* Stand-in for the network option-extension module, an outside module the driver loads from the
 * system folder. It asks no printer: its answers are scripted by "QLNETEXT.INI" beside it and
 * every call is appended to "QLNETEXT.LOG" beside it.
 *
 * Section "Script": ValidPort, Capability (answers of IsValidPort and GetNetextCapability,
 * default 1), Read (answer of both reads, default 1), DataFile (the path GetDataFileName reports,
 * default "QLNETEXT.DAT" beside the module), ReportedLength (what GetDataFileName returns,
 * default the path's length). Section "Options": the printer's section of the data file, written
 * by a read that answers 1. */
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "companions/optionext/option_data.h"

static CompanionFiles files;
static char defaultDataFile[MAX_PATH];

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        CompanionFilesInit(&files, instance);
        strcpy(defaultDataFile, files.script);
        char* dot = strrchr(defaultDataFile, '.');
        if (dot)
            strcpy(dot, ".DAT");
    }
    return TRUE;
}

static void DataFile(char* path, int size) {
    CompanionRead(&files, "DataFile", defaultDataFile, path, size);
}

static int ScriptedRead(const char* call, const char* printer) {
    int answer = CompanionReadInt(&files, "Read", 1);
    if (answer == 1) {
        char path[MAX_PATH];
        DataFile(path, sizeof path);
        WriteOptionData(&files, path, printer);
    }
    LogOptionCall(&files, call, printer, answer);
    return answer;
}

__declspec(dllexport) int WINAPI IsValidPort(const char* printer) {
    int answer = CompanionReadInt(&files, "ValidPort", 1);
    LogOptionCall(&files, "IsValidPort", printer, answer);
    return answer;
}

__declspec(dllexport) int WINAPI GetNetextCapability(const char* printer) {
    int answer = CompanionReadInt(&files, "Capability", 1);
    LogOptionCall(&files, "GetNetextCapability", printer, answer);
    return answer;
}

__declspec(dllexport) int WINAPI ReadPrinterOptionFlag32(const char* printer, int a, int b, int c, DWORD flags) {
    char call[64];
    snprintf(call, sizeof call, "ReadPrinterOptionFlag32 flags=0x%lX", (unsigned long)flags);
    (void)a, (void)b, (void)c;
    return ScriptedRead(call, printer);
}

__declspec(dllexport) int WINAPI ReadPrinterOption32(const char* printer, HWND owner, int a, int b) {
    (void)a, (void)b;
    return ScriptedRead(IsWindow(owner) ? "ReadPrinterOption32 owner=window" : "ReadPrinterOption32 owner=none",
                        printer);
}

__declspec(dllexport) int WINAPI GetDataFileName(const char* printer, char* buffer, int size) {
    char path[1024];
    DataFile(path, sizeof path);
    int length = (int)strlen(path);
    int reported = CompanionReadInt(&files, "ReportedLength", length);
    if (buffer && size > 0) {
        /* A module that ignores the size fills the whole buffer without a terminator. */
        if (length >= size)
            memcpy(buffer, path, (size_t)size);
        else
            strcpy(buffer, path);
    }
    LogOptionCall(&files, "GetDataFileName", printer, reported);
    return reported;
}
