/*
 * Answers the header's per-source questions for the editor: the label from the DSP's source enum,
 * the code from the theme's abbreviations, the colour from a table and the polarity from the
 * synth's source check. Every function except source_code checks is_source first; source_code
 * passes the index to the theme unchecked.
 */
#include "kelvar_ui/modulation/mod_sources.hpp"

#include "kelvar_dsp/params/matrix/mod_enums.hpp"
#include "kelvar_dsp/synthesis/tavlin/modulation.hpp"
#include "kelvar_ui/theme/text.hpp"

#include <array>

namespace kelvar_ui::modulation {
namespace {

using platform::gui::Colour;

// One colour per source index, 0 first; it is read only after is_source has passed.
constexpr std::array<Colour, kSourceCount> source_colours{
    Colour::rgb8(255, 138, 61),  Colour::rgb8(34, 201, 220),  Colour::rgb8(203, 99, 182),
    Colour::rgb8(94, 206, 109),  Colour::rgb8(106, 157, 234), Colour::rgb8(77, 187, 187),
    Colour::rgb8(230, 196, 74),  Colour::rgb8(169, 139, 232), Colour::rgb8(232, 105, 122),
    Colour::rgb8(176, 182, 190), Colour::rgb8(199, 210, 107), Colour::rgb8(127, 214, 176),
    Colour::rgb8(63, 168, 134),
};

} // namespace

std::string_view source_label(std::uint8_t source) {
    return is_source(source) ? kelvar_dsp::params::matrix::label(
                                   static_cast<kelvar_dsp::params::matrix::ModSource>(source))
                             : std::string_view{};
}

std::string_view source_code(std::uint8_t source) {
    return theme::source_abbreviation(source);
}

Colour source_colour(std::uint8_t source) {
    // A non-source gets the bypassed grey, so its chip and ring look like a bypassed slot.
    return is_source(source) ? source_colours[source] : kBypassedColour;
}

bool source_is_bipolar(std::uint8_t source) {
    // The is_source guard keeps indices of 13 or more away from the synth's check.
    return is_source(source) && kelvar_dsp::synthesis::tavlin::is_bipolar_source(source);
}

} // namespace kelvar_ui::modulation
