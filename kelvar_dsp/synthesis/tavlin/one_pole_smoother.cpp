#include "kelvar_dsp/synthesis/tavlin/one_pole_smoother.hpp"

#include "kelvar_dsp/dsp/one_pole.hpp"
#include "kelvar_dsp/dsp/same_bits.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kelvar_dsp::synthesis::tavlin {

namespace {

constexpr float kTimeConstant_s = 0.005f;
// The rate whose coefficient unusable rates take.
constexpr float kFallbackRate_hz = 48000.0f;
// A smoothed pedal value this close to its target lands on it.
constexpr float kSnapDistance = 1e-05f;

float step_toward(float value, float target, float coefficient) {
    const float next = value + (target - value) * coefficient;
    if (!std::isfinite(next) || std::fabs(next - target) <= kSnapDistance) {
        return target;
    }
    return next;
}

} // namespace

float smoothing_coef_5ms(float sample_rate_hz) {
    const bool usable = std::isfinite(sample_rate_hz) && sample_rate_hz > 0.0f;
    return dsp::one_pole_time_coef(kTimeConstant_s,
                                   usable ? std::max(sample_rate_hz, 1.0f) : kFallbackRate_hz);
}

float smoothing_coef_5ms(float sample_rate_hz, float& coefficient) {
    coefficient = smoothing_coef_5ms(sample_rate_hz);
    return coefficient;
}

OnePoleSmoother::OnePoleSmoother(float sample_rate_hz)
    : coefficient(smoothing_coef_5ms(sample_rate_hz)) {}

void OnePoleSmoother::step(bool pedal_down, bool latched) {
    const float pedal_target = pedal_down ? 1.0f : 0.0f;
    const float latch_target = latched ? 1.0f : 0.0f;
    // A value on its target (0 or 1, bit for bit) steps onto it again.
    if (dsp::same_bits(pedal, pedal_target) && dsp::same_bits(pedal_latch, latch_target)) {
        return;
    }
    pedal = step_toward(pedal, pedal_target, coefficient);
    pedal_latch = step_toward(pedal_latch, latch_target, coefficient);
}

} // namespace kelvar_dsp::synthesis::tavlin
