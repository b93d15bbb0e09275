/*
 * Lays out a piano keyboard across a rectangle and hit-tests it. Per-pitch-class tables give black
 * keys, white-key counts and names. key_layout spreads the range's white keys evenly, and key_x
 * places each key by its white-key index from the range's low note; key_at_point and split_x read
 * the same positions.
 */
#include "kelvar_ui/widgets/key_layout.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace kelvar_ui::widgets {

using platform::gui::Point;
using platform::gui::Rect;

namespace {

constexpr std::array<bool, 12> kBlackKeys{false, true,  false, true,  false, false,
                                          true,  false, true,  false, true,  false};
// Counts the white keys below each pitch class within its octave: E gives 2 (C and D), and F gives
// 3.
constexpr std::array<int, 12> kWhiteBelow{0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
constexpr std::array<const char*, 12> kNames{"C",  "C#", "D",  "D#", "E",  "F",
                                             "F#", "G",  "G#", "A",  "A#", "B"};

constexpr float kPixelsPerKey = 20.0f;
constexpr int kMostOctaves = 10;
constexpr int kMiddleC = 60;
constexpr float kBlackWidthShare = 0.6f;
constexpr float kBlackHeightShare = 0.62f;

int pitch_class(int note) {
    // The second modulo maps negative notes into 0..11, so -1 becomes 11.
    return ((note % 12) + 12) % 12;
}

// White keys from the start of note 0's octave up to the note.
int white_position(int note) {
    return white_keys_below(note) + 7 * (note / 12);
}

} // namespace

KeyRange KeyRange::of(std::uint8_t a, std::uint8_t b) {
    std::uint8_t low = std::min(std::min(a, b), kHighestNote);
    std::uint8_t high = std::min(std::max(a, b), kHighestNote);
    return {low, high};
}

bool is_black_key(int note) {
    return kBlackKeys[std::size_t(pitch_class(note))];
}

int white_keys_below(int note) {
    return kWhiteBelow[std::size_t(pitch_class(note))];
}

std::string note_name(std::uint8_t note) {
    // The octave is note / 12 - 1, so note 60 is C4 and note 0 is C-1.
    return std::string(kNames[note % 12]) + std::to_string(int(note / 12) - 1);
}

std::string note_range_text(std::uint8_t low, std::uint8_t high) {
    return note_name(low) + "\u2013" + note_name(high);
}

KeyRange automatic_range(float width) {
    // Guarded before the conversion: an undefined or huge width never reaches the integer.
    float keys = width >= 0.0f ? std::floor(std::min(width / kPixelsPerKey, 1.0e6f)) : 0.0f;
    int k = int(keys);
    // A width of 300 gives 15 keys and 14 / 7 = 2 octaves, so the range is 48..72. A width of 0
    // gives -1 / 7 = 0, which is clamped to one octave, so the range is 60..72.
    int octaves = std::clamp((k - 1) / 7, 1, kMostOctaves);
    int low = kMiddleC - 12 * (octaves / 2);
    int high = std::min(low + 12 * octaves, int(kHighestNote));
    return {std::uint8_t(low), std::uint8_t(high)};
}

KeyLayout key_layout(const Rect& rect, KeyRange range) {
    range = KeyRange::of(range.low, range.high);
    int whites = 0;
    for (int n = range.low; n <= range.high; ++n) {
        whites += is_black_key(n) ? 0 : 1;
    }
    KeyLayout layout;
    layout.rect = rect;
    layout.range = range;
    // A range made of a single black key has no white keys, so that key takes the whole width.
    layout.white_width = whites > 0 ? rect.width / float(whites) : rect.width;
    layout.black_width = kBlackWidthShare * layout.white_width;
    layout.black_height = kBlackHeightShare * rect.height;
    return layout;
}

float KeyLayout::key_x(int note) const {
    float x = rect.x + float(white_position(note) - white_position(range.low)) * white_width;
    // A black key's white position is that of the white key above it, so it is centred on that
    // key's left edge.
    return is_black_key(note) ? x - black_width / 2.0f : x;
}

float KeyLayout::key_width(int note) const {
    return is_black_key(note) ? black_width : white_width;
}

Rect KeyLayout::key_rect(int note) const {
    float height = is_black_key(note) ? black_height : rect.height;
    return {key_x(note), rect.y, key_width(note), height};
}

std::optional<std::uint8_t> key_at_point(const KeyLayout& layout, Point p) {
    const Rect& r = layout.rect;
    if (!(r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height)) {
        return std::nullopt;
    }
    auto inside = [&](int n) {
        float x = layout.key_x(n);
        return x <= p.x && p.x < x + layout.key_width(n);
    };
    // In the top band the black keys overlap the whites, so they are tested first.
    if (p.y < r.y + layout.black_height) {
        for (int n = layout.range.low; n <= layout.range.high; ++n) {
            if (is_black_key(n) && inside(n)) {
                return std::uint8_t(n);
            }
        }
    }
    for (int n = layout.range.low; n <= layout.range.high; ++n) {
        if (!is_black_key(n) && inside(n)) {
            return std::uint8_t(n);
        }
    }
    return std::nullopt;
}

float split_x(const KeyLayout& layout, int note) {
    float left = layout.key_x(note);
    if (note <= layout.range.low) {
        return left;
    }
    float right = layout.key_x(note - 1) + layout.key_width(note - 1);
    // Neighbouring white keys abut, so the split is the note's left edge. With a black neighbour
    // the keys overlap, and the split is the middle of the overlap: with white keys 20 wide and
    // black keys 12 wide, C# spans 14..26, which puts its split from C at 17 and its split from D
    // at 23.
    if (is_black_key(note) || is_black_key(note - 1)) {
        return (left + right) / 2.0f;
    }
    return left;
}

} // namespace kelvar_ui::widgets
