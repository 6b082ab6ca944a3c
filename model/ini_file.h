// A read-only profile file held in memory. The driver's data files (the index, the paper table,
// the model descriptions, the capability file) are read many hundred keys at a time; reading
// them once and answering from memory gives the same results as the platform's profile calls
// at a fraction of the cost. Files the driver writes ("QELT.INI") are written through the
// platform; the calls that only look up a few of their keys read them here.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qelt {

class IniFile {
   public:
    IniFile() = default;

    // Reads and parses a file (ANSI in the system code page, UTF-8 or UTF-16 with a byte-order
    // mark). Returns false, leaving the object empty, when the file cannot be read.
    bool Load(const wchar_t* path);
    // Parses text already in memory (for tests and for files read by other means).
    void Parse(std::wstring text);

    bool loaded() const { return loaded_; }

    // A data file as last read, shared by the process: it is read again when its size or time
    // stamps changed, and always while it was written in the last two seconds (time stamps are
    // too coarse to tell two quick writes apart). A missing file gives an empty object.
    static std::shared_ptr<const IniFile> Shared(const std::wstring& path);

    // The value of a key as the platform's string read gives it with an empty default: section
    // and key compare without regard to case, the first section of a name and the first key of a
    // name in it count, surrounding blanks are gone and one pair of enclosing quotes is removed.
    // At most cap - 1 characters are returned (the platform's cut); empty means absent.
    std::wstring_view Value(std::wstring_view section, std::wstring_view key, size_t cap = 1024) const;

    // Same into a buffer of cap characters, NUL-terminated; returns the characters stored.
    DWORD Read(std::wstring_view section, std::wstring_view key, wchar_t* buf, DWORD cap) const;

    // The platform's integer read: the decimal value of the key's text (sign and digits, leading
    // blanks skipped), or fallback when the key is absent or empty.
    int32_t Int(std::wstring_view section, std::wstring_view key, int32_t fallback) const;

    bool HasSection(std::wstring_view section) const;

   private:
    struct Range {
        uint32_t pos = 0;
        uint32_t len = 0;
    };
    struct Key {
        Range name;
        Range value;
        bool hasValue = false;
    };
    struct Section {
        Range name;
        uint32_t firstKey = 0;
        uint32_t keyCount = 0;
    };

    std::wstring_view View(Range r) const { return std::wstring_view(text_).substr(r.pos, r.len); }
    const Section* FindSection(std::wstring_view name) const;

    std::wstring text_;
    std::vector<Section> sections_;
    std::vector<Key> keys_;
    bool loaded_ = false;
};

}  // namespace qelt
