#pragma once

#include <array>
#include <cstdint>

namespace kelvar_dsp::effects {

inline constexpr int kChorusMaxVoices = 4;

struct PanGain {
    float left = 0.0f;
    float right = 0.0f;
};

using VoicePanGains = std::array<PanGain, kChorusMaxVoices>;

// The stereo position of voice `index` of `voice_count`, -1 hard left to
// 1 hard right: 0 below two voices, else (2 index / (n - 1) - 1) x spread.
// The spread is held to 0..1 (NaN as 0). The chorus pans by it and the
// editor's chorus picture draws it.
float voice_spread_offset(std::uint8_t voice_count, int index, float spread);

// Equal-power gains of the chorus voices, g = sqrt(2 / n) so the sum keeps
// its level as voices are added: one voice sits in the centre at (1, 1);
// two to four voices at the angles (position + 1) pi / 4 take
// (g cos a, g sin a). Counts above four play as four; unused voices are 0.
VoicePanGains voice_pan_gains(std::uint8_t voice_count, float spread);

} // namespace kelvar_dsp::effects
