/*
 * Answers questions about a driver from its text data files: which data file or outside module
 * belongs to it, what version text to show, and which colour settings and profiles it offers. Most
 * functions take loaded files or a path opened through IniFile::Shared, and return copies of the
 * values found. ReadColourSetting also stores ids in two tables shared by the whole process, so
 * RememberedColourSettingId has something to return only after a matching read.
 * ColourProfilesOfDriver finds a model's two description files through the index, then hands over
 * to ColourProfiles.
 */
#include "model/capability_files.h"

#include <array>
#include <cwctype>
#include <iterator>
#include <memory>

#include "model/data_index.h"
#include "model/ini_file.h"
#include "model/model_environment.h"
#include "platform/module_state.h"
#include "platform/spooler.h"
#include "platform/unique.h"

namespace qelt {
namespace {

constexpr size_t kRememberedIds = 64;
std::array<int, kRememberedIds> g_colourIds = [] {
    std::array<int, kRememberedIds> ids{};
    ids.fill(-1);
    return ids;
}();
// Copies the -1 entries of g_colourIds, so it must stay below it: globals of one source file are
// initialised in the order they are defined.
std::array<int, kRememberedIds> g_gammaIds = g_colourIds;

std::array<int, kRememberedIds>* IdTable(const wchar_t* table) {
    if (_wcsicmp(table, L"Color") == 0)
        return &g_colourIds;
    if (_wcsicmp(table, L"Gamma") == 0)
        return &g_gammaIds;
    return nullptr;
}

// extension comes without its dot. "icm" matches "a.ICM", while a bare ".icm" fails the length
// test because nothing stands before the dot.
bool EndsWithExtension(const std::wstring& name, const wchar_t* extension) {
    size_t n = name.size();
    if (n < 5 || name[n - 4] != L'.')
        return false;
    for (size_t i = 0; i < 3; ++i)
        if (std::towlower(name[n - 3 + i]) != std::towlower(extension[i]))
            return false;
    return true;
}

// The profile keywords; each is recognised by its first letter and the rest of its spelling.
constexpr const wchar_t* kProfileKeywords[] = {L"DigitalCamera", L"Light", L"Natural", L"sRGB", L"Vivid"};
// The position is the mode number, so the order must not change: mode 2 reads "HighBrightness_NT"
// and "HighBrightness_NV".
constexpr const wchar_t* kModeKeys[] = {L"StdMonitor", L"Vivid", L"HighBrightness", L"DigitalCamera", L"sRGB",
                                        L"Auto"};

// The first keyword spelled in value (up to a ";"); empty when a word starting like a keyword is
// misspelled or none is found.
std::wstring_view ProfileKeyword(std::wstring_view value) {
    value = value.substr(0, value.find(L';'));
    for (size_t i = 0; i < value.size(); ++i) {
        // The keywords start with five different letters, so at most one can match at a position.
        // In "1,Vivid" the digit and comma are passed over; in "Video" the V settles on "Vivid",
        // the comparison fails and the search ends.
        for (const wchar_t* keyword : kProfileKeywords) {
            if (std::towlower(value[i]) != std::towlower(keyword[0]))
                continue;
            std::wstring_view word(keyword);
            if (value.size() - i < word.size() || _wcsnicmp(value.data() + i, keyword, word.size()) != 0)
                return {};
            // The view points into the constant table, so it outlives value and has the table's
            // spelling whatever case the file used.
            return word;
        }
    }
    return {};
}

// Goes from key to keyword, then from keyword to file name. Each step falls back to deflt by
// itself, so a keyword from custom may get its file from deflt. Only an empty value falls back: a
// custom value without a usable keyword ends the search.
std::wstring ProfileFile(const IniFile& custom, const IniFile& deflt, const std::wstring& key) {
    std::wstring_view value = custom.Value(L"COLORMATCHING", key);
    if (value.empty())
        value = deflt.Value(L"COLORMATCHING", key);
    std::wstring_view keyword = ProfileKeyword(value);
    if (keyword.empty())
        return {};
    std::wstring_view file = custom.Value(L"COLORMATCHING_FILE", keyword, MAX_PATH);
    if (file.empty())
        file = deflt.Value(L"COLORMATCHING_FILE", keyword, MAX_PATH);
    return std::wstring(file);
}

}  // namespace

std::wstring DriverDataFile(HANDLE printer, const wchar_t* extension) {
    for (const std::wstring& file : DependentFiles(printer)) {
        // Only the bare name is kept, because the result is rebuilt on DriverDirectory() whatever
        // folder was listed.
        size_t slash = file.find_last_of(L"\\/");
        std::wstring name = slash == std::wstring::npos ? file : file.substr(slash + 1);
        if (EndsWithExtension(name, extension))
            return DriverDirectory() + L"\\" + name;
    }
    return {};
}

std::wstring CapabilityValue(const std::wstring& capabilityFile, const wchar_t* driverName, const wchar_t* key) {
    if (capabilityFile.empty() || !driverName || !*driverName)
        return {};
    std::shared_ptr<const IniFile> cap = IniFile::Shared(capabilityFile);
    // The extra step through a section name lets several driver names share one set of keys.
    std::wstring section(cap->Value(L"Capability", driverName, 128));
    if (section.empty())
        return {};
    std::wstring value(cap->Value(section, key, MAX_PATH));
    // Values of other keys go back exactly as the file has them, so callers must not take those
    // for full paths.
    bool isFile = _wcsicmp(key, L"JobInfoDll") == 0 || _wcsicmp(key, L"UA_DLL") == 0 ||
                  _wcsicmp(key, L"CCMInfoFile") == 0;
    if (value.empty() || !isFile)
        return value;
    // Only a plain file name is taken: the file is shared by every user of the machine.
    if (value.find_first_of(L"\\/:") != std::wstring::npos)
        return {};
    return DriverDirectory() + L"\\" + value;
}

// "DriverVer" holds "mm/dd/yyyy,a.b.c.d": the date and comma are the first 11 characters.
std::wstring VersionText(const IniFile& file, bool jobForm, size_t size) {
    // Keeps size - 1 further down from wrapping around to a huge limit.
    if (size == 0)
        return {};
    if (!jobForm) {
        std::wstring_view option = file.Value(L"Version", L"OptionVer", size);
        if (!option.empty())
            return std::wstring(option);
    }
    std::wstring driverVer(file.Value(L"Version", L"DriverVer", 128));
    if (driverVer.empty())
        return {};
    size_t n = driverVer.size();
    if (n >= 2 && driverVer[n - 2] == L'.')
        driverVer.resize(n - 2);
    else
        driverVer.resize(n >= 3 ? n - 3 : 0);
    std::wstring text = driverVer.size() > 11 ? driverVer.substr(11) : std::wstring();

    std::wstring_view internal = file.Value(L"Version", L"InternalVer", 512);
    bool quoted = false;
    int hyphens = 0;
    for (size_t i = 0; i < internal.size(); ++i) {
        if (internal[i] == L'"') {
            quoted = !quoted;
            continue;
        }
        // Hyphens inside quotes do not count. With "A-B-C" the second hyphen leaves "C", so the
        // text "1.2.3" becomes "1.2.3C".
        if (quoted || internal[i] != L'-' || ++hyphens < 2)
            continue;
        std::wstring_view rest = internal.substr(i + 1);
        if (rest.size() + 10 > size)
            break;
        // A tail that opens with a quote loses its first and last characters, the last being taken
        // for the closing quote.
        if (!rest.empty() && rest[0] == L'"')
            rest = rest.substr(1, rest.size() >= 2 ? rest.size() - 2 : 0);
        text += rest;
        break;
    }
    if (text.size() > size - 1)
        text.resize(size - 1);
    return text;
}

// Reads in two steps, index to id and id to name: if SettingID3 is 7, the name comes from
// SettingName7. On failure out and the remembered id keep their old values; a missing name still
// counts as success.
bool ReadColourSetting(const IniFile& file, const wchar_t* table, int index, ColourSetting* out) {
    int id = file.Int(table, L"SettingID" + std::to_wstring(index), -1);
    if (id == -1)
        return false;
    // An index of 64 or more is still read, just not remembered. The lock covers only the table
    // write.
    if (auto* ids = IdTable(table); ids && index >= 0 && static_cast<size_t>(index) < ids->size()) {
        CriticalSectionLock lock(&Module().modelTableLock);
        (*ids)[static_cast<size_t>(index)] = id;
    }
    out->id = id;
    out->name = std::wstring(file.Value(table, L"SettingName" + std::to_wstring(id), 1025));
    return true;
}

// -1 stands for an unknown table, an index out of range and an index not read so far; callers
// cannot tell these apart.
int RememberedColourSettingId(const wchar_t* table, int index) {
    auto* ids = IdTable(table);
    if (!ids || index < 0 || static_cast<size_t>(index) >= ids->size())
        return -1;
    CriticalSectionLock lock(&Module().modelTableLock);
    return (*ids)[static_cast<size_t>(index)];
}

bool ColourProfiles(const IniFile& custom, const IniFile& deflt, int mode, std::wstring* nt, std::wstring* nv) {
    if (mode < 0 || mode >= static_cast<int>(std::size(kModeKeys)))
        return false;
    std::wstring base = kModeKeys[mode];
    *nt = ProfileFile(custom, deflt, base + L"_NT");
    *nv = ProfileFile(custom, deflt, base + L"_NV");
    // One profile is enough for success, so a caller must check each string before using it.
    return !nt->empty() || !nv->empty();
}

bool ColourProfilesOfDriver(const wchar_t* driverName, int mode, std::wstring* nt, std::wstring* nv) {
    std::shared_ptr<const IniFile> index = IniFile::Shared(IndexPath());
    ModelFiles files = ModelFilesOf(*index, DriverDirectory(), driverName);
    // The temporary shared pointers last until the full expression ends, which keeps both files
    // alive during the call.
    return ColourProfiles(*IniFile::Shared(files.customFile), *IniFile::Shared(files.defaultFile), mode, nt, nv);
}

}  // namespace qelt
