// The window-free rules of the dialog kit: numbers typed into edits, lengths shown in the user's
// unit, the wrapping arrow step and the range error text.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace qelt {

// An entry of a drop-down list: its text and item data.
struct ListItem {
    std::wstring text;
    LPARAM data = 0;
};

// A number typed into an edit: optional blanks, an optional sign and decimal digits, nothing
// else. False for any other text and for numbers beyond the int range.
bool ParseEditNumber(const wchar_t* text, int* value);

// A length typed in the unit shown: millimetres with at most one decimal, or inches
// (measureSystem 1) with at most two; the result in tenths of a millimetre, rounded.
bool ParseLengthText(const wchar_t* text, uint32_t measureSystem, int* tenthsMm);
// The text of a length in the unit shown ("210.0", "8.27").
std::wstring FormatLength(int tenthsMm, uint32_t measureSystem);

// The range error text: string 3804 of the module with the field's name and the limits, or the
// built-in "Number Error" form when the module lacks it. Only "%s" and "%%" of the format are
// expanded, so a format from the module cannot read arguments that are not there.
std::wstring NumberErrorText(HMODULE strings, UINT nameString, const std::wstring& minimum, const std::wstring& maximum);

// A length limit in the shown unit: unchanged for millimetres, (limit x 100 + 127) / 254 for
// inches (measureSystem 1).
int LimitInShownUnit(int limit, uint32_t measureSystem);

// One arrow step: scroll codes up (line-up, page-up, thumb position non-zero) add 1 and wrap from
// the maximum to the minimum; down (line-down, page-down, thumb position 0) subtract 1 and wrap
// the other way. Other codes leave the value. A value outside the range wraps as if at its end.
int StepArrowValue(int value, int minimum, int maximum, int scrollCode, int position);

}  // namespace qelt
