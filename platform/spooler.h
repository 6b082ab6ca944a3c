// Spooler services the driver relies on: printers by name, the two-call variable-size queries
// and printer data. A failed query means "not available" and returns an empty result.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/unique.h"

namespace qelt {

// A block returned by a variable-size spooler query, 8-byte aligned for the INFO records.
class InfoBlock {
public:
    InfoBlock() = default;
    explicit InfoBlock(DWORD bytes) : storage_((bytes + 7) / 8), bytes_(bytes) {}
    BYTE* data() { return reinterpret_cast<BYTE*>(storage_.data()); }
    DWORD size() const { return bytes_; }
    bool empty() const { return bytes_ == 0; }
    // Keeps only the first bytes (the part a query filled); a larger count changes nothing.
    void Truncate(DWORD bytes) {
        if (bytes < bytes_)
            bytes_ = bytes;
    }
    // The block read as the INFO record of its level; null when the block is empty or short.
    template <class T>
    const T* As() const& {
        return bytes_ >= sizeof(T) ? reinterpret_cast<const T*>(storage_.data()) : nullptr;
    }
    // The record points into the block: a temporary block would leave it dangling.
    template <class T>
    const T* As() const&& = delete;

private:
    std::vector<std::uint64_t> storage_;
    DWORD bytes_ = 0;
};

// Opens a printer by name; an empty handle when it cannot be opened.
UniquePrinter OpenPrinterByName(const wchar_t* name, ACCESS_MASK access = 0);

// The printer of one call: the caller's handle, or, when the caller named the printer only, the
// printer opened by name (with the given access) and closed when the object goes. get() is null
// when neither works.
class CallPrinter {
public:
    CallPrinter(HANDLE handle, const wchar_t* name, ACCESS_MASK access = 0);
    HANDLE get() const { return handle_; }

private:
    UniquePrinter opened_;
    HANDLE handle_ = nullptr;
};

// GetPrinterW at a level (2, 5, 8, 9 are used); empty when not available.
InfoBlock QueryPrinter(HANDLE printer, DWORD level);

// GetPrinterDriverW at a level (2, 3 are used) for the current environment.
InfoBlock QueryPrinterDriver(HANDLE printer, DWORD level);

// Printer data values. A failing read means no value is stored.
std::optional<DWORD> GetPrinterDword(HANDLE printer, const wchar_t* name);
std::optional<std::wstring> GetPrinterText(HANDLE printer, const wchar_t* name);
bool SetPrinterDword(HANDLE printer, const wchar_t* name, DWORD value);
// Texts are stored as REG_SZ without their terminating NUL (readers take the value's length).
bool SetPrinterText(HANDLE printer, const wchar_t* name, const wchar_t* text);

// The dependent files of the printer's driver (level 3), as full paths.
std::vector<std::wstring> DependentFiles(HANDLE printer);

}  // namespace qelt
