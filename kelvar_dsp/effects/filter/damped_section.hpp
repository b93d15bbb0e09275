#pragma once

#include "kelvar_dsp/dsp/broken_or_tiny.hpp"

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
        follow(cutoff_hz, sample_rate_hz);
        return step(gains_, x, state1_, state2_);
    }

    // The gains of the three products of a step.
    struct Gains {
        float a1 = 0.0f;
        float a2 = 0.0f;
        float a3 = 0.0f;
    };

    // Designs for a cutoff and rate if they changed (held as in process);
    // the gains are then those of the next steps.
    const Gains& follow(float cutoff_hz, float sample_rate_hz) {
        const float rate_hz = held_rate_hz(sample_rate_hz);
        const float fc_hz = held_cutoff_hz(cutoff_hz, rate_hz);
        if (fc_hz != cached_cutoff_hz_ || rate_hz != cached_rate_hz_) {
            design(fc_hz, rate_hz);
        }
        return gains_;
    }

    // One step on states held outside, so that a loop over many samples can
    // keep them in registers (see state1, state2, set_states).
    //
    // States that stopped being finite start over from rest: they are
    // cleared at the end of the step that broke them, which is what
    // clearing them at the start of the next would give. States this small
    // carry nothing audible; zeroing them keeps the section out of subnormal
    // arithmetic as it decays. Both clearings sit in a branch taken only
    // when needed, off the states' path from step to step.
    static SectionOutputs step(const Gains& g, float x, float& state1, float& state2) {
        const float diff = x - state2;
        const float band = g.a1 * state1 + g.a2 * diff;
        const float low = state2 + g.a2 * state1 + g.a3 * diff;
        const float s1 = 2.0f * band - state1;
        const float s2 = 2.0f * low - state2;
        state1 = s1;
        state2 = s2;
        if (dsp::broken_or_tiny(s1, s2, kTinyState)) [[unlikely]] {
            state1 = 0.0f;
            state2 = 0.0f;
        }
        return {band, low};
    }

    float state1() const { return state1_; }
    float state2() const { return state2_; }
    void set_states(float state1, float state2) {
        state1_ = state1;
        state2_ = state2;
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
        gains_.a1 = 1.0f / (1.0f + warped_gain_ * (warped_gain_ + damping_));
        gains_.a2 = warped_gain_ * gains_.a1;
        gains_.a3 = warped_gain_ * gains_.a2;
    }

    float damping_;
    float state1_ = 0.0f;
    float state2_ = 0.0f;
    // g for the cutoff and rate it was computed from, and the gains for that
    // g and the damping; NaN never compares equal, so the first step designs.
    float cached_cutoff_hz_ = std::numeric_limits<float>::quiet_NaN();
    float cached_rate_hz_ = std::numeric_limits<float>::quiet_NaN();
    float warped_gain_ = 0.0f;
    Gains gains_;
};

} // namespace kelvar_dsp::effects::filter
