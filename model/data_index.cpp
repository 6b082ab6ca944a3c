/*
 * Turns entries of the index file into file names and paths. ModelFilesOf works on an index the
 * caller has loaded, while DataFilePath and IndexValueByCode open one themselves through
 * IniFile::Shared. Missing entries travel through as empty strings, so callers test for emptiness
 * instead of handling errors.
 */
#include "model/data_index.h"

#include "model/ini_file.h"
#include "model/model_environment.h"

namespace qelt {
namespace {

struct CodedKey {
    int code;
    const wchar_t* key;
};

// Searched from the top by IndexKeyOfCode, so codes must stay unique: a repeated code would hide
// the later entry.
constexpr CodedKey kCodedKeys[] = {
    {1, L"VersionINFFile"},     {2, L"CommonVerInfDLL"},      {11, L"StringResDLL"},    {12, L"DialogResDLL"},
    {51, L"Help File"},         {52, L"SVSPOOL.DLL"},         {53, L"SVPRINT.INI"},     {70, L"UserDefineInfo"},
    {71, L"UserDefPaperInfo"},  {72, L"WatermarkInfo"},       {73, L"WatermarkDir"},    {74, L"MediatypeInfo"},
    {75, L"CustomPrinterInfo"}, {90, L"UsermodeDriverName"},  {101, L"OptionInf_Tray"}, {110, L"OptionInf_Duplex"},
    {111, L"OptionInf_HD"},     {112, L"OptionInf_Finisher"}, {120, L"OptionInf_RAM"},  {121, L"OptionInf_Flash"},
};

// A data file name as the index gives it; names reaching outside the driver directory are
// refused.
std::wstring PlainName(std::wstring_view name) {
    // The colon rules out drive prefixes, and "." and ".." are named because they contain no
    // separator.
    if (name.empty() || name.find_first_of(L"\\/:") != std::wstring_view::npos || name == L"." || name == L"..")
        return {};
    return std::wstring(name);
}

// An empty name must stay empty; joined to dir it would look like a valid path to the directory
// itself.
std::wstring InDirectory(const std::wstring& dir, const std::wstring& name) {
    return name.empty() ? std::wstring() : dir + L"\\" + name;
}

}  // namespace

ModelFiles ModelFilesOf(const IniFile& index, const std::wstring& dir, const wchar_t* driverName) {
    ModelFiles f;
    f.initData1Name = PlainName(index.Value(L"Common", L"InitDataFile1", MAX_PATH));
    f.initData1 = InDirectory(dir, f.initData1Name);
    f.initData2 = InDirectory(dir, PlainName(index.Value(L"Common", L"InitDataFile2", MAX_PATH)));
    f.initData3 = InDirectory(dir, PlainName(index.Value(L"Common", L"InitDataFile3", MAX_PATH)));
    // The driver name is itself the section name. Without one, the shared "Common" files are still
    // filled in and the model's own fields stay empty.
    if (driverName && *driverName) {
        f.defaultFileName = PlainName(index.Value(driverName, L"DefaultFile", MAX_PATH));
        f.defaultFile = InDirectory(dir, f.defaultFileName);
        f.customFile = InDirectory(dir, PlainName(index.Value(driverName, L"CustomFile", MAX_PATH)));
    }
    return f;
}

std::wstring IndexPath() {
    std::wstring dir = DriverDirectory();
    // An unknown directory gives an empty path, not one that starts at the root of the drive.
    return dir.empty() ? std::wstring() : dir + L"\\" + kIndexFileName;
}

std::wstring DataFilePath(const wchar_t* section, const wchar_t* key, bool withDirectory) {
    std::shared_ptr<const IniFile> index = IniFile::Shared(IndexPath());
    // Null section or key is replaced by empty text before the lookup, so callers may pass null.
    std::wstring value(index->Value(section ? section : L"", key ? key : L"", MAX_PATH));
    if (withDirectory && !value.empty())
        return DriverDirectory() + L"\\" + value;
    return value;
}

const wchar_t* IndexKeyOfCode(int code) {
    for (const CodedKey& k : kCodedKeys)
        if (k.code == code)
            return k.key;
    return nullptr;
}

std::wstring IndexValueByCode(const std::wstring& pathInDirectory, int code, const wchar_t* section) {
    const wchar_t* key = IndexKeyOfCode(code);
    if (!key)
        return {};
    size_t slash = pathInDirectory.find_last_of(L'\\');
    // "d\a.dll" gives "d\QELT.DAT". Without a backslash the bare index name is used, which is
    // relative to the current directory.
    std::wstring path =
        (slash == std::wstring::npos ? std::wstring() : pathInDirectory.substr(0, slash + 1)) + kIndexFileName;
    std::shared_ptr<const IniFile> index = IniFile::Shared(path);
    // An empty value in the section counts as missing, so a model cannot blank out an entry that
    // "General" has.
    if (section && *section) {
        std::wstring_view v = index->Value(section, key, MAX_PATH);
        // Copied into a string because the local hold on the index ends with this function.
        if (!v.empty())
            return std::wstring(v);
    }
    return std::wstring(index->Value(L"General", key, MAX_PATH));
}

}  // namespace qelt
