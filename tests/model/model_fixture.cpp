/*
 * Gives each test its own driver environment by filling a scratch folder and then pointing the
 * process-wide module state and the testing overrides at it. The destructor empties those settings
 * again, so two live DataSet objects would overwrite each other's paths. The file helpers work on
 * raw bytes, which lets the same functions serve INI text and binary cache files. SetKey builds on
 * them: it reads the whole file, edits one line and writes everything back.
 */
#include "tests/model/model_fixture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "model/model_environment.h"
#include "model/model_table.h"
#include "model/user_papers.h"
#include "platform/module_state.h"
#include "tests/support/paths.h"

namespace qelt::test {
namespace {

const wchar_t* const kSampleFiles[] = {
    L"QELT.DAT",     L"QELTHT.DLL",   L"QELTPAP.DAT", L"QELTUSR.DAT", L"QELT.CAP",     L"QELT.VER",     L"QELTCCM.DAT",
    L"QELTCMDC.BIN", L"QELTCMLT.BIN", L"QELTCMNA.BIN", L"QELTCMSR.BIN", L"QELTCMVI.BIN",
        L"VQ2410D.DAT",  L"VQ2410C.DAT",
    L"VQ2620CD.DAT", L"VQ2620CC.DAT", L"VQ4530D.DAT", L"VQ4530C.DAT", L"VQ4235CD.DAT", L"VQ4235CC.DAT",
    L"VQ4235C.VER",
};

std::string ReadFileBytes(const std::wstring& path) {
    // Binary mode keeps carriage returns and cache bytes unchanged. A missing file yields an empty
    // string, which callers cannot tell from an empty file.
    std::ifstream f(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Opening for output truncates, so the old content is replaced completely.
void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream f(std::filesystem::path(path), std::ios::binary);
    f << bytes;
}

// The size check comes first, so that "Duplex" does not match the longer key "DuplexOption".
bool SameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && _strnicmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// The carriage return is stripped too, because std::getline leaves it on lines read in binary
// mode.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

}  // namespace

void InitModelModuleState() {
    static bool done = false;
    if (done)
        return;
    done = true;
    InitModuleBasics(GetModuleHandleW(nullptr));
    wcscpy(Module().userPaperSection, L"UserDefPaper");
}

DataSet::DataSet(bool sampleData) {
    InitModelModuleState();
    cacheDir_ = folder_.File(L"cache");
    CreateDirectoryW(cacheDir_.c_str(), nullptr);
    userIni_ = cacheDir_ + L"\\QELT.INI";
    if (sampleData) {
        for (const wchar_t* name : kSampleFiles) {
            if (!CopyFileW(OutputFile(name).c_str(), Path(name).c_str(), FALSE))
                ADD_FAILURE() << "sample file missing: " << testing::PrintToString(std::wstring(name));
        }
    }
    // Drops models loaded by an earlier test, which would otherwise still be found under the same
    // driver names.
    ForgetLoadedModels();
    wcsncpy(Module().userIniPath, userIni_.c_str(), MAX_PATH - 1);
    SetDriverDirectoryForTesting(folder_.path());
    SetCacheDirectoryForTesting(cacheDir_);
    // Country 49 selects the millimetre paper lists; tests that need inch lists change it
    // afterwards.
    SetCountryCodeForTesting(49);
    SetJapaneseSystemForTesting(0);
}

// The scratch folder is a member and is destroyed after this body, so the models are released
// while their files still exist.
DataSet::~DataSet() {
    ForgetLoadedModels();
    Module().userIniPath[0] = L'\0';
    SetDriverDirectoryForTesting(L"");
    SetCacheDirectoryForTesting(L"");
    SetCountryCodeForTesting(0);
    SetJapaneseSystemForTesting(-1);
}

// Only memory is cleared. Cache files stay on disk, so the next ensure may still load from them.
void DataSet::ForgetLoadedModels() {
    ReleaseModelTable();
    ReleaseUserPaperCache();
}

void DataSet::Write(const std::wstring& name, const std::string& text) const {
    WriteFileBytes(Path(name), text);
}

std::string DataSet::Read(const std::wstring& name) const {
    return ReadFileBytes(Path(name));
}

std::string DataSet::ReadCache(const std::wstring& name) const {
    return ReadFileBytes(CachePath(name));
}

void DataSet::WriteCache(const std::wstring& name, const std::string& bytes) const {
    WriteFileBytes(CachePath(name), bytes);
}

// Only the first section with the given name is searched. Removing an absent key leaves the lines
// as they were, and a file that does not exist is created.
void DataSet::SetKey(const std::wstring& name,
                     const std::string& section,
                     const std::string& key,
                     const char* value) const {
    std::istringstream in(Read(name));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    bool inSection = false;
    bool done = false;
    size_t sectionEnd = std::string::npos;
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        std::string t = Trim(lines[i]);
        if (!t.empty() && t[0] == '[') {
            // The next header ends the section. Its index is kept, so that a new key can be
            // inserted in front of it.
            if (inSection) {
                sectionEnd = i;
                break;
            }
            inSection = SameNoCase(t, "[" + section + "]");
            continue;
        }
        size_t eq = t.find('=');
        if (inSection && eq != std::string::npos && SameNoCase(Trim(t.substr(0, eq)), key)) {
            if (value)
                lines[i] = key + "=" + value;
            else
                lines.erase(lines.begin() + static_cast<long>(i));
            done = true;
        }
    }
    if (!done && value) {
        if (inSection) {
            // No recorded end means the section runs to the end of the file, so the key is
            // appended there.
            size_t at = sectionEnd == std::string::npos ? lines.size() : sectionEnd;
            lines.insert(lines.begin() + static_cast<long>(at), key + "=" + value);
        } else {
            lines.push_back("[" + section + "]");
            lines.push_back(key + "=" + value);
        }
    }
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    Write(name, text);
}

}  // namespace qelt::test
