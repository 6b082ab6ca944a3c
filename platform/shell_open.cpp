/*
 * Hands a web address to the shell after checking its form; OpenWebAddress runs IsWebAddress
 * first, so a replacement function gets only addresses that passed too.
 */
#include "platform/shell_open.h"

#include <shellapi.h>

#include <cwchar>
#include <cwctype>

namespace qelt {
namespace {

ShellOpenFunction g_replacement = nullptr;

bool PlatformOpen(HWND owner, const wchar_t* address) {
    // ShellExecuteW reports success as a value above 32; the others are error codes.
    return reinterpret_cast<INT_PTR>(ShellExecuteW(owner, L"open", address, nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

bool StartsWith(const wchar_t* text, const wchar_t* prefix) {
    return _wcsnicmp(text, prefix, wcslen(prefix)) == 0;
}

}  // namespace

bool IsWebAddress(const wchar_t* address) {
    if (!address)
        return false;
    size_t skip = 0;
    if (StartsWith(address, L"http://"))
        skip = 7;
    else if (StartsWith(address, L"https://"))
        skip = 8;
    else
        return false;
    const wchar_t* host = address + skip;
    if (!*host || *host == L'/' || *host == L'\\')
        return false;
    // The comparison with a space also catches tabs, line breaks and the other control characters
    // below it.
    for (const wchar_t* p = address; *p; ++p)
        if (*p <= L' ' || *p == 0x7F || *p == L'"')
            return false;
    return true;
}

bool OpenWebAddress(HWND owner, const wchar_t* address) {
    if (!IsWebAddress(address))
        return false;
    return (g_replacement ? g_replacement : PlatformOpen)(owner, address);
}

ShellOpenFunction SetShellOpenFunction(ShellOpenFunction function) {
    ShellOpenFunction previous = g_replacement;
    g_replacement = function;
    return previous;
}

}  // namespace qelt
