// The rules of the advanced dialog that need no window: the density and its "set by the driver"
// sign, the slider positions of density, toner amount and image thinning, and the offsets.
#pragma once

#include <cstdint>

namespace qelt {

// `PrDensity` as the dialog shows it: the switch "set by the driver" is on for 0 and above, the
// magnitude is the absolute value.
struct DensitySetting {
    bool setByDriver;
    int magnitude;
};
DensitySetting DensityOfRecord(int16_t prDensity);
int16_t PrDensityOf(const DensitySetting& density);  // the magnitude, negated when the switch is off

// Slider positions and the values they stand for.
struct SliderScale {
    const int* values;
    int count;
    int unknownPosition;  // shown when the record's value is none of the values
};
extern const SliderScale kDensityScale;    // 1..5 at 0..4, position 3 for another value
extern const SliderScale kTonerScale;      // 0..2 at 0..2
extern const SliderScale kThinningScale;   // 33, 50, 66, 100 % at 0..3, position 2 for another value
int PositionOfValue(const SliderScale& scale, int value);
int ValueAtPosition(const SliderScale& scale, int position);  // clamped to the scale

// The print offsets: 0 to 300 tenths of a millimetre.
constexpr int kMaxOffset = 300;

}  // namespace qelt
