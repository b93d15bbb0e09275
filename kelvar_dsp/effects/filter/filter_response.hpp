#pragma once

#include "kelvar_dsp/effects/filter/state_variable_filter.hpp"

namespace kelvar_dsp::effects::filter {

// The magnitude of the state-variable filter's response at a frequency, for
// the settings one step of `StateVariableFilter` takes (the same held rate,
// cutoff and resonance). The trapezoidal filter is the bilinear image of its
// analogue prototype with the cutoff pre-warped, so on the unit circle it has
// the prototype's response at the warped ratio
//   r = tan(pi f / fs) / tan(pi fc / fs),  E = sqrt((k r)^2 + (1 - r^2)^2):
// lowpass 1/E, highpass r^2/E, band r/E (1/k at the cutoff), notch |1 - r^2|/E.
// Frequencies past fs / 2 give the mirrored response, as the sampled filter
// does; a frequency that is not finite gives 0. Modes past Notch act as
// Lowpass. The editor's filter curve draws it.
double filter_response(FilterMode mode, float cutoff_hz, float resonance, float frequency_hz,
                       float sample_rate_hz);

} // namespace kelvar_dsp::effects::filter
