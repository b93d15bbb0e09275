/*
 * Designs a DampedSection from a held cutoff and rate, caching both so that follow redesigns only
 * when either changes.
 */
#include "kelvar_dsp/effects/filter/damped_section.hpp"

namespace kelvar_dsp::effects::filter {

void DampedSection::design(float cutoff_hz, float sample_rate_hz) {
    cached_cutoff_hz_ = cutoff_hz;
    cached_rate_hz_ = sample_rate_hz;
    warped_gain_ = warped_gain(cutoff_hz, sample_rate_hz);
    update_gains();
}

float DampedSection::warped_gain(float cutoff_hz, float sample_rate_hz) {
    // For a held cutoff, at most 0.45 × rate, the angle stays below 0.45 pi, short of tan's pole
    // at pi / 2.
    return std::tan(cutoff_hz * 3.1415927f / sample_rate_hz);
}

} // namespace kelvar_dsp::effects::filter
