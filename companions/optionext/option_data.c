/*
 * Copies the script's section "Options" into the data file under the printer's name, and writes
 * one log line for an option call.
 */
#include "companions/optionext/option_data.h"

#include <stdio.h>

int WriteOptionData(const CompanionFiles* files, const char* path, const char* printer) {
    char options[4096] = {0};
    DWORD n = GetPrivateProfileSectionA("Options", options, sizeof options, files->script);
    /* Without option lines or a printer name nothing is written and the file stays as it was. */
    if (n == 0 || !printer || !*printer)
        return 0;
    WritePrivateProfileStringA(printer, NULL, NULL, path);
    return WritePrivateProfileSectionA(printer, options, path) ? 1 : 0;
}

void LogOptionCall(const CompanionFiles* files, const char* call, const char* printer, int answer) {
    char line[512];
    snprintf(line, sizeof line, "%s printer=%s answer=%d", call, printer ? printer : "(null)", answer);
    CompanionLog(files, line);
}
