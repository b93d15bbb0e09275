/*
 * Turns the organ's split-note and MIDI channel values into display text and parses text back,
 * falling back to plain integers where no name matches. The lower split and the channel each
 * reserve one value shown as "Off".
 */
#include "tavlin/params/organ_formatters.hpp"

#include "platform/param_model/formatters.hpp"
#include "platform/param_model/text_number.hpp"

#include <array>

namespace tavlin::params {

namespace pm = platform::params;

namespace {

// The lower-split value that means no split: everything at or below it shows as "Off", and "off"
// parses to it.
constexpr std::int32_t kLowerSplitOff = 36;

constexpr std::array<std::string_view, 12> note_names{"C",  "C#", "D",  "D#", "E",  "F",
                                                      "F#", "G",  "G#", "A",  "A#", "B"};

} // namespace

std::string format_note_name(std::int32_t note) {
    // Floor division in 64 bits: negative notes belong to the octave below, and no i32
    // note overflows.
    const std::int64_t n = note;
    // Example: -13 gives -((13 + 11) / 12) - 1 = -3 and pitch -13 - (-2 * 12) = 11, so "B-3"; 49
    // gives octave 3 and pitch 1, so "C#3".
    const std::int64_t octave = (n >= 0 ? n / 12 : -((-n + 11) / 12)) - 1;
    const std::int64_t pitch = n - (octave + 1) * 12;
    return std::string(note_names[static_cast<std::size_t>(pitch)]) + std::to_string(octave);
}

std::optional<std::int32_t> parse_note_name_or_number(std::string_view text) {
    if (const std::optional<std::int32_t> note = pm::parse_note_name(text)) {
        return note;
    }
    return pm::parse_int(text);
}

std::string format_lower_split(std::int32_t note) {
    return note <= kLowerSplitOff ? "Off" : format_note_name(note);
}

std::optional<std::int32_t> parse_lower_split(std::string_view text) {
    // Only the comparison uses the trimmed text, so " OFF " matches; any other text goes on
    // untrimmed.
    if (pm::equals_ignoring_case(pm::trim(text), "off")) {
        return kLowerSplitOff;
    }
    return parse_note_name_or_number(text);
}

std::string format_channel(std::int32_t channel) {
    return channel == 0 ? "Off" : "Ch " + std::to_string(channel);
}

std::optional<std::int32_t> parse_channel(std::string_view text) {
    text = pm::trim(text);
    if (pm::equals_ignoring_case(text, "off")) {
        return 0;
    }
    // Needs more than the two letters, so a bare "Ch" skips this and is left to parse_int.
    // "Channel 2" leaves "annel 2", which fails the digit check below.
    if (text.size() > 2 && pm::equals_ignoring_case(text.substr(0, 2), "ch")) {
        text.remove_prefix(2);
        // "Ch 5" and "Ch5", but not "Ch -5" or "Ch +5".
        const std::string_view number = pm::trim(text);
        if (number.empty() || number.front() < '0' || number.front() > '9') {
            return std::nullopt;
        }
    }
    return pm::parse_int(text);
}

} // namespace tavlin::params
