/*
 * Checks and converts paper widths, lengths and names without touching a window. A size edit is
 * held as tenths of a millimetre plus a flag that says whether its text was typed: an untyped
 * field gives back its stored number, while typed text is parsed in the shown unit and then
 * converted. The checks answer with a SizeMessage code, kSizeOk meaning no objection, and the
 * first failed test decides the code.
 */
#include "sheets/dialogs/paper_size_values.h"

#include <algorithm>

namespace qelt {
namespace {

// The final TRUE makes the ordinal comparison ignore case, so "a4" and "A4" are the same name. The
// sizes are passed because a string_view need not end in a null.
bool SameName(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
               CSTR_EQUAL;
}

}  // namespace

UINT CheckPaperSize(int width, int length, const SizeLimits& limits, bool wideAllowed) {
    if (width < limits.minWidth || width > limits.maxWidth)
        return kWidthOutsideLimits;
    if (length < limits.minLength || length > limits.maxLength)
        return kLengthOutsideLimits;
    // A square size passes even when wide papers are not allowed, since only a length below the
    // width is refused.
    if (!wideAllowed && length < width)
        return kLengthShorterThanWidth;
    return kSizeOk;
}

std::optional<int> TypedSize(std::wstring_view text, bool inches, int minimum, int maximum, InchRounding rounding) {
    std::optional<int> shown = ParseShownLength(text, inches);
    if (!shown)
        return std::nullopt;
    // In millimetres the parsed number is already in tenths, so it goes back unclamped even when
    // it lies outside the limits.
    if (!inches)
        return *shown;
    int tenths = InchesToTenths(*shown, rounding);
    if (*shown >= LimitToShown(minimum, true) && *shown <= LimitToShown(maximum, true))
        tenths = std::clamp(tenths, minimum, maximum);
    return tenths;
}

std::optional<int> SizeFieldValue(const SizeField& field, std::wstring_view text, bool inches, int minimum, int maximum,
                                  InchRounding rounding) {
    if (!field.typed)
        return field.tenths;
    return TypedSize(text, inches, minimum, maximum, rounding);
}

UINT SwitchSizeUnit(SizeField* width, std::wstring_view widthText, SizeField* length, std::wstring_view lengthText,
                    bool oldInches, const SizeLimits& limits, InchRounding rounding) {
    auto inside = [&](const SizeField& field, std::wstring_view text, int minimum, int maximum) -> std::optional<int> {
        if (!field.typed)
            return field.tenths;
        std::optional<int> shown = ParseShownLength(text, oldInches);
        if (!shown || *shown < LimitToShown(minimum, oldInches) || *shown > LimitToShown(maximum, oldInches))
            return std::nullopt;
        return oldInches ? InchesToTenths(*shown, rounding) : *shown;
    };
    // Neither field is written until both have passed, so a refusal leaves both as they were. An
    // untyped field passes without a limit check and is only clamped below.
    std::optional<int> w = inside(*width, widthText, limits.minWidth, limits.maxWidth);
    if (!w)
        return kWidthOutsideLimits;
    std::optional<int> l = inside(*length, lengthText, limits.minLength, limits.maxLength);
    if (!l)
        return kLengthOutsideLimits;
    *width = {std::clamp(*w, limits.minWidth, limits.maxWidth), false};
    *length = {std::clamp(*l, limits.minLength, limits.maxLength), false};
    return kSizeOk;
}

std::wstring_view FirstWord(std::wstring_view displayName) {
    // Without a blank, find gives npos and substr returns the whole name; a leading blank gives an
    // empty word.
    return displayName.substr(0, displayName.find(L' '));
}

UINT CheckUserPaperName(std::wstring_view name, std::span<const std::wstring> modelPaperNames,
                        std::span<const std::wstring> otherUserPaperNames) {
    // A model name with an empty first word is skipped, as it would otherwise match an empty name.
    // Taken names are tested before the comma, so kNameTaken wins when both apply.
    for (const std::wstring& model : modelPaperNames)
        if (!FirstWord(model).empty() && SameName(name, FirstWord(model)))
            return kNameTaken;
    for (const std::wstring& other : otherUserPaperNames)
        if (SameName(name, other))
            return kNameTaken;
    if (name.empty() || name.find(L',') != std::wstring_view::npos)
        return kNameHasComma;
    return kSizeOk;
}

}  // namespace qelt
