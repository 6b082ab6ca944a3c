/*
 * Turns edit text, arrow scroll codes and radio ids into checked values, and converts the job type
 * between its record fields and its radio. Typed text goes through one strict parser, used for
 * both the range check and the copies rule. The functions keep no state between calls: results
 * depend on the arguments and constant tables, plus the string module for the error text.
 */
#include "sheets/job_options_values.h"

#include <climits>
#include <cwctype>
#include <iterator>

#include "resources/resource_lookup.h"

namespace qelt {

const NumberField kCopiesField = {237, 1, 999, 4120};
const NumberField kScaleField = {262, 25, 400, 3904};

// The first two rows repeat the limits of kCopiesField and kScaleField, so a changed range must be
// changed in both places.
const ArrowField kArrowFields[4] = {
    {238, 237, 1, 999, false},
    {263, 262, 25, 400, false},
    {751, 750, 0, 300, true},
    {767, 766, 0, 200, true},
};

namespace {

constexpr UINT kNumberErrorFormat = 3804;
constexpr wchar_t kBuiltInNumberError[] = L"Number Error\n %s%s -- %s";

constexpr DWORD kStoredJob = 0x4;

struct JobTypeRadioEntry {
    int radio;
    int16_t jobType;
    bool stored;
};
// Radios 223 and 224 share job type 2 and differ only in the stored bit. JobTypeRadio spells out
// the reverse mapping by hand, so the two must agree.
constexpr JobTypeRadioEntry kJobTypeRadios[] = {
    {221, 0, false},
    {222, 1, false},
    {223, 2, false},
    {224, 2, true},
};

// Expands "%s" with the arguments in order and "%%" to "%"; every other character stays.
std::wstring ExpandFormat(const std::wstring& format, std::initializer_list<const std::wstring*> args) {
    std::wstring out;
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == L'%' && i + 1 < format.size()) {
            if (format[i + 1] == L's') {
                // A "%s" beyond the last argument expands to nothing, and surplus arguments are
                // ignored.
                if (next != args.end())
                    out += **next++;
                // Skipping the second character keeps it from being read again: "%%s" gives a
                // literal "%s", not an argument.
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

}  // namespace

// *value is written only on success, so a caller's initial value survives a failure.
bool ParseEditNumber(const wchar_t* text, int* value) {
    if (!text)
        return false;
    while (*text == L' ' || *text == L'\t')
        ++text;
    bool negative = *text == L'-';
    if (*text == L'-' || *text == L'+')
        ++text;
    if (*text < L'0' || *text > L'9')
        return false;
    long long n = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text) {
        n = n * 10 + (*text - L'0');
        // Checking after each digit stops a long digit string before n can overflow, and keeps the
        // negated value within int.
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

std::optional<int> ReadFieldNumber(const wchar_t* text, const NumberField& field) {
    int n = 0;
    if (!ParseEditNumber(text, &n) || n < field.minimum || n > field.maximum)
        return std::nullopt;
    return n;
}

std::wstring NumberErrorText(HMODULE strings, UINT nameString, const std::wstring& minimum, const std::wstring& maximum) {
    wchar_t format[512] = {};
    wchar_t name[256] = {};
    if (LoadLanguageString(strings, kNumberErrorFormat, format, static_cast<int>(std::size(format))) == 0) {
        std::wstring empty;
        // The built-in form has no field name, so its first "%s" gets an empty string: limits 1
        // and 999 give "1 -- 999" on the second line.
        return ExpandFormat(kBuiltInNumberError, {&empty, &minimum, &maximum});
    }
    LoadLanguageString(strings, nameString, name, static_cast<int>(std::size(name)));
    std::wstring nameText = name;
    return ExpandFormat(format, {&nameText, &minimum, &maximum});
}

int16_t ExpandForScale(int scale) {
    return scale == 100 ? -1 : 0;
}

// Returns a pointer into the constant table, or null when the control is not one of its arrows.
const ArrowField* FindArrowField(int arrow) {
    for (const ArrowField& field : kArrowFields) {
        if (field.arrow == arrow)
            return &field;
    }
    return nullptr;
}

int LimitInShownUnit(int limit, uint32_t measureSystem) {
    // Adding 127, half of 254, rounds to the nearest hundredth of an inch: 300 gives 30127 / 254 =
    // 118, shown as 1.18.
    return measureSystem == 1 ? (limit * 100 + 127) / 254 : limit;
}

int StepArrowValue(int value, int minimum, int maximum, int scrollCode, int position) {
    bool up = scrollCode == SB_LINEUP || scrollCode == SB_PAGEUP || (scrollCode == SB_THUMBPOSITION && position != 0);
    bool down =
        scrollCode == SB_LINEDOWN || scrollCode == SB_PAGEDOWN || (scrollCode == SB_THUMBPOSITION && position == 0);
    if (up)
        return value >= maximum || value < minimum ? minimum : value + 1;
    if (down)
        return value <= minimum || value > maximum ? maximum : value - 1;
    return value;
}

int JobTypeRadio(const PrivateSettings& priv) {
    if (priv.wJobType == 1)
        return 222;
    if (priv.wJobType == 2)
        return (priv.dwJobTypeOption & kStoredJob) ? 224 : 223;
    // Job types other than 1 and 2 also show as 221, and the stored bit counts only for type 2.
    return 221;
}

// Only the stored bit of the options may change; an unknown radio leaves the record untouched.
void ApplyJobTypeRadio(PrivateSettings* priv, int radio) {
    for (const JobTypeRadioEntry& entry : kJobTypeRadios) {
        if (entry.radio != radio)
            continue;
        priv->wJobType = entry.jobType;
        // The secure job keeps the stored-job bit as it was.
        if (radio != 222)
            priv->dwJobTypeOption = entry.stored ? (priv->dwJobTypeOption | kStoredJob)
                                                 : (priv->dwJobTypeOption & ~kStoredJob);
        return;
    }
}

CopiesReset CopiesForPrivateJob(const wchar_t* copiesText, bool warnedSinceNormalJob) {
    int copies = 0;
    // The field's range is not applied here, so 5000 still causes a reset, while empty or invalid
    // text does not.
    bool above1 = ParseEditNumber(copiesText, &copies) && copies > 1;
    return {above1, above1 && !warnedSinceNormalJob};
}

}  // namespace qelt
