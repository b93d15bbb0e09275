/*
 * Recomputes the section's coefficients from a cutoff and sample rate, recording both as the cache
 * that process checks before redesigning.
 */
#include "kelvar_dsp/effects/damped_section.hpp"

namespace kelvar_dsp::effects {

void DampedSection::design(float cutoff_hz, float sample_rate_hz) {
    cached_cutoff_hz_ = cutoff_hz;
    cached_rate_hz_ = sample_rate_hz;
    const float g = std::tan(cutoff_hz * 3.1415927f / sample_rate_hz);
    a1_ = 1.0f / (1.0f + g * (g + damping_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

} // namespace kelvar_dsp::effects
