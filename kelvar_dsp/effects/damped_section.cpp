#include "kelvar_dsp/effects/damped_section.hpp"

#include <algorithm>

namespace kelvar_dsp::effects {

namespace {
// Integrator states this small carry nothing audible; zeroing them keeps the
// section out of subnormal arithmetic as it decays.
constexpr float kStateFloor = 1e-24f;
} // namespace

SectionOutputs DampedSection::process(float x, float cutoff_hz, float sample_rate_hz) {
    if (!std::isfinite(state1_) || !std::isfinite(state2_)) {
        clear();
    }
    // Written so that NaN falls to the low end: a NaN rate gives 1 Hz, a NaN cutoff 20 Hz.
    const float rate_hz = std::max(1.0f, sample_rate_hz);
    const float fc_hz = std::min(std::max(20.0f, cutoff_hz), 0.45f * rate_hz);
    if (fc_hz != cached_cutoff_hz_ || rate_hz != cached_rate_hz_) {
        cached_cutoff_hz_ = fc_hz;
        cached_rate_hz_ = rate_hz;
        const float g = std::tan(fc_hz * 3.1415927f / rate_hz);
        a1_ = 1.0f / (1.0f + g * (g + damping_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    const float diff = x - state2_;
    const float band = a1_ * state1_ + a2_ * diff;
    const float low = state2_ + a2_ * state1_ + a3_ * diff;
    state1_ = 2.0f * band - state1_;
    state2_ = 2.0f * low - state2_;
    if (std::abs(state1_) < kStateFloor && std::abs(state2_) < kStateFloor) {
        clear();
    }
    return {band, low};
}

} // namespace kelvar_dsp::effects
