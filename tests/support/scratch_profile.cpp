/*
 * Gives each test object its own folder under the temp path and deletes the whole tree when the
 * object goes. Files are opened in binary mode, so line ends and bytes reach the disk and come
 * back unchanged.
 */
#include "tests/support/scratch_profile.h"

#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace qelt::test {

ScratchFolder::ScratchFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static LONG counter = 0;
    // Creation fails on a name that exists, for instance a leftover of an earlier process with the
    // same id, so the counter moves on until a new folder is made.
    for (;;) {
        path_ = std::wstring(temp) + L"qelt-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(InterlockedIncrement(&counter));
        if (CreateDirectoryW(path_.c_str(), nullptr))
            break;
    }
}

namespace {

void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            // Following these two entries would recurse into the folder itself or its parent.
            if (name == L"." || name == L"..")
                continue;
            std::wstring full = dir + L"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full);
            else
                DeleteFileW(full.c_str());
        } while (FindNextFileW(h, &fd));
        // The search handle is closed first because an open one can keep the folder from being
        // removed.
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

}  // namespace

ScratchFolder::~ScratchFolder() {
    RemoveTree(path_);
}

bool ScratchFolder::WriteAnsi(const std::wstring& name, const std::string& text) const {
    std::ofstream f(std::filesystem::path(File(name)), std::ios::binary);
    f << text;
    return static_cast<bool>(f);
}

bool ScratchFolder::WriteUnicode(const std::wstring& name, const std::wstring& text) const {
    std::ofstream f(std::filesystem::path(File(name)), std::ios::binary);
    f.write("\xFF\xFE", 2);
    for (wchar_t c : text) {
        // Low byte first: 0x20AC is written as AC 20.
        char b[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        f.write(b, 2);
    }
    return static_cast<bool>(f);
}

std::string ScratchFolder::ReadBytes(const std::wstring& name) const {
    std::ifstream f(std::filesystem::path(File(name)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace qelt::test
