#include "platform/font_module_path.h"

#include <cwchar>

#include "platform/spooler.h"

namespace qelt {
namespace {

bool HasExtension(const wchar_t* path, const wchar_t* extension) {
    const wchar_t* dot = path ? wcsrchr(path, L'.') : nullptr;
    return dot && _wcsicmp(dot + 1, extension) == 0;
}

const wchar_t* FileNameOf(const wchar_t* path) {
    const wchar_t* slash = wcsrchr(path, L'\\');
    return slash ? slash + 1 : path;
}

}  // namespace

// Windows installs the font module as the driver's data file. Wine's graphics path reads the data
// file as the printer's page description instead, so there the data file is that description and
// the font module is installed among the dependent files under its own name.
std::wstring FontModulePath(HANDLE printer) {
    InfoBlock block = QueryPrinterDriver(printer, 3);
    const auto* info = block.As<DRIVER_INFO_3W>();
    if (!info)
        return {};
    if (HasExtension(info->pDataFile, L"DLL"))
        return info->pDataFile;
    for (const wchar_t* file = info->pDependentFiles; file && *file; file += wcslen(file) + 1)
        if (_wcsicmp(FileNameOf(file), kFontModuleName) == 0)
            return file;
    return {};
}

}  // namespace qelt
