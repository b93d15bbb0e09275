#pragma once

// The thirteen modulation sources as the editor shows them: label, two-letter
// code, colour (for chips, knob rings and slot rows) and whether the source
// swings both ways. A source index of 13 or more is no source: it has no
// entry here, and every question about it answers "none".

#include "platform/gui_toolkit/colour.hpp"

#include <cstdint>
#include <string_view>

namespace kelvar_ui::modulation {

inline constexpr std::uint8_t kSourceCount = 13;
// None, for sources and destinations.
inline constexpr std::uint8_t kNone = 255;
// The colour of a bypassed slot.
inline constexpr platform::gui::Colour kBypassedColour = platform::gui::Colour::rgb8(90, 96, 104);

constexpr bool is_source(std::uint8_t source) {
    return source < kSourceCount;
}

// Empty for a non-source.
std::string_view source_label(std::uint8_t source);
std::string_view source_code(std::uint8_t source);
// The dim grey for a non-source.
platform::gui::Colour source_colour(std::uint8_t source);
// LFOs, key track, pitch bend and random; false for a non-source.
bool source_is_bipolar(std::uint8_t source);

} // namespace kelvar_ui::modulation
