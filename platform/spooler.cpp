/*
 * Opens printers and reads or writes their data through the spooler. Handles come from
 * OpenPrinterByName or CallPrinter and are passed to the query and set functions, where failure
 * shows as an empty result or false. The structure queries share TwoCallQuery, while
 * GetPrinterText sizes its buffer with a first call of its own.
 */
#include "platform/spooler.h"

namespace qelt {

UniquePrinter OpenPrinterByName(const wchar_t* name, ACCESS_MASK access) {
    UniquePrinter printer;
    // OpenPrinterW with a null name would open the local print server instead of a printer.
    if (!name || !*name)
        return printer;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, access};
    HANDLE h = nullptr;
    // An access of 0 passes no defaults, which leaves the access rights to the spooler.
    if (OpenPrinterW(const_cast<wchar_t*>(name), &h, access ? &defaults : nullptr))
        printer.reset(h);
    return printer;
}

CallPrinter::CallPrinter(HANDLE handle, const wchar_t* name, ACCESS_MASK access) : handle_(handle) {
    // A handle passed in goes to handle_ alone; opened_ takes one opened here, so the two cases of
    // ownership stay apart.
    if (!handle_) {
        opened_ = OpenPrinterByName(name, access);
        handle_ = opened_.get();
    }
}

namespace {

// Most answers fit this block: one spooler call instead of two.
constexpr DWORD kFirstGuessBytes = 8192;

// The two-call pattern, started with a block of a likely size: the size the answer needs, then a
// block of that size. The block keeps only the bytes the answer filled.
template <class Query>
InfoBlock TwoCallQuery(Query query) {
    DWORD needed = 0;
    InfoBlock guess(kFirstGuessBytes);
    // An answer of 3000 bytes succeeds here and the block is cut to 3000; one of 12000 fails, sets
    // needed to 12000 and goes on to the second call.
    if (query(guess.data(), kFirstGuessBytes, &needed)) {
        if (needed == 0)
            return {};
        guess.Truncate(needed);
        return guess;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
        return {};
    InfoBlock block(needed);
    // If the answer has outgrown the block since the first call, this fails and the result is
    // empty.
    if (!query(block.data(), needed, &needed))
        return {};
    return block;
}

}  // namespace

InfoBlock QueryPrinter(HANDLE printer, DWORD level) {
    if (!printer)
        return {};
    return TwoCallQuery([&](BYTE* buf, DWORD size, DWORD* needed) {
        return GetPrinterW(printer, level, buf, size, needed);
    });
}

InfoBlock QueryPrinterDriver(HANDLE printer, DWORD level) {
    if (!printer)
        return {};
    return TwoCallQuery([&](BYTE* buf, DWORD size, DWORD* needed) {
        return GetPrinterDriverW(printer, nullptr, level, buf, size, needed);
    });
}

std::optional<DWORD> GetPrinterDword(HANDLE printer, const wchar_t* name) {
    DWORD type = 0, value = 0, needed = 0;
    // A longer value fails with ERROR_MORE_DATA and a shorter one is caught by needed, so only
    // four-byte values are returned.
    if (!printer ||
        GetPrinterDataW(printer, const_cast<wchar_t*>(name), &type, reinterpret_cast<BYTE*>(&value), sizeof value,
                        &needed) != ERROR_SUCCESS ||
        needed < sizeof value)
        return std::nullopt;
    return value;
}

std::optional<std::wstring> GetPrinterText(HANDLE printer, const wchar_t* name) {
    if (!printer)
        return std::nullopt;
    DWORD type = 0, needed = 0;
    DWORD rc = GetPrinterDataW(printer, const_cast<wchar_t*>(name), &type, nullptr, 0, &needed);
    if (rc != ERROR_MORE_DATA && rc != ERROR_SUCCESS)
        return std::nullopt;
    // The extra character guarantees a closing NUL: "A4" stored without one needs 4 bytes, gets 3
    // characters and is cut to 2 below.
    std::wstring text(needed / sizeof(wchar_t) + 1, L'\0');
    if (GetPrinterDataW(printer, const_cast<wchar_t*>(name), &type, reinterpret_cast<BYTE*>(text.data()),
                        needed, &needed) != ERROR_SUCCESS)
        return std::nullopt;
    // The stored text may or may not carry its NUL.
    text.resize(wcsnlen(text.c_str(), needed / sizeof(wchar_t)));
    return text;
}

bool SetPrinterDword(HANDLE printer, const wchar_t* name, DWORD value) {
    return printer && SetPrinterDataW(printer, const_cast<wchar_t*>(name), REG_DWORD,
                                      reinterpret_cast<BYTE*>(&value), sizeof value) == ERROR_SUCCESS;
}

bool SetPrinterText(HANDLE printer, const wchar_t* name, const wchar_t* text) {
    DWORD bytes = static_cast<DWORD>(wcslen(text) * sizeof(wchar_t));
    return printer && SetPrinterDataW(printer, const_cast<wchar_t*>(name), REG_SZ,
                                      reinterpret_cast<BYTE*>(const_cast<wchar_t*>(text)), bytes) == ERROR_SUCCESS;
}

std::vector<std::wstring> DependentFiles(HANDLE printer) {
    std::vector<std::wstring> files;
    InfoBlock block = QueryPrinterDriver(printer, 3);
    const auto* info = block.As<DRIVER_INFO_3W>();
    if (!info || !info->pDependentFiles)
        return files;
    // The names follow one another, each with its NUL, and an empty one ends the list. They lie
    // inside block, which must live until they are copied.
    for (const wchar_t* p = info->pDependentFiles; *p; p += wcslen(p) + 1)
        files.emplace_back(p);
    return files;
}

}  // namespace qelt
