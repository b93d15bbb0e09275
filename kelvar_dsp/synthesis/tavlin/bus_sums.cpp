#include "kelvar_dsp/synthesis/tavlin/bus_sums.hpp"

#include "kelvar_dsp/synthesis/tavlin/tone_wheel_bank.hpp"

namespace kelvar_dsp::synthesis::tavlin {

void weighted_bus_sums(const float* cells, int buses, const float* wheels, float* out) {
    for (int b = 0; b < buses; ++b) {
        const float* row = cells + b * kWheelSlots;
        float sum = 0.0f;
        for (int w = 0; w < kWheelSlots; ++w) {
            sum += row[w] * wheels[w];
        }
        out[b] = sum;
    }
}

} // namespace kelvar_dsp::synthesis::tavlin
