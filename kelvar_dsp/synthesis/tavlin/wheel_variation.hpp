#pragma once

#include <cstdint>
#include <limits>

namespace kelvar_dsp::synthesis::tavlin {

// Seed of every per-instance random draw of the tonewheels, so that each
// instance starts with identical phases and level spread.
inline constexpr std::uint64_t kToneWheelSeed = 0x54A7E1C4B0D29F35ull;

// Character of the wheel set: level spread, added harmonics, partner
// crosstalk and leakage of all wheels into the output.
struct WheelVariation {
    std::uint64_t seed = kToneWheelSeed;
    float partner_leak_db = -40.0f;
    float leak_db = -70.0f;
    float level_spread_db = 0.5f;
    bool harmonics = true;
};

// The aged wheel set (also the construction default).
inline constexpr WheelVariation vintage_on_variation() {
    return WheelVariation{};
}

// Clean wheels: pure sines at unity level, no crosstalk, no leakage.
inline constexpr WheelVariation vintage_off_variation() {
    return WheelVariation{kToneWheelSeed, -std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 0.0f, false};
}

} // namespace kelvar_dsp::synthesis::tavlin
