#include "companions/optionext/option_data.h"

int WriteOptionData(const CompanionFiles* files, const char* path, const char* printer) {
    char options[4096] = {0};
    DWORD n = GetPrivateProfileSectionA("Options", options, sizeof options, files->script);
    if (n == 0 || !printer || !*printer)
        return 0;
    WritePrivateProfileStringA(printer, NULL, NULL, path);
    return WritePrivateProfileSectionA(printer, options, path) ? 1 : 0;
}
