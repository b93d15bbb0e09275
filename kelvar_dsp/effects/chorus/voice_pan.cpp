/*
 * Places each chorus voice on a -1..1 stereo line and turns those places into equal-power gains,
 * with one voice_spread_offset call per voice.
 */
#include "kelvar_dsp/effects/chorus/voice_pan.hpp"

#include "kelvar_dsp/dsp/safe_clamp.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvar_dsp::effects {

float voice_spread_offset(std::uint8_t voice_count, int index, float spread) {
    if (voice_count < 2) {
        return 0.0f;
    }
    const float held_spread = dsp::clamped_or(spread, 0.0f, 1.0f, 0.0f);
    return (2.0f * static_cast<float>(index) / static_cast<float>(voice_count - 1) - 1.0f) *
           held_spread;
}

VoicePanGains voice_pan_gains(std::uint8_t voice_count, float spread) {
    VoicePanGains gains{};
    const int count = std::min<int>(voice_count, kChorusMaxVoices);
    if (count == 0) {
        return gains;
    }
    const float g = std::sqrt(2.0f / static_cast<float>(count));
    if (count == 1) {
        // 0.70710677 is 1 / sqrt 2 and g is sqrt 2 here, giving (1, 1).
        gains[0] = {g * 0.70710677f, g * 0.70710677f};
        return gains;
    }
    constexpr float kQuarterPi = std::numbers::pi_v<float> / 4.0f;
    for (int i = 0; i < count; ++i) {
        // An offset of -1 gives angle 0 (all left) and 1 gives pi / 2 (all right); two voices at
        // full spread, with g = 1, get (1, 0) and (0, 1).
        const float angle =
            (voice_spread_offset(static_cast<std::uint8_t>(count), i, spread) + 1.0f) * kQuarterPi;
        gains[i] = {g * std::cos(angle), g * std::sin(angle)};
    }
    return gains;
}

} // namespace kelvar_dsp::effects
