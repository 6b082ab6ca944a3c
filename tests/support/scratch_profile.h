// A throwaway folder for profile files and other files a test writes; removed with its contents.
#pragma once

#include <string>

namespace qelt::test {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::wstring& path() const { return path_; }
    std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }

    // Writes a file from UTF-8 text as it stands (ANSI profile files) or as UTF-16LE with a
    // byte-order mark.
    bool WriteAnsi(const std::wstring& name, const std::string& text) const;
    bool WriteUnicode(const std::wstring& name, const std::wstring& text) const;
    std::string ReadBytes(const std::wstring& name) const;

private:
    std::wstring path_;
};

}  // namespace qelt::test
