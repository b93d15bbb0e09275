#include "kelvar_dsp/effects/filter/state_variable_filter.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvar_dsp::effects::filter {

namespace {

constexpr float kLowestCutoff_hz = 20.0f;
// The highest cutoff as a share of the rate, kept clear of Nyquist where the
// tangent runs off to infinity.
constexpr float kHighestCutoffShare = 0.45f;
constexpr float kHighestResonance = 0.99f;
constexpr float kPi = 3.1415927f;
// Integrators that both decay below this are set to 0, so a silent filter
// never crawls through subnormal arithmetic.
constexpr float kTinyState = 1e-24f;

} // namespace

// The argument order keeps NaN out: std::max(a, NaN) gives a.
float StateVariableFilter::held_rate_hz(float sample_rate_hz) {
    return std::max(1.0f, sample_rate_hz);
}

float StateVariableFilter::held_cutoff_hz(float cutoff_hz, float rate_hz) {
    return std::min(std::max(kLowestCutoff_hz, cutoff_hz), kHighestCutoffShare * rate_hz);
}

float StateVariableFilter::damping(float resonance) {
    return 2.0f * (1.0f - std::min(std::max(0.0f, resonance), kHighestResonance));
}

float StateVariableFilter::process(float input, float cutoff_hz, float resonance,
                                   float sample_rate_hz) {
    // A state that blew up starts over from rest instead of staying stuck.
    if (!std::isfinite(band_state_) || !std::isfinite(low_state_)) {
        band_state_ = 0.0f;
        low_state_ = 0.0f;
    }
    const float rate_hz = held_rate_hz(sample_rate_hz);
    const float corner_hz = held_cutoff_hz(cutoff_hz, rate_hz);
    if (corner_hz != cached_cutoff_hz_ || rate_hz != cached_rate_hz_) {
        cached_cutoff_hz_ = corner_hz;
        cached_rate_hz_ = rate_hz;
        warped_gain_ = std::tan(corner_hz * kPi / rate_hz);
        cached_resonance_ = std::numeric_limits<float>::quiet_NaN();
    }
    const float r = std::min(std::max(0.0f, resonance), kHighestResonance);
    if (r != cached_resonance_) {
        cached_resonance_ = r;
        const float g = warped_gain_;
        damping_ = damping(r);
        gain1_ = 1.0f / (1.0f + g * (g + damping_));
        gain2_ = g * gain1_;
        gain3_ = g * gain2_;
    }
    const float k = damping_;
    const float a1 = gain1_;
    const float a2 = gain2_;
    const float a3 = gain3_;
    const float s1 = band_state_;
    const float s2 = low_state_;
    const float difference = input - s2;
    const float band = a1 * s1 + a2 * difference;
    const float low = s2 + a2 * s1 + a3 * difference;
    band_state_ = 2.0f * band - s1;
    low_state_ = 2.0f * low - s2;
    if (std::fabs(band_state_) < kTinyState && std::fabs(low_state_) < kTinyState) {
        band_state_ = 0.0f;
        low_state_ = 0.0f;
    }
    const float high = input - k * band - low;

    switch (mode) {
    case FilterMode::Highpass:
        return high;
    case FilterMode::Bandpass:
        return band;
    case FilterMode::Notch:
        return low + high;
    case FilterMode::Lowpass:
    default:
        return low;
    }
}

} // namespace kelvar_dsp::effects::filter
