/*
 * Derives the script and log paths from a module's own file name, then reads scripted answers and
 * appends log lines through them. CompanionFilesInit must run first, since the other functions
 * rely on the paths it stores.
 */
#include "companions/common/companion_script.h"

#include <string.h>

void CompanionFilesInit(CompanionFiles* files, HINSTANCE instance) {
    char path[MAX_PATH] = {0};
    DWORD n = GetModuleFileNameA(instance, path, MAX_PATH);
    /* Leaves room for the four-character extension and the terminator: at most 255 + 4 + 1 = 260
       characters. */
    if (n == 0 || n >= MAX_PATH - 4)
        return;
    char* dot = strrchr(path, '.');
    /* A dot in a folder name, as in C:\a.b\mod, does not start an extension. */
    if (!dot || strchr(dot, '\\'))
        dot = path + n;
    *dot = 0;
    strcpy(files->script, path);
    strcat(files->script, ".INI");
    strcpy(files->log, path);
    strcat(files->log, ".LOG");
}

int CompanionRead(const CompanionFiles* files, const char* key, const char* fallback, char* buffer, int size) {
    return (int)GetPrivateProfileStringA("Script", key, fallback, buffer, (DWORD)size, files->script);
}

int CompanionReadInt(const CompanionFiles* files, const char* key, int fallback) {
    return (int)GetPrivateProfileIntA("Script", key, fallback, files->script);
}

void CompanionLog(const CompanionFiles* files, const char* line) {
    HANDLE file = CreateFileA(files->log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, line, (DWORD)strlen(line), &written, NULL);
    WriteFile(file, "\r\n", 2, &written, NULL);
    CloseHandle(file);
}
