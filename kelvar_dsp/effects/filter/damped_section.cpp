#include "kelvar_dsp/effects/filter/damped_section.hpp"

namespace kelvar_dsp::effects::filter {

void DampedSection::design(float cutoff_hz, float sample_rate_hz) {
    cached_cutoff_hz_ = cutoff_hz;
    cached_rate_hz_ = sample_rate_hz;
    warped_gain_ = std::tan(cutoff_hz * 3.1415927f / sample_rate_hz);
    update_gains();
}

} // namespace kelvar_dsp::effects::filter
