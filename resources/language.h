// The user-interface language: which languages the user prefers, in order, and what the platform
// and the language registry key say about each of them.
#pragma once

#include <windows.h>

namespace qelt {

// What the language choice asks of the platform. Production uses the platform's calls and
// HKEY_LOCAL_MACHINE; a test installs its own to choose languages and a scratch registry root.
struct LanguagePlatform {
    LCID(WINAPI* UserDefaultLocale)();
    LANGID(WINAPI* UserDefaultLanguage)();
    int(WINAPI* LocaleInfo)(LCID locale, LCTYPE type, LPWSTR data, int chars);
    HKEY registryRoot;  // holds "SOFTWARE\Varnelco\QXLANG\0.0"
};

// The platform in use: the real one unless a test replaced it.
const LanguagePlatform& CurrentLanguagePlatform();

// Replaces the platform (null restores the real one). For tests only.
void SetLanguagePlatformForTest(const LanguagePlatform* platform);

// The preferred languages of the user, best first, without repeats; US English (1033) is always
// among them.
constexpr int kMaxPreferredLanguages = 6;
struct PreferredLanguages {
    int count = 0;
    LANGID ids[kMaxPreferredLanguages] = {};
};
PreferredLanguages BuildPreferredLanguages();

// The platform's three-letter abbreviation of a language ("ENU"); false when it knows none.
constexpr int kAbbreviationChars = 16;
bool LanguageAbbreviation(LANGID language, wchar_t (&abbreviation)[kAbbreviationChars]);

// The language's dialog id offset in a module loaded under modulePath.
int DialogIdOffset(const wchar_t* modulePath, LANGID language);

// The text value named by a module path or pattern in the language key, when it is set; it
// replaces that module name.
bool ReadModuleNameReplacement(const wchar_t* name, wchar_t* replacement, size_t chars);

// The language of the user's default locale (the language string and template lookups choose by).
LANGID UserLanguage();

// The platform's form of "the same language, default sublanguage" (primary | 0x400).
constexpr LANGID DefaultSublanguageOf(LANGID language) {
    return MAKELANGID(PRIMARYLANGID(language), SUBLANG_DEFAULT);
}

}  // namespace qelt
