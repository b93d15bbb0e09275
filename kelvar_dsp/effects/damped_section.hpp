#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvar_dsp::effects {

// The band and low outputs of one step; high = x - damping * band - low.
struct SectionOutputs {
    float band = 0.0f;
    float low = 0.0f;
};

// A trapezoidal (zero-delay-feedback) state-variable section with a fixed
// damping: sqrt 2 gives the Butterworth pair the distortion's low cut and
// crossover are built from, 2 the two coincident real poles of the rotary
// speaker's band splits.
//
//   g = tan(pi fc / fs), a1 = 1 / (1 + g (g + k)), a2 = g a1, a3 = g a2
//   band = a1 s1 + a2 (x - s2), low = s2 + a2 s1 + a3 (x - s2)
//   s1 = 2 band - s1, s2 = 2 low - s2
//
// The cutoff is held between 20 Hz and 0.45 fs.
class DampedSection {
public:
    explicit DampedSection(float damping) : damping_(damping) {}

    float damping() const { return damping_; }

    SectionOutputs process(float x, float cutoff_hz, float sample_rate_hz) {
        if (!std::isfinite(state1_) || !std::isfinite(state2_)) {
            clear();
        }
        // Written so that NaN falls to the low end: a NaN rate gives 1 Hz, a NaN cutoff 20 Hz.
        const float rate_hz = std::max(1.0f, sample_rate_hz);
        const float fc_hz = std::min(std::max(20.0f, cutoff_hz), 0.45f * rate_hz);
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
        if (std::abs(state1_) < 1e-24f && std::abs(state2_) < 1e-24f) {
            clear();
        }
        return {band, low};
    }

    // Zeroes both integrators; the design cache stays valid.
    void clear() {
        state1_ = 0.0f;
        state2_ = 0.0f;
    }

private:
    void design(float cutoff_hz, float sample_rate_hz);

    float damping_;
    float state1_ = 0.0f;
    float state2_ = 0.0f;
    // The coefficients of the last (cutoff, rate) pair; NaN so the first step designs.
    float cached_cutoff_hz_ = std::numeric_limits<float>::quiet_NaN();
    float cached_rate_hz_ = std::numeric_limits<float>::quiet_NaN();
    float a1_ = 0.0f;
    float a2_ = 0.0f;
    float a3_ = 0.0f;
};

} // namespace kelvar_dsp::effects
