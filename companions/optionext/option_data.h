/* The option data file the extension modules write: section = printer name, the keys of the
 * script's section "Options" (among them "Installed", the option bits). */
#pragma once

#include "companions/common/companion_script.h"

/* Writes the printer's section of the data file at path; returns non-zero when written. */
int WriteOptionData(const CompanionFiles* files, const char* path, const char* printer);

/* Logs one call: its name, the printer and the answer. */
void LogOptionCall(const CompanionFiles* files, const char* call, const char* printer, int answer);
