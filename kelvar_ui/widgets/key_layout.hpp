#pragma once

// The piano-key geometry that the on-screen keyboard and the zone bar share:
// which notes a rectangle shows, where each key lies, which key a point hits
// and where the boundary in front of a note is drawn. Computed from a
// rectangle and a note range whenever it is needed, never stored.

#include "platform/gui_toolkit/geometry.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvar_ui::widgets {

inline constexpr std::uint8_t kHighestNote = 127;

// Notes low..high, both included, low <= high <= 127.
struct KeyRange {
    std::uint8_t low = 24;
    std::uint8_t high = 96;

    friend bool operator==(const KeyRange&, const KeyRange&) = default;

    // The smaller note first, both kept at or below 127.
    static KeyRange of(std::uint8_t a, std::uint8_t b);
};

bool is_black_key(int note);
// The white keys below a note within its octave: a white key's index in the
// octave (C 0 .. B 6), for a black key the index of the white key to its right.
int white_keys_below(int note);
// "C4", "F#2": the note's name and its octave (note 60 is C4).
std::string note_name(std::uint8_t note);
// "C1–B2" (an en dash between the two names).
std::string note_range_text(std::uint8_t low, std::uint8_t high);

// The range a keyboard of this width shows when none is given: whole octaves
// around middle C, about 20 pixels per key (894 pixels give 24..96).
KeyRange automatic_range(float width);

struct KeyLayout {
    platform::gui::Rect rect;
    KeyRange range;
    float white_width = 0.0f;  // ww
    float black_width = 0.0f;  // bw = 0.6 ww
    float black_height = 0.0f; // bh = 0.62 h

    // The left edge of a key (a black key straddles the boundary in front of
    // the white key to its right).
    // Notes are ints so that the boundary past the highest note (128) has a place.
    float key_x(int note) const;
    float key_width(int note) const;
    // The key's span: a white key over the full height, a black key over bh.
    platform::gui::Rect key_rect(int note) const;
};

KeyLayout key_layout(const platform::gui::Rect& rect, KeyRange range);

// The key under the point: black keys win where they lie over white ones.
std::optional<std::uint8_t> key_at_point(const KeyLayout& layout, platform::gui::Point p);

// Where a handle or zone boundary in front of the note is drawn: the key's
// left edge, or the middle of the gap to the key before it when either of the
// two is black.
float split_x(const KeyLayout& layout, int note);

} // namespace kelvar_ui::widgets
