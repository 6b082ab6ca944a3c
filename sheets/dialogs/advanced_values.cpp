#include "sheets/dialogs/advanced_values.h"

#include <algorithm>
#include <cstdlib>

namespace qelt {
namespace {

constexpr int kDensityValues[] = {1, 2, 3, 4, 5};
constexpr int kTonerValues[] = {0, 1, 2};
constexpr int kThinningValues[] = {33, 50, 66, 100};

}  // namespace

const SliderScale kDensityScale = {kDensityValues, 5, 3};
const SliderScale kTonerScale = {kTonerValues, 3, 0};
const SliderScale kThinningScale = {kThinningValues, 4, 2};

DensitySetting DensityOfRecord(int16_t prDensity) {
    return {prDensity >= 0, std::abs(static_cast<int>(prDensity))};
}

int16_t PrDensityOf(const DensitySetting& density) {
    return static_cast<int16_t>(density.setByDriver ? density.magnitude : -density.magnitude);
}

int PositionOfValue(const SliderScale& scale, int value) {
    for (int i = 0; i < scale.count; ++i)
        if (scale.values[i] == value)
            return i;
    return scale.unknownPosition;
}

int ValueAtPosition(const SliderScale& scale, int position) {
    return scale.values[std::clamp(position, 0, scale.count - 1)];
}

}  // namespace qelt
