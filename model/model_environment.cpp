/*
 * Answers questions about the driver's surroundings from Windows or the module state, afresh on
 * each call, without storing the result. The globals hold only what the test setters put there; a
 * non-empty directory, a non-zero country or a flag of 0 or more ends the matching function early.
 * They have no lock, so set them before other threads ask. When no source answers, the result is
 * an empty string, 0 or false.
 */
#include "model/model_environment.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "platform/module_state.h"

namespace qelt {
namespace {

std::wstring g_driverDirectory;
std::wstring g_cacheDirectory;
int g_countryCode = 0;
int g_japanese = -1;

std::wstring DirectoryOf(const std::wstring& path) {
    // "C:\D\a.dll" gives "C:\D"; a bare file name gives an empty string.
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

std::wstring DriverDirectory() {
    if (!g_driverDirectory.empty())
        return g_driverDirectory;
    wchar_t path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(Module().instance, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut off, so it counts as a failure and the system
    // directory is used.
    if (n > 0 && n < MAX_PATH) {
        std::wstring dir = DirectoryOf(path);
        if (!dir.empty())
            return dir;
    }
    wchar_t system[MAX_PATH] = {};
    UINT s = GetSystemDirectoryW(system, MAX_PATH);
    return s > 0 && s < MAX_PATH ? std::wstring(system) : std::wstring();
}

std::wstring CacheDirectory() {
    if (!g_cacheDirectory.empty())
        return g_cacheDirectory;
    // The user INI file lives in the same folder; its path is built at module attach.
    if (Module().userIniPath[0])
        return DirectoryOf(Module().userIniPath);
    wchar_t common[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common)))
        return {};
    return std::wstring(common) + L"\\Varnelco\\Drv\\QELT";
}

int UserCountryCode() {
    if (g_countryCode)
        return g_countryCode;
    // LOCALE_ICOUNTRY comes as digits, so "81" becomes 81. After a failed query the 0 makes
    // IsInchCountry answer false, which selects the millimetre list.
    wchar_t text[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, 8) <= 0)
        return 0;
    return _wtoi(text);
}

bool IsInchCountry(int c) {
    switch (c) {
        case 1:
        case 2:
        case 51:
        case 52:
        case 54:
        case 56:
        case 57:
        case 58:
        case 591:
        case 593:
        case 595:
        case 598:
            return true;
        default:
            return c >= 501 && c <= 507;
    }
}

bool IsJapaneseSystem() {
    if (g_japanese >= 0)
        return g_japanese != 0;
    wchar_t system[MAX_PATH] = {};
    UINT s = GetSystemDirectoryW(system, MAX_PATH);
    // Leaves room for the nine characters of "\USER.EXE" and the terminator: a directory of at
    // most 249 characters gives a path of at most 258.
    if (s == 0 || s >= MAX_PATH - 10)
        return false;
    std::wstring path = std::wstring(system) + L"\\USER.EXE";
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0)
        return false;
    std::vector<BYTE> info(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, info.data()))
        return false;
    struct Translation {
        WORD language;
        WORD codePage;
    };
    // VerQueryValueW points this into info, so info must stay alive through the loop. A length of
    // 8 bytes means two pairs, and one match is enough.
    Translation* pairs = nullptr;
    UINT bytes = 0;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&pairs), &bytes) || !pairs)
        return false;
    for (UINT i = 0; i < bytes / sizeof(Translation); ++i)
        if (pairs[i].language == 1041 && pairs[i].codePage == 932)
            return true;
    return false;
}

void SetDriverDirectoryForTesting(const std::wstring& dir) {
    g_driverDirectory = dir;
}

void SetCacheDirectoryForTesting(const std::wstring& dir) {
    g_cacheDirectory = dir;
}

void SetCountryCodeForTesting(int countryCode) {
    g_countryCode = countryCode;
}

void SetJapaneseSystemForTesting(int japanese) {
    g_japanese = japanese;
}

}  // namespace qelt
