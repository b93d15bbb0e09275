#pragma once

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

    SectionOutputs process(float x, float cutoff_hz, float sample_rate_hz);

    // Zeroes both integrators; the design cache stays valid.
    void clear() {
        state1_ = 0.0f;
        state2_ = 0.0f;
    }

private:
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
