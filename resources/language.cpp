#include "resources/language.h"

#include <cwchar>
#include <cwctype>

#include "platform/unique.h"

namespace qelt {
namespace {

const LanguagePlatform kRealPlatform = {GetUserDefaultLCID, GetUserDefaultLangID, GetLocaleInfoW, HKEY_LOCAL_MACHINE};
const LanguagePlatform* g_platform = &kRealPlatform;

constexpr wchar_t kLanguageKey[] = L"SOFTWARE\\Varnelco\\QXLANG\\0.0";

// Dialog id offsets of the languages a one-version-per-resource module may carry. The module's
// own registry subkey can override them. (Only the offsets live here: the abbreviation used to
// find a module is always the platform's.)
struct LanguageOffset {
    LANGID language;
    int offset;
};
constexpr LanguageOffset kLanguageOffsets[] = {
    {1033, 0},     {1041, 1000},  {1030, 2000},  {1043, 3000},  {2057, 4000},  {1035, 5000},  {1036, 6000},
    {1031, 7000},  {1032, 8000},  {1037, 9000},  {1040, 10000}, {1044, 11000}, {2070, 12000}, {1034, 13000},
    {1053, 14000}, {1055, 15000}, {1026, 16000}, {1029, 17000}, {1038, 18000}, {1045, 19000}, {1049, 20000},
    {1058, 21000}, {2052, 22000}, {1028, 23000}, {1042, 24000},
};
static_assert(ARRAYSIZE(kLanguageOffsets) == 25);

UniqueHkey OpenLanguageKey(const wchar_t* subkey) {
    wchar_t path[1024];
    wcscpy(path, kLanguageKey);
    if (subkey) {
        size_t used = wcslen(path);
        if (used + 1 + wcslen(subkey) >= ARRAYSIZE(path))
            return UniqueHkey();
        path[used] = L'\\';
        wcscpy(path + used + 1, subkey);
    }
    UniqueHkey key;
    if (RegOpenKeyExW(CurrentLanguagePlatform().registryRoot, path, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        key.release();
    return key;
}

// A 32-bit value; values of another type or size count as absent.
bool ReadDword(HKEY key, const wchar_t* name, DWORD* value) {
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof data;
    if (!key || RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS)
        return false;
    if (type != REG_DWORD || size != sizeof data)
        return false;
    *value = data;
    return true;
}

bool ReadLanguageValue(HKEY key, const wchar_t* name, LANGID* language) {
    DWORD value = 0;
    if (!ReadDword(key, name, &value))
        return false;
    *language = LOWORD(value);
    return true;
}

// A language the platform can name; the neutral pseudo-languages (the user's and the system's
// default) are not languages of a module.
bool IsKnownLanguage(LANGID language) {
    wchar_t abbreviation[kAbbreviationChars];
    return PRIMARYLANGID(language) != LANG_NEUTRAL && LanguageAbbreviation(language, abbreviation);
}

void AddPreferred(PreferredLanguages* list, LANGID language) {
    if (!IsKnownLanguage(language))
        return;
    for (int i = 0; i < list->count; ++i) {
        if (list->ids[i] == language)
            return;
    }
    if (list->count < kMaxPreferredLanguages)
        list->ids[list->count++] = language;
}

bool ReadOffsetValue(HKEY key, LANGID language, int* offset) {
    wchar_t name[16];
    _itow(static_cast<int>(language), name, 10);
    DWORD value = 0;
    if (!ReadDword(key, name, &value))
        return false;
    *offset = static_cast<int>(value);
    return true;
}

bool TableOffset(LANGID language, int* offset) {
    for (const LanguageOffset& row : kLanguageOffsets) {
        if (row.language == language) {
            *offset = row.offset;
            return true;
        }
    }
    return false;
}

}  // namespace

const LanguagePlatform& CurrentLanguagePlatform() {
    return *g_platform;
}

void SetLanguagePlatformForTest(const LanguagePlatform* platform) {
    g_platform = platform ? platform : &kRealPlatform;
}

// The list is rebuilt for every load, so that a change of the registry or of the user's locale
// takes effect with the next module: "LanguageID" and its default-sublanguage form, the user's
// locale and its default-sublanguage form, "DefaultLanguageID", and US English last. Languages
// the platform cannot name are left out, and so are repeats (a repeated language would only
// repeat a failed attempt).
PreferredLanguages BuildPreferredLanguages() {
    PreferredLanguages list;
    LANGID language = 0;
    const UniqueHkey key = OpenLanguageKey(nullptr);
    if (ReadLanguageValue(key.get(), L"LanguageID", &language)) {
        AddPreferred(&list, language);
        AddPreferred(&list, DefaultSublanguageOf(language));
    }
    LANGID user = LANGIDFROMLCID(CurrentLanguagePlatform().UserDefaultLocale());
    AddPreferred(&list, user);
    AddPreferred(&list, DefaultSublanguageOf(user));
    if (ReadLanguageValue(key.get(), L"DefaultLanguageID", &language))
        AddPreferred(&list, language);
    AddPreferred(&list, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    return list;
}

// Only letters and digits are accepted: the abbreviation becomes part of a file name.
bool LanguageAbbreviation(LANGID language, wchar_t (&abbreviation)[kAbbreviationChars]) {
    abbreviation[0] = L'\0';
    int chars = CurrentLanguagePlatform().LocaleInfo(MAKELCID(language, SORT_DEFAULT), LOCALE_SABBREVLANGNAME,
                                                     abbreviation, kAbbreviationChars);
    abbreviation[kAbbreviationChars - 1] = L'\0';
    if (chars <= 1 || abbreviation[0] == L'\0') {
        abbreviation[0] = L'\0';
        return false;
    }
    for (const wchar_t* c = abbreviation; *c; ++c) {
        if (!iswalnum(*c) || *c > 0x7F) {
            abbreviation[0] = L'\0';
            return false;
        }
    }
    return true;
}

// The module's registry subkey (named by its full path) first, by the language and then by its
// default-sublanguage form; then the compiled table the same way; else 0.
int DialogIdOffset(const wchar_t* modulePath, LANGID language) {
    int offset = 0;
    if (modulePath && *modulePath) {
        UniqueHkey key = OpenLanguageKey(modulePath);
        if (key && (ReadOffsetValue(key.get(), language, &offset) ||
                    ReadOffsetValue(key.get(), DefaultSublanguageOf(language), &offset)))
            return offset;
    }
    if (TableOffset(language, &offset) || TableOffset(DefaultSublanguageOf(language), &offset))
        return offset;
    return 0;
}

// The value holds at most 1024 bytes of text; a longer value, one of another type or an empty one
// replaces nothing. The result is always terminated.
bool ReadModuleNameReplacement(const wchar_t* name, wchar_t* replacement, size_t chars) {
    if (!name || !replacement || chars == 0)
        return false;
    UniqueHkey key = OpenLanguageKey(nullptr);
    if (!key)
        return false;
    // Room for one character more than the limit, so that a text of exactly 1024 bytes without a
    // terminator is read whole rather than refused for the terminator the platform would add.
    constexpr DWORD kMaxBytes = 1024;
    wchar_t text[kMaxBytes / sizeof(wchar_t) + 2] = {};
    DWORD type = 0;
    DWORD size = kMaxBytes + sizeof(wchar_t);
    if (RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS)
        return false;
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || size > kMaxBytes)
        return false;
    text[size / sizeof(wchar_t)] = L'\0';
    size_t length = wcslen(text);
    if (length == 0 || length >= chars)
        return false;
    wcscpy(replacement, text);
    return true;
}

LANGID UserLanguage() {
    return CurrentLanguagePlatform().UserDefaultLanguage();
}

}  // namespace qelt
