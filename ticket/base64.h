// Base64 (RFC 4648 alphabet, "=" padding, no line breaks) for the settings snapshot that travels
// inside print tickets.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qelt {

// Encodes size bytes into *text (replacing its contents). E_INVALIDARG for a null argument.
HRESULT Base64Encode(const BYTE* data, size_t size, std::wstring* text);

// Decodes text. With out null only the byte count is computed (into *decodedSize); otherwise at most
// capacity bytes are written. E_INVALIDARG for malformed text, HRESULT_FROM_WIN32(
// ERROR_INSUFFICIENT_BUFFER) when capacity is too small (nothing beyond capacity is written).
HRESULT Base64Decode(std::wstring_view text, BYTE* out, size_t capacity, size_t* decodedSize);

// The same into a vector sized to fit; the vector is emptied on failure.
HRESULT Base64Decode(std::wstring_view text, std::vector<BYTE>* bytes);

}  // namespace qelt
