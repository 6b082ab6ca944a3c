/*
 * Maps the host's build folder to a Z: path by turning slashes into backslashes and widening each
 * byte by itself, without decoding UTF-8, so ASCII names map exactly.
 */
#include "tests/support/paths.h"

namespace qelt::test {

std::wstring HostToWindowsPath(const std::string& hostPath) {
    std::wstring path = L"Z:";
    for (char c : hostPath)
        path += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    return path;
}

std::wstring BuildDir() {
    return HostToWindowsPath(QELT_BUILD_DIR_UNIX);
}

std::wstring OutputDir() {
    return BuildDir() + L"\\out";
}

std::wstring OutputFile(const std::wstring& name) {
    return OutputDir() + L"\\" + name;
}

}  // namespace qelt::test
