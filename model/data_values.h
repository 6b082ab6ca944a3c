// Value syntax of the model description files: numbers and number lists, quoted strings with
// backslash-x escapes, and yes/no booleans. Pure functions over text; nothing here reads a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qelt {

enum class Tristate : uint8_t { No, Yes, Undecided };

// Reads a boolean value: the first "N" decides no (when an "O" follows) and the first "Y" decides
// yes (when "ES" follows); anything else, and a value without either letter, is undecided.
Tristate ParseBoolean(std::wstring_view text);

// Reads one number item in list syntax from the start of text. The item ends at ",", ";" or the
// end; "0x" switches to hexadecimal digits; a "-" anywhere makes it negative (signed items only);
// other characters are skipped. Arithmetic wraps at 32 bits, so any text gives some value.
int32_t ParseNumber(std::wstring_view text, bool isSigned = true);

// The value of a hexadecimal digit, -1 for another character.
int HexDigit(wchar_t c);

// Reads a number list into items (at most items.size() are kept) and returns the count. An empty
// text still counts as one item of value 0; ";" ends the whole list.
size_t ParseNumberList(std::wstring_view text, std::span<int32_t> items, bool isSigned = true);

// A decimal integer as the platform's profile-integer read gives it: optional sign, then decimal
// digits up to the first other character (0 when there are none). Wraps at 32 bits.
int32_t ParseDecimal(std::wstring_view text);

// Reads a quoted string starting at or after `pos` (the first double quote found) up to the next
// double quote or the end, decoding "\xHH" to one character. Writes at most cap - 1 characters
// and a NUL into out (when cap > 0); returns the decoded length kept. *next receives the position
// after the closing quote (text.size() when none). Without any double quote, the whole text up
// to a ";" is taken.
size_t ParseQuoted(std::wstring_view text, wchar_t* out, size_t cap, size_t* next = nullptr, size_t pos = 0);

// The same decoding into bytes (commands of the paper table), each character kept as its low
// byte; returns the number of decoded bytes (more than cap when the text is longer).
size_t ParseQuotedBytes(std::wstring_view text, uint8_t* out, size_t cap, size_t* next = nullptr, size_t pos = 0);

// Position just past the next "," at or after pos (text.size() when none).
size_t SkipPastComma(std::wstring_view text, size_t pos);

}  // namespace qelt
