// The index file "QELT.DAT" in the driver directory: the shared data files, each model's two
// description files, and the further keys of section "General" looked up by number.
#pragma once

#include <string>

namespace qelt {

class IniFile;

constexpr wchar_t kIndexFileName[] = L"QELT.DAT";

// The files a model is read from, as full paths (empty when the index does not name them), and
// the bare names the cache files are named after.
struct ModelFiles {
    std::wstring initData1;
    std::wstring initData2;
    std::wstring initData3;
    std::wstring defaultFile;
    std::wstring customFile;
    std::wstring initData1Name;
    std::wstring defaultFileName;
};

// The files of a driver from a loaded index in directory dir. A name that is not a plain file
// name (a path, a drive) is not used.
ModelFiles ModelFilesOf(const IniFile& index, const std::wstring& dir, const wchar_t* driverName);

// The full path of the index in the driver directory.
std::wstring IndexPath();

// The value of a key of the index, prefixed with the driver directory and a backslash when
// withDirectory is set and the value is not empty.
std::wstring DataFilePath(const wchar_t* section, const wchar_t* key, bool withDirectory);

// A key of the index by its number (1 "VersionINFFile", 11 "StringResDLL", 51 "Help File", ...).
// The index is the "QELT.DAT" in the directory of pathInDirectory (cut after its last backslash).
// Looks in `section` first when given, then in "General"; an unknown number gives "".
std::wstring IndexValueByCode(const std::wstring& pathInDirectory, int code, const wchar_t* section = nullptr);

// The key name of a number, or null.
const wchar_t* IndexKeyOfCode(int code);

}  // namespace qelt
