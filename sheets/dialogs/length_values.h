// Lengths typed into the dialogs' edits: tenths of a millimetre in the record, shown as
// millimetres with one decimal or inches with two, and the conversions between the two units.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qelt {

// A length as typed in the shown unit, in units of its last decimal (0.1 mm, or 0.01 inch):
// blanks around it, digits with at most one decimal point and at most one decimal (millimetres)
// or two (inches). Nothing for anything else: letters, signs, commas, a second point, more
// decimals, or more digits than a length can have.
std::optional<int> ParseShownLength(std::wstring_view text, bool inches);

// A value in units of the shown unit's last decimal as text ("210.0", "8.27").
std::wstring FormatShownLength(int shown, bool inches);

// Tenths of a millimetre as shown in the unit: unchanged, or hundredths of an inch by
// (value x 1000 + 1270) / 2540.
int TenthsToShown(int tenths, bool inches);

// A limit in the shown unit: unchanged, or (limit x 100 + 127) / 254 hundredths of an inch.
int LimitToShown(int limit, bool inches);

// Hundredths of an inch to tenths of a millimetre, by the three rules the dialogs use.
enum class InchRounding {
    kNearest,    // (value x 2540 + 500) / 1000: custom size, offsets, a length field left
    kTruncate,   // value x 254 / 100: the layout options' lengths at OK
    kUserPaper,  // (value x 127 + 25) / 50: the user paper dialog
};
int InchesToTenths(int hundredths, InchRounding rounding);

// A typed length as tenths of a millimetre; nothing when the text is not a length.
std::optional<int> ReadTypedLength(std::wstring_view text, bool inches, InchRounding rounding);

// A length field left (or updated): the typed value clamped to minimum..maximum tenths; nothing
// when the text is not a length (the field's value then stays).
std::optional<int> LengthOnLeave(std::wstring_view text, bool inches, int minimum, int maximum);

// A length field at OK: the typed value, which must lie within minimum..maximum tenths.
std::optional<int> LengthAtOk(std::wstring_view text, bool inches, InchRounding rounding, int minimum, int maximum);

}  // namespace qelt
