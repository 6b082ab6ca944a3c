#include "model/data_values.h"

namespace qelt {
namespace {

bool IsEndOfItem(wchar_t c) {
    return c == L',' || c == L';';
}

wchar_t Upper(wchar_t c) {
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// Reads one list item from pos; returns the position of the "," or ";" that ends it (or the end).
size_t ParseItem(std::wstring_view text, size_t pos, int32_t* value, bool isSigned) {
    uint32_t v = 0;
    bool negative = false;
    bool hex = false;
    for (; pos < text.size() && !IsEndOfItem(text[pos]); ++pos) {
        wchar_t c = text[pos];
        if (c == L'-') {
            negative = isSigned;
        } else if (!hex && c == L'0' && pos + 1 < text.size() && (text[pos + 1] == L'x' || text[pos + 1] == L'X')) {
            hex = true;
            ++pos;
        } else if (hex && HexDigit(c) >= 0) {
            v = v * 16u + static_cast<uint32_t>(HexDigit(c));
        } else if (!hex && c >= L'0' && c <= L'9') {
            v = v * 10u + static_cast<uint32_t>(c - L'0');
        }
        // Anything else is skipped.
    }
    *value = static_cast<int32_t>(negative ? 0u - v : v);
    return pos;
}

// Decodes the characters of a quoted string from pos until `stop` (or the end): "\xHH" is one
// character; a backslash without two hex digits after the x stays as it is. Calls put(c) for
// each character and returns the position of the stop character (or the end).
template <class Put>
size_t DecodeUntil(std::wstring_view text, size_t pos, wchar_t stop, Put put) {
    while (pos < text.size() && text[pos] != stop) {
        if (text[pos] == L'\\' && pos + 3 < text.size() && (text[pos + 1] == L'x' || text[pos + 1] == L'X') &&
            HexDigit(text[pos + 2]) >= 0 && HexDigit(text[pos + 3]) >= 0) {
            put(static_cast<wchar_t>(HexDigit(text[pos + 2]) * 16 + HexDigit(text[pos + 3])));
            pos += 4;
            continue;
        }
        put(text[pos]);
        ++pos;
    }
    return pos;
}

// Runs the decoder over the quoted string at or after pos (or, without a quote, the text up to a
// ";"), and reports where reading may continue.
template <class Put>
void DecodeQuoted(std::wstring_view text, size_t pos, size_t* next, Put put) {
    size_t open = text.find(L'"', pos < text.size() ? pos : text.size());
    size_t end;
    if (open == std::wstring_view::npos) {
        DecodeUntil(text, pos < text.size() ? pos : text.size(), L';', put);
        end = text.size();
    } else {
        end = DecodeUntil(text, open + 1, L'"', put);
        if (end < text.size())
            ++end;  // past the closing quote
    }
    if (next)
        *next = end;
}

}  // namespace

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

Tristate ParseBoolean(std::wstring_view text) {
    for (size_t i = 0; i < text.size() && text[i] != L';'; ++i) {
        wchar_t c = Upper(text[i]);
        if (c == L'N')
            return i + 1 < text.size() && Upper(text[i + 1]) == L'O' ? Tristate::No : Tristate::Undecided;
        if (c == L'Y')
            return i + 2 < text.size() && Upper(text[i + 1]) == L'E' && Upper(text[i + 2]) == L'S'
                       ? Tristate::Yes
                       : Tristate::Undecided;
    }
    return Tristate::Undecided;
}

int32_t ParseNumber(std::wstring_view text, bool isSigned) {
    int32_t v = 0;
    ParseItem(text, 0, &v, isSigned);
    return v;
}

size_t ParseNumberList(std::wstring_view text, std::span<int32_t> items, bool isSigned) {
    size_t count = 0;
    size_t pos = 0;
    while (count < items.size()) {
        pos = ParseItem(text, pos, &items[count], isSigned);
        ++count;
        if (pos >= text.size() || text[pos] == L';')
            break;
        ++pos;  // past the comma
    }
    return count;
}

int32_t ParseDecimal(std::wstring_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    uint32_t v = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        v = v * 10u + static_cast<uint32_t>(text[i] - L'0');
    return static_cast<int32_t>(negative ? 0u - v : v);
}

size_t ParseQuoted(std::wstring_view text, wchar_t* out, size_t cap, size_t* next, size_t pos) {
    size_t kept = 0;
    DecodeQuoted(text, pos, next, [&](wchar_t c) {
        if (cap && kept + 1 < cap)
            out[kept++] = c;
    });
    if (cap)
        out[kept] = L'\0';
    return kept;
}

size_t ParseQuotedBytes(std::wstring_view text, uint8_t* out, size_t cap, size_t* next, size_t pos) {
    size_t count = 0;
    DecodeQuoted(text, pos, next, [&](wchar_t c) {
        if (count < cap)
            out[count] = static_cast<uint8_t>(c & 0xFF);
        ++count;
    });
    return count;
}

size_t SkipPastComma(std::wstring_view text, size_t pos) {
    size_t comma = pos < text.size() ? text.find(L',', pos) : std::wstring_view::npos;
    return comma == std::wstring_view::npos ? text.size() : comma + 1;
}

}  // namespace qelt
