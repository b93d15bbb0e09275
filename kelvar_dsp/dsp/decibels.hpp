#pragma once

#include <cmath>

namespace kelvar_dsp::dsp {

// Linear gain of a level in dB, in single precision.
inline float db_to_gain(float db) {
    return std::pow(10.0f, db / 20.0f);
}

} // namespace kelvar_dsp::dsp
