#include "resources/driver_resources.h"

#include <algorithm>
#include <cwchar>
#include <memory>

#include "model/ini_file.h"
#include "platform/file_stamp.h"
#include "resources/language.h"
#include "resources/resource_modules.h"
#include "resources/resource_modules_private.h"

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

bool FileInDirectory(const wchar_t* directory, const wchar_t* name, wchar_t* file, size_t chars, FileStamp* stamp) {
    wchar_t path[kPathChars];
    return JoinPath(directory, name, path, ARRAYSIZE(path)) && ResourceModuleFile(path, file, chars, stamp);
}

struct RoleNames {
    const wchar_t* key;
    const wchar_t* fallback;
};
RoleNames NamesOf(ResourceModuleRole role) {
    return role == ResourceModuleRole::Strings ? RoleNames{L"StringResDLL", L"QELTS%s.DLL"}
                                               : RoleNames{L"DialogResDLL", L"QELTR%s.DLL"};
}

// The file LoadDriverResourceModule maps, in its order, without mapping it, and its stamp.
bool DriverResourceFile(const wchar_t* directory,
                        const wchar_t* driverName,
                        ResourceModuleRole role,
                        wchar_t* file,
                        size_t chars,
                        FileStamp* stamp) {
    const RoleNames names = NamesOf(role);
    wchar_t configured[MAX_PATH];
    if (ReadDataFileKey(directory, driverName, names.key, configured, ARRAYSIZE(configured))) {
        if (FileInDirectory(directory, configured, file, chars, stamp))
            return true;
        if (_wcsicmp(configured, names.fallback) == 0)
            return false;
    }
    return FileInDirectory(directory, names.fallback, file, chars, stamp);
}

// The kept string module, the file it was mapped from and, for a module that serves several
// languages, the preferred languages it was recorded with.
struct KeptModule {
    wchar_t file[kPathChars] = {};
    FileStamp stamp;
    bool severalLanguages = false;
    PreferredLanguages languages;
    SharedResourceModule module;
};

bool SameLanguages(const PreferredLanguages& a, const PreferredLanguages& b) {
    return a.count == b.count && std::equal(a.ids, a.ids + a.count, b.ids);
}
SRWLOCK g_keptLock = SRWLOCK_INIT;
KeptModule g_kept;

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
    const RoleNames names = NamesOf(role);
    wchar_t configured[MAX_PATH];
    if (ReadDataFileKey(directory, driverName, names.key, configured, ARRAYSIZE(configured))) {
        if (HMODULE module = LoadFromDirectory(directory, configured))
            return module;
        if (_wcsicmp(configured, names.fallback) == 0)
            return nullptr;
    }
    HMODULE module = LoadFromDirectory(directory, names.fallback);
    if (!module)
        SetLastError(ERROR_MOD_NOT_FOUND);
    return module;
}

SharedResourceModule KeptDriverStringModule(const wchar_t* directory, const wchar_t* driverName) {
    wchar_t file[kPathChars];
    FileStamp stamp;
    const bool known =
        DriverResourceFile(directory, driverName, ResourceModuleRole::Strings, file, ARRAYSIZE(file), &stamp);
    if (known) {
        AcquireSRWLockShared(&g_keptLock);
        SharedResourceModule kept;
        bool severalLanguages = false;
        PreferredLanguages languages;
        if (g_kept.module && _wcsicmp(g_kept.file, file) == 0 && g_kept.stamp.StillHolds(stamp)) {
            kept = g_kept.module;
            severalLanguages = g_kept.severalLanguages;
            languages = g_kept.languages;
        }
        ReleaseSRWLockShared(&g_keptLock);
        // A module of several languages serves them in the order of the language choice it was
        // loaded with.
        if (kept && (!severalLanguages || SameLanguages(languages, BuildPreferredLanguages())))
            return kept;
    }
    HMODULE loaded = LoadDriverResourceModule(directory, driverName, ResourceModuleRole::Strings);
    if (!loaded)
        return nullptr;
    SharedResourceModule module(loaded, FreeResourceModule);
    if (known) {
        ModuleTableEntry entry;
        const bool severalLanguages = FindModuleTableEntry(loaded, &entry);
        const PreferredLanguages languages = severalLanguages ? BuildPreferredLanguages() : PreferredLanguages();
        AcquireSRWLockExclusive(&g_keptLock);
        wcscpy(g_kept.file, file);
        g_kept.stamp = stamp;
        g_kept.severalLanguages = severalLanguages;
        g_kept.languages = languages;
        g_kept.module = module;
        ReleaseSRWLockExclusive(&g_keptLock);
    }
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
