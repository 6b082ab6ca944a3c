/*
 * Puts values chosen by a test in the place of what the language code asks of the platform. The
 * constructor creates a registry root of its own, resets the shared globals and installs plain
 * functions that answer from them; the setters then change those globals or write below the root.
 * Because the globals are shared, a second scenario takes over from the first and resets its
 * language and abbreviations.
 */
#include "tests/resources/language_scenario.h"

#include "resources/language.h"
#include "tests/support/paths.h"

namespace qelt::test {
namespace {

// Opened relative to root_, so the setters write below the throwaway root.
constexpr wchar_t kLanguageKey[] = L"SOFTWARE\\Varnelco\\QXLANG\\0.0";

// State of the scenario in force; the platform seam takes plain functions.
LANGID g_userLanguage = 1033;
std::map<LANGID, std::wstring> g_abbreviations;

LCID WINAPI ScenarioUserLocale() {
    return MAKELCID(g_userLanguage, SORT_DEFAULT);
}

LANGID WINAPI ScenarioUserLanguage() {
    return g_userLanguage;
}

int WINAPI ScenarioLocaleInfo(LCID locale, LCTYPE type, LPWSTR data, int chars) {
    auto it = g_abbreviations.find(LANGIDFROMLCID(locale));
    if (type != LOCALE_SABBREVLANGNAME || it == g_abbreviations.end())
        return GetLocaleInfoW(locale, type, data, chars);
    // chars counts the terminator: "BUL" needs 4, and 3 is refused. Zero is also how
    // GetLocaleInfoW reports failure.
    if (it->second.empty() || static_cast<int>(it->second.size()) >= chars)
        return 0;
    wcscpy(data, it->second.c_str());
    return static_cast<int>(it->second.size()) + 1;
}

// Handed over by address, so it has to outlive the constructor that fills it.
LanguagePlatform g_platform;

}  // namespace

LanguageScenario::LanguageScenario() {
    static LONG counter = 0;
    // The process id separates test processes running side by side and the counter separates
    // scenarios within one: the first in process 4711 gets lang-4711-1.
    rootPath_ = L"Software\\QeltTest\\lang-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(InterlockedIncrement(&counter));
    RegCreateKeyExW(HKEY_CURRENT_USER, rootPath_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root_, nullptr);
    g_userLanguage = 1033;
    g_abbreviations.clear();
    g_platform = {ScenarioUserLocale, ScenarioUserLanguage, ScenarioLocaleInfo, root_};
    SetLanguagePlatformForTest(&g_platform);
}

LanguageScenario::~LanguageScenario() {
    // Withdrawn first, because the platform holds root_, which is closed next.
    SetLanguagePlatformForTest(nullptr);
    g_abbreviations.clear();
    if (root_)
        RegCloseKey(root_);
    RegDeleteTreeW(HKEY_CURRENT_USER, rootPath_.c_str());
}

void LanguageScenario::SetUserLanguage(LANGID language) {
    g_userLanguage = language;
}

void LanguageScenario::SetAbbreviation(LANGID language, const std::wstring& abbreviation) {
    g_abbreviations[language] = abbreviation;
}

bool LanguageScenario::SetBinary(const std::wstring& name, const void* data, DWORD size, DWORD type) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(root_, kLanguageKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    LONG rc = RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

bool LanguageScenario::SetDword(const std::wstring& name, DWORD value, const std::wstring& subkey) {
    if (subkey.empty())
        return SetBinary(name, &value, sizeof value, REG_DWORD);
    HKEY key = nullptr;
    // Backslashes separate registry keys, so a module path used as subkey becomes a chain of
    // nested keys; RegCreateKeyExW creates the missing levels.
    std::wstring path = std::wstring(kLanguageKey) + L"\\" + subkey;
    if (RegCreateKeyExW(root_, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    LONG rc = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

bool LanguageScenario::SetText(const std::wstring& name, const std::wstring& text, DWORD type) {
    // The size is in bytes and includes the terminator: 511 characters give 1024.
    return SetBinary(name, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)), type);
}

std::wstring FixtureModule(const std::wstring& name) {
    return BuildDir() + L"\\tests\\resource_fixtures\\" + name;
}

bool CopyModule(const std::wstring& source, const std::wstring& target) {
    return CopyFileW(source.c_str(), target.c_str(), FALSE) != FALSE;
}

}  // namespace qelt::test
