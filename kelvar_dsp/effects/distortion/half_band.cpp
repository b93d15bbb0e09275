#include "kelvar_dsp/effects/distortion/half_band.hpp"

namespace kelvar_dsp::effects::distortion {

namespace {
constexpr int kLanes = 8;
}

float half_band_sum(const float* window) {
    std::array<float, kLanes> lanes{};
    for (int k = 0; k < kHalfBandTaps; k += kLanes) {
        for (int lane = 0; lane < kLanes; ++lane) {
            lanes[lane] += kHalfBandCoefficients[k + lane] * window[k + lane];
        }
    }
    return ((lanes[0] + lanes[4]) + (lanes[1] + lanes[5])) +
           ((lanes[2] + lanes[6]) + (lanes[3] + lanes[7]));
}

} // namespace kelvar_dsp::effects::distortion
