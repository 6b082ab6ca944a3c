// The values of the Job options tab that are rules rather than controls: numbers typed into its
// edits, the range error, the wrapping arrows, the job type radios and the copies rule of secure
// and stored jobs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "model/settings_record.h"
#include "sheets/dialog_values.h"

namespace qelt {

// A number field of the page and the string naming it in the range error.
struct NumberField {
    int edit;
    int minimum;
    int maximum;
    UINT nameString;
};
extern const NumberField kCopiesField;  // edit 237, 1..999
extern const NumberField kScaleField;   // edit 262, 25..400

// The edit's text as a number within the field's range; nothing for any other text.
std::optional<int> ReadFieldNumber(const wchar_t* text, const NumberField& field);

// `Expand` for a scale: -1 at 100 %, else 0.
int16_t ExpandForScale(int scale);

// An arrow control and the edit it steps. Limits are in the stored unit (tenths of a millimetre
// for the two length fields).
struct ArrowField {
    int arrow;
    int edit;
    int minimum;
    int maximum;
    bool length;  // shown in the user's unit: one decimal of millimetres or two of inches
};
extern const ArrowField kArrowFields[4];
const ArrowField* FindArrowField(int arrow);

// Job type radios 221-224 and the record fields they stand for.
int JobTypeRadio(const PrivateSettings& priv);
void ApplyJobTypeRadio(PrivateSettings* priv, int radio);

// What choosing a secure or stored job does to the copies typed: above 1 they are reset to 1,
// with the warning shown only once until a normal job is chosen again.
struct CopiesReset {
    bool reset;
    bool warn;
};
CopiesReset CopiesForPrivateJob(const wchar_t* copiesText, bool warnedSinceNormalJob);

}  // namespace qelt
