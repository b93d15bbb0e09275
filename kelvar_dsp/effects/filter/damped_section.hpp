#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvar_dsp::effects::filter {

// The band and low outputs of one step; high = x - damping x band - low.
struct SectionOutputs {
    float band = 0.0f;
    float low = 0.0f;
};

// The trapezoidal (zero-delay-feedback) state-variable section that every
// two-pole filter of the rack runs on: the filter slot with a damping set by
// its resonance, the distortion's Butterworth low cut and crossover with
// sqrt 2, the rotary speaker's band splits with 2 (two coincident real poles).
//
//   g = tan(pi fc / fs), a1 = 1 / (1 + g (g + k)), a2 = g a1, a3 = g a2
//   band = a1 s1 + a2 (x - s2), low = s2 + a2 s1 + a3 (x - s2)
//   s1 = 2 band - s1, s2 = 2 low - s2
//
// The cutoff is held within 20 Hz .. 0.45 x rate (NaN gives 20 Hz), the rate
// at 1 Hz or more (NaN gives 1).
class DampedSection {
public:
    explicit DampedSection(float damping) : damping_(damping) {}

    float damping() const { return damping_; }
    void set_damping(float damping) {
        if (damping != damping_) {
            damping_ = damping;
            update_gains();
        }
    }

    // The rate and the cutoff as every step holds them; the response
    // functions the editor draws take them from here too.
    // The argument order keeps NaN out: std::max(a, NaN) gives a.
    static float held_rate_hz(float sample_rate_hz) { return std::max(1.0f, sample_rate_hz); }
    static float held_cutoff_hz(float cutoff_hz, float rate_hz) {
        return std::min(std::max(20.0f, cutoff_hz), 0.45f * rate_hz);
    }
    // g = tan(pi fc / fs) of a held cutoff and rate, in single precision.
    static float warped_gain(float cutoff_hz, float sample_rate_hz);

    // Both states below this after a step are set to 0.
    static constexpr float kTinyState = 1e-24f;

    SectionOutputs process(float x, float cutoff_hz, float sample_rate_hz) {
        // A state that blew up starts over from rest instead of staying stuck.
        if (!std::isfinite(state1_) || !std::isfinite(state2_)) {
            clear();
        }
        const float rate_hz = held_rate_hz(sample_rate_hz);
        const float fc_hz = held_cutoff_hz(cutoff_hz, rate_hz);
        if (fc_hz != cached_cutoff_hz_ || rate_hz != cached_rate_hz_) {
            design(fc_hz, rate_hz);
        }
        const float diff = x - state2_;
        const float band = a1_ * state1_ + a2_ * diff;
        const float low = state2_ + a2_ * state1_ + a3_ * diff;
        state1_ = 2.0f * band - state1_;
        state2_ = 2.0f * low - state2_;
        // States this small carry nothing audible; zeroing them keeps the
        // section out of subnormal arithmetic as it decays.
        if (std::abs(state1_) < kTinyState && std::abs(state2_) < kTinyState) {
            clear();
        }
        return {band, low};
    }

    // Zeroes both integrators; the design cache stays, as it only depends on
    // the settings.
    void clear() {
        state1_ = 0.0f;
        state2_ = 0.0f;
    }

private:
    void design(float cutoff_hz, float sample_rate_hz);
    void update_gains() {
        a1_ = 1.0f / (1.0f + warped_gain_ * (warped_gain_ + damping_));
        a2_ = warped_gain_ * a1_;
        a3_ = warped_gain_ * a2_;
    }

    float damping_;
    float state1_ = 0.0f;
    float state2_ = 0.0f;
    // g for the cutoff and rate it was computed from, and the gains for that
    // g and the damping; NaN never compares equal, so the first step designs.
    float cached_cutoff_hz_ = std::numeric_limits<float>::quiet_NaN();
    float cached_rate_hz_ = std::numeric_limits<float>::quiet_NaN();
    float warped_gain_ = 0.0f;
    float a1_ = 0.0f;
    float a2_ = 0.0f;
    float a3_ = 0.0f;
};

} // namespace kelvar_dsp::effects::filter
