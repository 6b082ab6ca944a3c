// Where the build put things, as paths the Windows side can open.
#pragma once

#include <string>

namespace qelt::test {

// The build folder and its output folder (QELT_UI.DLL, QELT_F01.DLL, companions, sample data).
std::wstring BuildDir();
std::wstring OutputDir();

// A file of the output folder.
std::wstring OutputFile(const std::wstring& name);

// A host path ("/a/b") as the Windows side sees it ("Z:\a\b").
std::wstring HostToWindowsPath(const std::string& hostPath);

}  // namespace qelt::test
