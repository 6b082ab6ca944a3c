// A chosen language setting for one test: the user's locale, the platform's abbreviations and the
// language registry key, the key living under a throwaway registry root of its own. Also where
// the fixture modules are and how to put one under another name.
#pragma once

#include <windows.h>

#include <map>
#include <string>

namespace qelt::test {

class LanguageScenario {
public:
    // User locale US English, no registry values, the platform's own abbreviations.
    LanguageScenario();
    ~LanguageScenario();
    LanguageScenario(const LanguageScenario&) = delete;
    LanguageScenario& operator=(const LanguageScenario&) = delete;

    void SetUserLanguage(LANGID language);
    // An empty abbreviation makes the platform know no name for the language.
    void SetAbbreviation(LANGID language, const std::wstring& abbreviation);

    // Values of the language key ("SOFTWARE\Varnelco\QXLANG\0.0"), or of a subkey of it.
    bool SetDword(const std::wstring& name, DWORD value, const std::wstring& subkey = L"");
    bool SetText(const std::wstring& name, const std::wstring& text, DWORD type = REG_SZ);
    bool SetBinary(const std::wstring& name, const void* data, DWORD size, DWORD type);

private:
    std::wstring rootPath_;  // below HKEY_CURRENT_USER
    HKEY root_ = nullptr;
};

// A fixture module of build/tests/resource_fixtures.
std::wstring FixtureModule(const std::wstring& name);

// Copies a file (a fixture or a module of the output folder) to target.
bool CopyModule(const std::wstring& source, const std::wstring& target);

}  // namespace qelt::test
