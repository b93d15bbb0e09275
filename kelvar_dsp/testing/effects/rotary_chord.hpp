#pragma once

// Test-only: the signal the rotary speaker's tests play.

#include "kelvar_dsp/effects/effect_frame_values.hpp"

#include <cmath>
#include <numbers>

namespace kelvar_dsp::effects::testing {

// A chord-like test signal at 48 kHz with energy in all three bands,
// different per side.
inline StereoSample rotary_chord(int n) {
    const float t = static_cast<float>(n) / 48000.0f;
    const float two_pi = 2.0f * std::numbers::pi_v<float>;
    const float bass = 0.3f * std::sin(two_pi * 110.0f * t);
    const float mid = 0.2f * std::sin(two_pi * 440.0f * t);
    const float high = 0.2f * std::sin(two_pi * 2500.0f * t);
    return {bass + mid + high, bass - mid + 0.5f * high};
}

} // namespace kelvar_dsp::effects::testing
