/* Scripted answers and a call log for the stand-in outside modules: "<module>.INI" and
 * "<module>.LOG" beside the module's own file. */
#pragma once

#include <windows.h>

typedef struct CompanionFiles {
    char script[MAX_PATH];
    char log[MAX_PATH];
} CompanionFiles;

void CompanionFilesInit(CompanionFiles* files, HINSTANCE instance);

/* A value of section "Script" into buffer; returns its length. */
int CompanionRead(const CompanionFiles* files, const char* key, const char* fallback, char* buffer, int size);
int CompanionReadInt(const CompanionFiles* files, const char* key, int fallback);

/* Appends one line to the log. */
void CompanionLog(const CompanionFiles* files, const char* line);
