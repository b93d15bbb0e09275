#pragma once

#include <cstdint>
#include <string>

namespace kelvar_dsp::params::matrix {

// How the editor shows a slot's amount.
enum class ModAmountUnit : std::uint8_t {
    Plain = 0,     // "+0.50"
    Semitones = 1, // "+60 ct" below one semitone, else "+12.0 st"
    Octaves = 2,   // "+4.0 oct"
    // The rotary switches flip when the modulation reaches 0.5: "at 50%" or "never".
    SwitchThreshold = 3,
};

// Any unit value outside the four shows as Plain.
std::string mod_amount_text(std::uint8_t unit, float amount);

} // namespace kelvar_dsp::params::matrix
