/*
 * Converts between typed text and tenths of a millimetre through an integer that counts the last
 * shown decimal, so no floating point is involved. Reading parses the text, converts the unit, and
 * then either clamps the value or checks its range. An empty optional carries a failed parse
 * through each of these steps to the caller.
 */
#include "sheets/dialogs/length_values.h"

#include <algorithm>

#include "sheets/dialog_values.h"

namespace qelt {
namespace {

// More digits than this are no length of paper (and could not be held in an int).
constexpr int kMostDigits = 7;

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

}  // namespace

std::optional<int> ParseShownLength(std::wstring_view text, bool inches) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    const int decimalsAllowed = inches ? 2 : 1;
    long long value = 0;
    int digits = 0;
    int decimals = -1;  // -1 until the decimal point
    for (wchar_t c : text) {
        if (c == L'.') {
            if (decimals >= 0)
                return std::nullopt;
            decimals = 0;
            continue;
        }
        if (c < L'0' || c > L'9')
            return std::nullopt;
        if (++digits > kMostDigits)
            return std::nullopt;
        if (decimals >= 0 && ++decimals > decimalsAllowed)
            return std::nullopt;
        value = value * 10 + (c - L'0');
    }
    if (digits == 0)
        return std::nullopt;
    // Missing decimals are filled with zeros so that every spelling ends on one scale: "8.2" in
    // inches is read as 82 with one decimal and becomes 820.
    for (int d = std::max(decimals, 0); d < decimalsAllowed; ++d)
        value *= 10;
    // Seven digits and two added zeros give at most 999,999,900, which an int holds.
    return static_cast<int>(value);
}

std::wstring FormatShownLength(int shown, bool inches) {
    const int scale = inches ? 100 : 10;
    std::wstring text = shown < 0 ? L"-" : L"";
    // Widening before the negation keeps the lowest int from overflowing, and the remainder taken
    // below is then never negative.
    long long v = shown < 0 ? -static_cast<long long>(shown) : shown;
    std::wstring fraction = std::to_wstring(v % scale);
    // Without the leading zero, 805 would read 8.5 in place of 8.05.
    if (inches && fraction.size() < 2)
        fraction.insert(0, 1, L'0');
    return text + std::to_wstring(v / scale) + L"." + fraction;
}

int TenthsToShown(int tenths, bool inches) {
    return inches ? static_cast<int>((static_cast<long long>(tenths) * 1000 + 1270) / 2540) : tenths;
}

int LimitToShown(int limit, bool inches) {
    return LimitInShownUnit(limit, inches ? 1 : 0);
}

// The rules can differ by a tenth: 827 hundredths give 2100 when truncated but 2101 by the other
// two.
int InchesToTenths(int hundredths, InchRounding rounding) {
    const long long v = hundredths;
    switch (rounding) {
        case InchRounding::kTruncate:
            return static_cast<int>(v * 254 / 100);
        case InchRounding::kUserPaper:
            return static_cast<int>((v * 127 + 25) / 50);
        case InchRounding::kNearest:
        default:
            return static_cast<int>((v * 2540 + 500) / 1000);
    }
}

std::optional<int> ReadTypedLength(std::wstring_view text, bool inches, InchRounding rounding) {
    std::optional<int> shown = ParseShownLength(text, inches);
    if (!shown)
        return std::nullopt;
    return inches ? InchesToTenths(*shown, rounding) : *shown;
}

std::optional<int> LengthOnLeave(std::wstring_view text, bool inches, int minimum, int maximum) {
    std::optional<int> tenths = ReadTypedLength(text, inches, InchRounding::kNearest);
    if (!tenths)
        return std::nullopt;
    return std::clamp(*tenths, minimum, maximum);
}

// With a maximum of 300, a typed 35.0 mm is refused here, while LengthOnLeave turns it into 300.
std::optional<int> LengthAtOk(std::wstring_view text, bool inches, InchRounding rounding, int minimum, int maximum) {
    std::optional<int> tenths = ReadTypedLength(text, inches, rounding);
    if (!tenths || *tenths < minimum || *tenths > maximum)
        return std::nullopt;
    return tenths;
}

}  // namespace qelt
