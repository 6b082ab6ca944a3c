// The rules of the paper size dialogs that need no window: the size limits in either unit, the
// custom size checks, the unit switch, and the names a user paper may take.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sheets/dialogs/length_values.h"

namespace qelt {

// The free-size limits in force, tenths of a millimetre.
struct SizeLimits {
    int minWidth;
    int maxWidth;
    int minLength;
    int maxLength;
};

// The messages of the size checks.
enum SizeMessage : UINT {
    kSizeOk = 0,
    kLengthShorterThanWidth = 1904,
    kWidthOutsideLimits = 1905,
    kLengthOutsideLimits = 1906,
    kNameHasComma = 1907,
    kNameTaken = 1908,
    kTooManyUserPapers = 1916,
};

// At most this many user papers are listed and can be added.
constexpr int kMostListedUserPapers = 32;

// Width and length against the limits, then (unless wide papers are allowed) the length against
// the width.
UINT CheckPaperSize(int width, int length, const SizeLimits& limits, bool wideAllowed);

// A size typed in the shown unit as tenths of a millimetre. An inch value that lies inside the
// limits shown in inches is clamped to the limits, so that rounding to tenths cannot push it
// outside; one outside them stays outside. Nothing when the text is not a length.
std::optional<int> TypedSize(std::wstring_view text, bool inches, int minimum, int maximum, InchRounding rounding);

// One edit of a size dialog: the stored value and whether the user typed since it was shown.
struct SizeField {
    int tenths;
    bool typed;
};

// The value a size edit stands for: the stored one while untyped (so that showing it in inches
// and back loses nothing), else the typed text read by TypedSize.
std::optional<int> SizeFieldValue(const SizeField& field, std::wstring_view text, bool inches, int minimum, int maximum,
                                  InchRounding rounding);

// Switching the unit: each edit is read in the old unit and must lie within the limits there
// (else 1905 for the width, 1906 for the length); then both are clamped to the limits and stored.
UINT SwitchSizeUnit(SizeField* width, std::wstring_view widthText, SizeField* length, std::wstring_view lengthText,
                    bool oldInches, const SizeLimits& limits, InchRounding rounding);

// The first word of a paper's display name (up to its first blank).
std::wstring_view FirstWord(std::wstring_view displayName);

// Whether a user paper may take a name: not the first word of a model paper's name, nor the name
// of another user paper (1908, compared without case), and without a comma (1907), which the
// store uses to separate its values. An empty name is refused like a comma.
UINT CheckUserPaperName(std::wstring_view name, std::span<const std::wstring> modelPaperNames,
                        std::span<const std::wstring> otherUserPaperNames);

}  // namespace qelt
