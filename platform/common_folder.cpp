/*
 * Finds the machine's common application-data folder, first from the registry and then from the
 * shell. The registry answer is expanded, trimmed and checked in local buffers, so the caller's
 * buffer is written only once a path has passed and the shell fallback starts from an empty
 * result.
 */
#include "platform/common_folder.h"

#include <windows.h>
#include <shlobj.h>

#include <cwchar>

namespace qelt {
namespace {

constexpr wchar_t kShellFoldersKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr wchar_t kCommonAppData[] = L"Common AppData";

// The registered folder with its variables expanded; false unless it is an absolute path that fits.
bool RegisteredFolder(wchar_t* folder, size_t chars) {
    wchar_t raw[MAX_PATH] = {};
    DWORD type = 0;
    // One character is held back, so the terminator forced into the last element below cannot cut
    // off text.
    DWORD bytes = sizeof raw - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kShellFoldersKey, kCommonAppData, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ |
                         RRF_NOEXPAND, &type, raw, &bytes) != ERROR_SUCCESS)
        return false;
    raw[MAX_PATH - 1] = L'\0';
    wchar_t expanded[MAX_PATH] = {};
    if (type == REG_EXPAND_SZ) {
        const DWORD n = ExpandEnvironmentStringsW(raw, expanded, MAX_PATH);
        // The count includes the terminator: 260 still fits, and more means the buffer was too
        // small.
        if (n == 0 || n > MAX_PATH)
            return false;
    } else {
        wcscpy(expanded, raw);
    }
    size_t length = wcslen(expanded);
    // Stopping at three characters keeps the root "C:\" whole.
    while (length > 3 && expanded[length - 1] == L'\\')
        expanded[--length] = L'\0';
    // "C:\..." or "\\server\...", with no variable left unexpanded.
    const bool absolute = (length >= 3 && expanded[1] == L':' && expanded[2] == L'\\') ||
                          (length >= 3 && expanded[0] == L'\\' && expanded[1] == L'\\');
    // Expansion leaves unknown variables in place, so a remaining percent sign marks an unusable
    // path.
    if (!absolute || wcschr(expanded, L'%') || length >= chars)
        return false;
    wcscpy(folder, expanded);
    return true;
}

}  // namespace

bool CommonAppDataFolder(wchar_t* folder, size_t chars) {
    if (!folder || chars == 0)
        return false;
    folder[0] = L'\0';
    if (RegisteredFolder(folder, chars))
        return true;
    wchar_t shell[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, shell)) ||
        wcslen(shell) >= chars)
        return false;
    wcscpy(folder, shell);
    return true;
}

}  // namespace qelt
