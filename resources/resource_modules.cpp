#include "resources/resource_modules.h"

#include <cwchar>

#include "resources/language.h"
#include "resources/resource_modules_private.h"

namespace qelt {
namespace {

// Path buffers hold a registry replacement (up to 512 characters) with an abbreviation put in.
constexpr size_t kNameChars = 1024;
constexpr wchar_t kLocalAbbreviation[] = L"LOC";

// The module table. Any thread may load and free modules (capabilities, job dialogs and sheets
// run on the callers' threads), so the table has a lock of its own, held only while entries are
// read or written.
ModuleTableEntry g_table[kModuleTableSize];
SRWLOCK g_tableLock = SRWLOCK_INIT;

class TableLock {
public:
    explicit TableLock(bool exclusive) : exclusive_(exclusive) {
        exclusive_ ? AcquireSRWLockExclusive(&g_tableLock) : AcquireSRWLockShared(&g_tableLock);
    }
    ~TableLock() { exclusive_ ? ReleaseSRWLockExclusive(&g_tableLock) : ReleaseSRWLockShared(&g_tableLock); }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

private:
    bool exclusive_;
};

// Every "%s" of the pattern becomes the abbreviation. Other "%" characters stay as they are: the
// name is never used as a format, so a stray format item cannot read arguments that do not exist.
bool FillPattern(const wchar_t* pattern, const wchar_t* abbreviation, wchar_t* out, size_t chars) {
    size_t used = 0;
    size_t abbreviationLength = wcslen(abbreviation);
    for (const wchar_t* c = pattern; *c; ++c) {
        if (c[0] == L'%' && c[1] == L's') {
            if (used + abbreviationLength >= chars)
                return false;
            wmemcpy(out + used, abbreviation, abbreviationLength);
            used += abbreviationLength;
            ++c;
        } else {
            if (used + 1 >= chars)
                return false;
            out[used++] = *c;
        }
    }
    out[used] = L'\0';
    return true;
}

// Resource modules are mapped as data: no code of an outside module runs in the caller's process.
HMODULE LoadModuleFile(const wchar_t* path) {
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module && reinterpret_cast<ULONG_PTR>(module) <= 31) {
        FreeLibrary(module);
        return nullptr;
    }
    return module;
}

bool FileOpensForReading(const wchar_t* path) {
    UniqueFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

// A resource type or name as the enumeration reports it, kept beyond the callback.
struct ResourceName {
    WORD id = 0;
    wchar_t text[256] = {};
    bool valid = false;

    void Set(LPCWSTR name) {
        valid = true;
        if (IS_INTRESOURCE(name)) {
            id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
            return;
        }
        wcsncpy(text, name, ARRAYSIZE(text) - 1);
    }
    LPCWSTR get() const { return id ? MAKEINTRESOURCEW(id) : text; }
};

BOOL CALLBACK FirstTypeOtherThanVersion(HMODULE, LPWSTR type, LONG_PTR param) {
    if (IS_INTRESOURCE(type) && reinterpret_cast<ULONG_PTR>(type) == reinterpret_cast<ULONG_PTR>(RT_VERSION))
        return TRUE;
    reinterpret_cast<ResourceName*>(param)->Set(type);
    return FALSE;
}

BOOL CALLBACK FirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
    reinterpret_cast<ResourceName*>(param)->Set(name);
    return FALSE;
}

BOOL CALLBACK CountLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD, LONG_PTR param) {
    ++*reinterpret_cast<int*>(param);
    return TRUE;
}

// Kind 1 when the first resource of the first type other than the version type comes in two or
// more languages.
ModuleKind KindOf(HMODULE module) {
    ResourceName type;
    EnumResourceTypesW(module, FirstTypeOtherThanVersion, reinterpret_cast<LONG_PTR>(&type));
    if (!type.valid)
        return ModuleKind::DialogOffsets;
    ResourceName name;
    EnumResourceNamesW(module, type.get(), FirstName, reinterpret_cast<LONG_PTR>(&name));
    if (!name.valid)
        return ModuleKind::DialogOffsets;
    int languages = 0;
    EnumResourceLanguagesW(module, type.get(), name.get(), CountLanguage, reinterpret_cast<LONG_PTR>(&languages));
    return languages >= 2 ? ModuleKind::LanguageTagged : ModuleKind::DialogOffsets;
}

// The files of a name with a language abbreviation in the order they are tried: each preferred
// language the platform can name in turn; after the first language, the "LOC" form (one module
// for a local language) before any further language. take returns true to stop.
template <class Take>
bool ForEachPatternFile(const wchar_t* pattern, Take take) {
    PreferredLanguages languages = BuildPreferredLanguages();
    bool localTried = false;
    wchar_t path[kNameChars];
    for (int i = 0; i < languages.count; ++i) {
        wchar_t abbreviation[kAbbreviationChars];
        if (!LanguageAbbreviation(languages.ids[i], abbreviation))
            continue;
        if (FillPattern(pattern, abbreviation, path, ARRAYSIZE(path)) && take(path))
            return true;
        if (!localTried) {
            localTried = true;
            if (FillPattern(pattern, kLocalAbbreviation, path, ARRAYSIZE(path)) && take(path))
                return true;
        }
    }
    return false;
}

HMODULE LoadByPattern(const wchar_t* pattern) {
    HMODULE module = nullptr;
    ForEachPatternFile(pattern, [&](const wchar_t* path) { return (module = LoadModuleFile(path)) != nullptr; });
    return module;
}

// The registry's replacement of a name, or the name itself; false when it does not fit.
bool ModuleName(const wchar_t* pathOrPattern, wchar_t (&name)[kNameChars]) {
    if (ReadModuleNameReplacement(pathOrPattern, name, ARRAYSIZE(name)))
        return true;
    if (wcslen(pathOrPattern) >= ARRAYSIZE(name))
        return false;
    wcscpy(name, pathOrPattern);
    return true;
}

// A name without abbreviation: one module for all languages, recorded in the module table with
// the preferred languages (kind 1) or their dialog id offsets (kind 0). A full table refuses.
HMODULE LoadIntoTable(const wchar_t* path) {
    ModuleTableEntry entry;
    PreferredLanguages languages = BuildPreferredLanguages();
    {
        TableLock lock(false);
        bool freeEntry = false;
        for (const ModuleTableEntry& e : g_table)
            freeEntry |= e.module == nullptr;
        if (!freeEntry)
            return nullptr;
    }
    entry.module = LoadModuleFile(path);
    if (!entry.module)
        return nullptr;
    entry.kind = KindOf(entry.module);
    entry.count = languages.count;
    for (int i = 0; i < languages.count; ++i) {
        entry.list[i] =
            entry.kind == ModuleKind::LanguageTagged ? languages.ids[i] : DialogIdOffset(path, languages.ids[i]);
    }
    TableLock lock(true);
    for (ModuleTableEntry& e : g_table) {
        if (e.module == nullptr) {
            e = entry;
            return entry.module;
        }
    }
    // Another thread took the last entry meanwhile.
    FreeLibrary(entry.module);
    return nullptr;
}

}  // namespace

// The registry may replace the name (a value named by the name itself); a name with "%s" is then
// resolved by language, any other is loaded as it stands and recorded in the module table.
HMODULE LoadResourceModule(const wchar_t* pathOrPattern) {
    if (!pathOrPattern || !*pathOrPattern) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    wchar_t name[kNameChars];
    if (!ModuleName(pathOrPattern, name)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
    }
    HMODULE module = wcschr(name, L'%') ? LoadByPattern(name) : LoadIntoTable(name);
    if (!module)
        SetLastError(ERROR_MOD_NOT_FOUND);
    return module;
}

bool ResourceModuleFile(const wchar_t* pathOrPattern, wchar_t* path, size_t chars, FileStamp* stamp) {
    wchar_t name[kNameChars];
    if (!pathOrPattern || !*pathOrPattern || !path || chars == 0 || !ModuleName(pathOrPattern, name))
        return false;
    auto take = [&](const wchar_t* candidate) {
        if (wcslen(candidate) >= chars)
            return false;
        *stamp = FileStamp::Of(candidate);
        if (!stamp->Exists())
            return false;
        wcscpy(path, candidate);
        return true;
    };
    return wcschr(name, L'%') ? ForEachPatternFile(name, take) : take(name);
}

void FreeResourceModule(HMODULE module) {
    if (!module)
        return;
    {
        TableLock lock(true);
        for (ModuleTableEntry& e : g_table) {
            if (e.module == module) {
                e = ModuleTableEntry{};
                break;
            }
        }
    }
    FreeLibrary(module);
}

bool FindModuleTableEntry(HMODULE module, ModuleTableEntry* entry) {
    if (!module)
        return false;
    TableLock lock(false);
    for (const ModuleTableEntry& e : g_table) {
        if (e.module == module) {
            *entry = e;
            return true;
        }
    }
    return false;
}

// Unlike a module, a file of a pattern is looked for in every preferred language before its
// "LOC" form.
bool FindLanguageFile(wchar_t* path, size_t chars) {
    if (!path || chars == 0 || !*path)
        return false;
    if (!wcschr(path, L'%'))
        return FileOpensForReading(path);
    wchar_t candidate[kNameChars];
    PreferredLanguages languages = BuildPreferredLanguages();
    auto tryAbbreviation = [&](const wchar_t* abbreviation) {
        if (!FillPattern(path, abbreviation, candidate, ARRAYSIZE(candidate)) || wcslen(candidate) >= chars)
            return false;
        if (!FileOpensForReading(candidate))
            return false;
        wcscpy(path, candidate);
        return true;
    };
    for (int i = 0; i < languages.count; ++i) {
        wchar_t abbreviation[kAbbreviationChars];
        if (LanguageAbbreviation(languages.ids[i], abbreviation) && tryAbbreviation(abbreviation))
            return true;
    }
    return tryAbbreviation(kLocalAbbreviation);
}

}  // namespace qelt
