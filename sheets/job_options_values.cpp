#include "sheets/job_options_values.h"

#include <iterator>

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

}  // namespace

std::optional<int> ReadFieldNumber(const wchar_t* text, const NumberField& field) {
    int n = 0;
    if (!ParseEditNumber(text, &n) || n < field.minimum || n > field.maximum)
        return std::nullopt;
    return n;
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
