#pragma once

#include "kelvar_dsp/effects/filter/state_variable_filter.hpp"

namespace kelvar_dsp::effects::filter {

// The filter slot's settings of one sample, or of a stored sound. The
// defaults are the Init sound's.
struct FilterSettings {
    FilterMode mode = FilterMode::Lowpass;
    float cutoff_hz = 2000.0f;
    float resonance = 0.2f; // 0 .. 0.99, damping 2 (1 - resonance)
    float mix = 0.0f;       // 0 dry .. 1 filtered; held within, NaN dry

    friend bool operator==(const FilterSettings&, const FilterSettings&) = default;
};

} // namespace kelvar_dsp::effects::filter
