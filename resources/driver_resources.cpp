/*
 * Turns names configured in the data file into full paths and hands them on for loading or for a
 * file search. Each lookup reads a key, joins the value to the driver's folder and passes the
 * result with any "%s" still in it, because the language is filled in by LoadResourceModule or
 * FindLanguageFile. Modules have a second, built-in name to try, while the help file depends on
 * its key alone. No state is kept here between calls.
 */
#include "resources/driver_resources.h"

#include <cwchar>
#include <memory>

#include "model/ini_file.h"
#include "resources/resource_modules.h"

namespace qelt {
namespace {

constexpr size_t kPathChars = 1024;
constexpr wchar_t kDataFileName[] = L"QELT.DAT";
constexpr wchar_t kGeneralSection[] = L"General";

// An empty name stops at the first test, so the second character is not read past the terminator.
bool IsAbsolute(const wchar_t* name) {
    return (name[0] && name[1] == L':') || name[0] == L'\\';
}

// directory + name; an absolute name stands alone.
bool JoinPath(const wchar_t* directory, const wchar_t* name, wchar_t* out, size_t chars) {
    out[0] = L'\0';
    size_t directoryLength = IsAbsolute(name) || !directory ? 0 : wcslen(directory);
    bool separator = directoryLength > 0 && directory[directoryLength - 1] != L'\\';
    // Equality fails too, because the terminator needs a place: "C:\drv" with "QELT.DAT" is 6 + 1
    // + 8 = 15 characters and needs a buffer of 16.
    if (directoryLength + (separator ? 1 : 0) + wcslen(name) >= chars)
        return false;
    wmemcpy(out, directory, directoryLength);
    if (separator)
        out[directoryLength++] = L'\\';
    wcscpy(out + directoryLength, name);
    return true;
}

// A key of "QELT.DAT": the driver's section first, then "General".
bool ReadDataFileKey(const wchar_t* directory,
                     const wchar_t* driverName,
                     const wchar_t* key,
                     wchar_t* value,
                     DWORD chars) {
    wchar_t dataFile[kPathChars];
    value[0] = L'\0';
    if (!JoinPath(directory, kDataFileName, dataFile, ARRAYSIZE(dataFile)))
        return false;
    // The data file as the process last parsed it (read again when it changed on disk).
    const std::shared_ptr<const IniFile> data = IniFile::Shared(dataFile);
    // A key without text in the driver's section falls through to the shared one.
    if (driverName && *driverName && data->Read(driverName, key, value, chars) > 0)
        return true;
    return data->Read(kGeneralSection, key, value, chars) > 0;
}

HMODULE LoadFromDirectory(const wchar_t* directory, const wchar_t* name) {
    wchar_t path[kPathChars];
    return JoinPath(directory, name, path, ARRAYSIZE(path)) ? LoadResourceModule(path) : nullptr;
}

}  // namespace

bool ModuleDirectory(HMODULE module, wchar_t* directory, size_t chars) {
    wchar_t path[kPathChars];
    DWORD length = GetModuleFileNameW(module, path, ARRAYSIZE(path));
    // A truncated path is reported as the full buffer size, so that length counts as failure.
    if (length == 0 || length >= ARRAYSIZE(path))
        return false;
    wchar_t* slash = wcsrchr(path, L'\\');
    if (!slash)
        return false;
    slash[1] = L'\0';
    if (wcslen(path) >= chars)
        return false;
    wcscpy(directory, path);
    return true;
}

// The configured name ("StringResDLL" or "DialogResDLL") first; when it is missing or does not
// load, the default pattern in the same folder.
HMODULE LoadDriverResourceModule(const wchar_t* directory, const wchar_t* driverName, ResourceModuleRole role) {
    const wchar_t* key = role == ResourceModuleRole::Strings ? L"StringResDLL" : L"DialogResDLL";
    // With the abbreviation "ENU" the string pattern becomes QELTSENU.DLL.
    const wchar_t* fallback = role == ResourceModuleRole::Strings ? L"QELTS%s.DLL" : L"QELTR%s.DLL";
    wchar_t configured[MAX_PATH];
    if (ReadDataFileKey(directory, driverName, key, configured, ARRAYSIZE(configured))) {
        if (HMODULE module = LoadFromDirectory(directory, configured))
            return module;
        // The configured name was the default pattern itself, so a second attempt would only
        // repeat the failure.
        if (_wcsicmp(configured, fallback) == 0)
            return nullptr;
    }
    HMODULE module = LoadFromDirectory(directory, fallback);
    // A path too long to join fails before any load sets an error, so the code is set here.
    if (!module)
        SetLastError(ERROR_MOD_NOT_FOUND);
    return module;
}

bool FindDriverHelpFile(const wchar_t* directory, const wchar_t* driverName, wchar_t* path, size_t chars) {
    wchar_t configured[MAX_PATH];
    wchar_t candidate[kPathChars];
    if (!path || chars == 0 || !ReadDataFileKey(directory, driverName, L"Help File", configured, ARRAYSIZE(configured)))
        return false;
    // FindLanguageFile rewrites candidate in place with the name that opened, so its length can be
    // checked against the caller's buffer only afterwards.
    if (!JoinPath(directory, configured, candidate, ARRAYSIZE(candidate)) ||
        !FindLanguageFile(candidate, ARRAYSIZE(candidate)) || wcslen(candidate) >= chars)
        return false;
    wcscpy(path, candidate);
    return true;
}

}  // namespace qelt
