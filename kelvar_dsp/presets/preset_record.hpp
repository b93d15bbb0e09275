#pragma once

#include "kelvar_dsp/effects/effect_settings.hpp"

#include <array>
#include <cstdint>

namespace kelvar_dsp::presets {

// Every setting of the eight effects that a sound stores: each effect's own
// settings record, floats as the plain value of the matching effect parameter
// in its unit, the small settings as the codes of the parameters' values.
// Nothing here checks a range (the values are clamped when a record is applied
// to the parameters). The effect section of the text preset format names
// every field by its key.
using effects::EffectSettings;

// The complete stored form of one sound: registration, voicing and effects.
// It carries no name or category, and nothing a preset leaves alone (tuning,
// splits, channels, modulation slots, rack order, sync divisions, pre-delay).
struct PresetRecord {
    bool perc_on = false;
    bool perc_third = false; // off: second harmonic
    bool perc_soft = false;
    bool perc_fast = false;
    EffectSettings effects;
    float click = 0.0f;                  // key click level 0..1
    float gain_db = 0.0f;                // output gain; -100 dB or less means silence
    std::array<std::uint8_t, 2> pedal{}; // levels 0..8: 16', 8'
    bool vintage = false;
    bool key_comp = false;
    // Levels 0..8 in footage order 16', 5 1/3', 8', 4', 2 2/3', 2', 1 3/5', 1 1/3', 1'.
    std::array<std::uint8_t, 9> upper{};
    std::array<std::uint8_t, 9> lower{};

    friend bool operator==(const PresetRecord&, const PresetRecord&) = default;
};

} // namespace kelvar_dsp::presets
