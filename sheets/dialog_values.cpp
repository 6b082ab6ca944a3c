/*
 * Converts between edit text and integers without touching a window. Lengths are held in tenths of
 * a millimetre; measureSystem 1 switches the text to hundredths of an inch, and any other value
 * means millimetres. LimitInShownUnit rounds as FormatLength does, so StepArrowValue can count in
 * the digits the user sees. The parsers write their result only on success, which lets callers
 * preset a fallback.
 */
#include "sheets/dialog_values.h"

#include <climits>
#include <cwchar>
#include <iterator>

#include "resources/resource_lookup.h"

namespace qelt {
namespace {

constexpr UINT kNumberErrorFormat = 3804;
constexpr wchar_t kBuiltInNumberError[] = L"Number Error\n %s%s -- %s";

// Expands "%s" with the arguments in order and "%%" to "%"; every other character stays.
std::wstring ExpandFormat(const std::wstring& format, std::initializer_list<const std::wstring*> args) {
    std::wstring out;
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == L'%' && i + 1 < format.size()) {
            if (format[i + 1] == L's') {
                // A "%s" beyond the last argument vanishes from the text. Other pairs such as
                // "%d", and a "%" at the very end, are copied as they are.
                if (next != args.end())
                    out += **next++;
                ++i;
                continue;
            }
            if (format[i + 1] == L'%') {
                out += L'%';
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

// Digits with at most `decimals` places after a point; the value in units of 10^-decimals.
bool ParseDecimal(const wchar_t* text, int decimals, long long* units) {
    while (*text == L' ' || *text == L'\t')
        ++text;
    long long n = 0;
    int digits = 0, places = -1;
    // Point and comma both count as the decimal sign, once per text. places is -1 until the sign
    // is met and then counts the digits after it.
    for (; (*text >= L'0' && *text <= L'9') || *text == L'.' || *text == L','; ++text) {
        if (*text == L'.' || *text == L',') {
            if (places >= 0)
                return false;
            places = 0;
            continue;
        }
        // Testing n before each digit keeps it near ten times INT_MAX at most, so neither the
        // padding below nor the inch conversion can overflow long long.
        if (places >= decimals || n > INT_MAX)
            return false;
        n = n * 10 + (*text - L'0');
        ++digits;
        if (places >= 0)
            ++places;
    }
    while (*text == L' ' || *text == L'\t')
        ++text;
    // A lone "." fails for lack of digits, while "8." and ".5" pass. A minus or plus sign fails
    // too, so lengths are never negative.
    if (*text || digits == 0)
        return false;
    // Fills up the missing places: with two decimals "8.5" is 85 after one place and becomes 850,
    // and "8" becomes 800.
    for (int p = places < 0 ? 0 : places; p < decimals; ++p)
        n *= 10;
    *units = n;
    return true;
}

}  // namespace

bool ParseEditNumber(const wchar_t* text, int* value) {
    if (!text)
        return false;
    while (*text == L' ' || *text == L'\t')
        ++text;
    bool negative = *text == L'-';
    if (*text == L'-' || *text == L'+')
        ++text;
    // A digit has to follow the sign directly, so "-" and "- 5" are refused.
    if (*text < L'0' || *text > L'9')
        return false;
    long long n = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text) {
        n = n * 10 + (*text - L'0');
        // Checked after every digit, so a long row of digits cannot overflow n.
        if (n > INT_MAX)
            return false;
    }
    while (*text == L' ' || *text == L'\t')
        ++text;
    if (*text)
        return false;
    *value = static_cast<int>(negative ? -n : n);
    return true;
}

bool ParseLengthText(const wchar_t* text, uint32_t measureSystem, int* tenthsMm) {
    long long units = 0;
    if (!text || !ParseDecimal(text, measureSystem == 1 ? 2 : 1, &units))
        return false;
    // Hundredths of an inch: 254 / 100 tenths of a millimetre each, rounded.
    long long tenths = measureSystem == 1 ? (units * 254 + 50) / 100 : units;
    // The range is tested after the conversion, since inches grow by 2.54 in it. "8.27" reads as
    // 827 and gives 2101, although 2100 is also shown as "8.27".
    if (tenths > INT_MAX)
        return false;
    *tenthsMm = static_cast<int>(tenths);
    return true;
}

std::wstring FormatLength(int tenthsMm, uint32_t measureSystem) {
    wchar_t text[32] = {};
    if (measureSystem == 1) {
        // Adding 127, half of 254, rounds to the nearest hundredth: 2100 gives 210127 / 254 = 827.
        // The two-digit remainder keeps 805 as "8.05" instead of "8.5".
        int hundredths = (tenthsMm * 100 + 127) / 254;
        swprintf(text, std::size(text), L"%d.%02d", hundredths / 100, hundredths % 100);
    } else {
        swprintf(text, std::size(text), L"%d.%d", tenthsMm / 10, tenthsMm % 10);
    }
    return text;
}

std::wstring NumberErrorText(HMODULE strings, UINT nameString, const std::wstring& minimum, const std::wstring& maximum) {
    wchar_t format[512] = {};
    wchar_t name[256] = {};
    // Without the module's format the field name is left out as well; an empty text takes the
    // first "%s" so that the limits stay in their places.
    if (LoadLanguageString(strings, kNumberErrorFormat, format, static_cast<int>(std::size(format))) == 0) {
        std::wstring empty;
        return ExpandFormat(kBuiltInNumberError, {&empty, &minimum, &maximum});
    }
    LoadLanguageString(strings, nameString, name, static_cast<int>(std::size(name)));
    std::wstring nameText = name;
    return ExpandFormat(format, {&nameText, &minimum, &maximum});
}

int LimitInShownUnit(int limit, uint32_t measureSystem) {
    return measureSystem == 1 ? (limit * 100 + 127) / 254 : limit;
}

int StepArrowValue(int value, int minimum, int maximum, int scrollCode, int position) {
    bool up = scrollCode == SB_LINEUP || scrollCode == SB_PAGEUP || (scrollCode == SB_THUMBPOSITION && position != 0);
    bool down =
        scrollCode == SB_LINEDOWN || scrollCode == SB_PAGEDOWN || (scrollCode == SB_THUMBPOSITION && position == 0);
    // With limits 1 and 99, up gives 1 from 99 and also from 0 or 120; down gives 99 from 1, 0 or
    // 120.
    if (up)
        return value >= maximum || value < minimum ? minimum : value + 1;
    if (down)
        return value <= minimum || value > maximum ? maximum : value - 1;
    return value;
}

}  // namespace qelt
