/*
 * Wraps the platform's INI calls so that callers get plain strings, lists and success flags.
 * Single values are read directly, while lists go through ReadEntryList, which retries with larger
 * buffers. Deletions are writes with a null text or a null key. In the read functions a null or
 * empty file name gives an empty result or the fallback without reaching the platform.
 */
#include "platform/profile.h"

#include <shlobj.h>

#include "platform/unique.h"

namespace qelt {

DWORD ReadProfileString(const wchar_t* file, const wchar_t* section, const wchar_t* key, wchar_t* buf, DWORD cap) {
    if (!buf || cap == 0)
        return 0;
    // Terminated before the file check, so that buf holds an empty string even when nothing is
    // read.
    buf[0] = L'\0';
    if (!file || !*file)
        return 0;
    return GetPrivateProfileStringW(section, key, L"", buf, cap, file);
}

std::wstring ReadProfileText(const wchar_t* file, const wchar_t* section, const wchar_t* key, DWORD cap) {
    std::wstring text(cap, L'\0');
    // The count leaves out the NUL, so the padding goes: "A4" in a 1024-character buffer returns 2
    // and leaves two characters.
    text.resize(ReadProfileString(file, section, key, text.data(), cap));
    return text;
}

int ReadProfileInt(const wchar_t* file, const wchar_t* section, const wchar_t* key, int fallback) {
    if (!file || !*file)
        return fallback;
    // The platform returns a UINT; the cast turns 4294967295 back into a stored -1.
    return static_cast<int>(GetPrivateProfileIntW(section, key, fallback, file));
}

namespace {

// A list of NUL-terminated entries ending in an empty one, as a profile call answers it; read
// with a buffer that grows until the answer fits (the calls report size - 2 when it did not).
template <typename Read>
std::vector<std::wstring> ReadEntryList(const wchar_t* file, Read read) {
    std::vector<std::wstring> entries;
    if (!file || !*file)
        return entries;
    std::wstring buf(4096, L'\0');
    DWORD got = 0;
    for (;;) {
        got = read(buf.data(), static_cast<DWORD>(buf.size()));
        // A cut answer in 4096 characters reports 4094, and 4094 + 2 is not below 4096, so the
        // buffer doubles. At 2^24 characters the loop stops and takes what it has.
        if (got + 2 < buf.size() || buf.size() >= (1u << 24))
            break;
        buf.assign(buf.size() * 2, L'\0');
    }
    // For "A=1", NUL, "B=2", NUL, got is 8: the entries start at 0 and 4, and i stops at 8.
    for (size_t i = 0; i < got && buf[i];) {
        size_t len = wcsnlen(&buf[i], got - i);
        entries.emplace_back(&buf[i], len);
        i += len + 1;
    }
    return entries;
}

}  // namespace

std::vector<std::wstring> ReadSectionKeys(const wchar_t* file, const wchar_t* section) {
    return ReadEntryList(file, [&](wchar_t* buf, DWORD cap) {
        return GetPrivateProfileStringW(section, nullptr, L"", buf, cap, file);
    });
}

std::vector<std::wstring> ReadSectionLines(const wchar_t* file, const wchar_t* section) {
    return ReadEntryList(file, [&](wchar_t* buf, DWORD cap) { return GetPrivateProfileSectionW(section, buf, cap, file); });
}

bool WriteProfileText(const wchar_t* file, const wchar_t* section, const wchar_t* key, const wchar_t* text) {
    return WritePrivateProfileStringW(section, key, text, file) != FALSE;
}

bool DeleteProfileKey(const wchar_t* file, const wchar_t* section, const wchar_t* key) {
    return WritePrivateProfileStringW(section, key, nullptr, file) != FALSE;
}

bool DeleteProfileSection(const wchar_t* file, const wchar_t* section) {
    return WritePrivateProfileStringW(section, nullptr, nullptr, file) != FALSE;
}

void FlushProfileCache(const wchar_t* file) {
    // Some systems answer FALSE here although nothing is wrong; there is nothing to do about it.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file);
}

bool EnsureUnicodeProfile(const wchar_t* file) {
    if (GetFileAttributesW(file) != INVALID_FILE_ATTRIBUTES)
        return true;
    std::wstring folder(file);
    size_t slash = folder.find_last_of(L"\\/");
    if (slash != std::wstring::npos && slash > 0) {
        folder.resize(slash);
        // The result is ignored because it is an error code even when the folder already exists;
        // CreateFileW shows whether the folder is usable.
        SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    }
    // CREATE_NEW fails if another process made the file since the check above, and that counts as
    // success.
    UniqueFile f(CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f)
        return GetLastError() == ERROR_FILE_EXISTS;
    static const BYTE kBom[] = {0xFF, 0xFE};
    DWORD written = 0;
    return WriteFile(f.get(), kBom, sizeof kBom, &written, nullptr) && written == sizeof kBom;
}

}  // namespace qelt
