#include "ticket/base64.h"

#include <cstdint>

namespace qelt {
namespace {

constexpr wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of one alphabet character, or -1.
int DigitValue(wchar_t c) {
    if (c >= L'A' && c <= L'Z')
        return c - L'A';
    if (c >= L'a' && c <= L'z')
        return c - L'a' + 26;
    if (c >= L'0' && c <= L'9')
        return c - L'0' + 52;
    if (c == L'+')
        return 62;
    if (c == L'/')
        return 63;
    return -1;
}

}  // namespace

HRESULT Base64Encode(const BYTE* data, size_t size, std::wstring* text) {
    if (!text || (!data && size != 0))
        return E_INVALIDARG;
    if (size > (SIZE_MAX / 4 - 1) * 3)
        return E_INVALIDARG;
    text->clear();
    text->reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const uint32_t group = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        text->push_back(kAlphabet[(group >> 18) & 0x3F]);
        text->push_back(kAlphabet[(group >> 12) & 0x3F]);
        text->push_back(kAlphabet[(group >> 6) & 0x3F]);
        text->push_back(kAlphabet[group & 0x3F]);
    }
    const size_t rest = size - i;
    if (rest != 0) {
        uint32_t group = uint32_t{data[i]} << 16;
        if (rest == 2)
            group |= uint32_t{data[i + 1]} << 8;
        text->push_back(kAlphabet[(group >> 18) & 0x3F]);
        text->push_back(kAlphabet[(group >> 12) & 0x3F]);
        text->push_back(rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : L'=');
        text->push_back(L'=');
    }
    return S_OK;
}

// Groups of four characters give three bytes; "xxx=" ends the text with two bytes and "xx==" with
// one. Carriage returns and line feeds are skipped wherever they are. Anything else is an error: a
// character outside the alphabet, "=" in the first two places of a group or before a non-"=", text
// after a padded group, and a final group of fewer than four characters.
HRESULT Base64Decode(std::wstring_view text, BYTE* out, size_t capacity, size_t* decodedSize) {
    if (!decodedSize)
        return E_INVALIDARG;
    *decodedSize = 0;
    size_t count = 0;
    uint32_t group = 0;
    int filled = 0;   // characters of the current group
    int padding = 0;  // "=" among them
    bool ended = false;
    for (wchar_t c : text) {
        if (c == L'\r' || c == L'\n')
            continue;
        if (ended)
            return E_INVALIDARG;
        if (c == L'=') {
            if (filled < 2)
                return E_INVALIDARG;
            ++padding;
            group <<= 6;
        } else {
            const int value = DigitValue(c);
            if (value < 0 || padding != 0)
                return E_INVALIDARG;
            group = (group << 6) | static_cast<uint32_t>(value);
        }
        if (++filled < 4)
            continue;
        const size_t bytes = 3 - static_cast<size_t>(padding);
        if (out) {
            if (capacity - count < bytes)
                return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
            const BYTE decoded[3] = {static_cast<BYTE>(group >> 16), static_cast<BYTE>(group >> 8),
                                     static_cast<BYTE>(group)};
            for (size_t k = 0; k < bytes; ++k)
                out[count + k] = decoded[k];
        }
        count += bytes;
        ended = padding != 0;
        group = 0;
        filled = 0;
        padding = 0;
    }
    if (filled != 0)
        return E_INVALIDARG;
    *decodedSize = count;
    return S_OK;
}

HRESULT Base64Decode(std::wstring_view text, std::vector<BYTE>* bytes) {
    if (!bytes)
        return E_INVALIDARG;
    size_t size = 0;
    HRESULT hr = Base64Decode(text, nullptr, 0, &size);
    if (FAILED(hr)) {
        bytes->clear();
        return hr;
    }
    bytes->assign(size, 0);
    hr = Base64Decode(text, bytes->data(), bytes->size(), &size);
    if (FAILED(hr))
        bytes->clear();
    return hr;
}

}  // namespace qelt
