#pragma once

#include "kelvar_dsp/effects/effect_settings.hpp"

#include <array>
#include <cstdint>

namespace kelvar_dsp::effects {

// The effect kinds; the value indexes every per-kind array of the chain and
// is what the rack order holds.
enum class EffectKind : std::uint8_t {
    Filter = 0,
    Distortion = 1,
    Chorus = 2,
    Flanger = 3,
    Delay = 4,
    Reverb = 5,
    Eq = 6,
    Rotary = 7,
};

inline constexpr int kEffectKindCount = 8;

using EffectSwitches = std::array<std::uint8_t, kEffectKindCount>;
using EffectOrder = std::array<std::uint8_t, kEffectKindCount>;

// The effect settings of one sample after smoothing, tempo sync and
// modulation: each effect reads its own record out of it.
using EffectFrameValues = EffectSettings;

struct StereoSample {
    float left = 0.0f;
    float right = 0.0f;
};

} // namespace kelvar_dsp::effects
