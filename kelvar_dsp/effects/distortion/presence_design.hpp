#pragma once

#include "kelvar_dsp/effects/eq/biquad.hpp"

namespace kelvar_dsp::effects::distortion {

inline constexpr float kPresenceCorner_hz = 3000.0f;

// The presence stage: a 3 kHz high shelf of the given gain, in single
// precision; the sound and the editor's tone curve both take it from here.
eq::BiquadCoefficients<float> presence_shelf_design(float gain_db, float sample_rate_hz);

} // namespace kelvar_dsp::effects::distortion
