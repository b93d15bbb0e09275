#pragma once

// The 64-bit note word shared by the editor's note queue and the controller's
// note steps: byte 0 the kind, byte 1 the note number, bits 32..63 the
// velocity as a 32-bit float; every other bit is 0.

#include <bit>
#include <cstdint>

namespace kelvar_dsp {

// Kinds of an editor note event and of a controller note step.
inline constexpr std::uint8_t kNoteOn = 0;
inline constexpr std::uint8_t kNoteOff = 1;
inline constexpr std::uint8_t kNoteChoke = 2; // a note step; for the editor: no note
inline constexpr std::uint8_t kSustainState = 3;
inline constexpr std::uint8_t kNoteStepEnd = 255;

// The computer keyboard's answer when a key plays nothing.
inline constexpr std::uint64_t kNoNote = 2;

constexpr std::uint64_t pack_note_event(std::uint8_t kind, std::uint8_t note,
                                        float velocity = 0.0f) {
    return std::uint64_t{kind} | (std::uint64_t{note} << 8) |
           (std::uint64_t{std::bit_cast<std::uint32_t>(velocity)} << 32);
}

constexpr std::uint8_t note_event_kind(std::uint64_t word) {
    return static_cast<std::uint8_t>(word & 0xFF);
}

constexpr std::uint8_t note_event_note(std::uint64_t word) {
    return static_cast<std::uint8_t>((word >> 8) & 0xFF);
}

constexpr float note_event_velocity(std::uint64_t word) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(word >> 32));
}

} // namespace kelvar_dsp
