#pragma once

// Plays the organ from the letter keys: "a w s e d f t g y h u j k o l p ; '"
// are one and a half octaves of a piano keyboard from the octave's C, "z" and
// "x" shift the octave. Every press or release answers with a note event word
// for the editor's note queue, or kNoNote when the key plays nothing.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kelvar_dsp {

class ComputerKeyboard {
public:
    static constexpr std::size_t kPlayingKeys = 18;
    static constexpr float kVelocity = 0.7f;
    static constexpr std::uint8_t kStartOctave = 4;
    static constexpr std::uint8_t kHighestOctave = 8;

    std::uint64_t key_down(char32_t character);
    std::uint64_t key_up(char32_t character);

    // The semitone above the octave's C that a playing key stands for.
    static std::optional<std::uint8_t> semitone_of(char32_t character);

    // Releases every held key (slots in order), e.g. when the window loses the
    // keyboard focus; one note off word per key that was down.
    std::vector<std::uint64_t> release_all();

    std::uint8_t octave() const { return octave_; }

private:
    struct KeySlot {
        bool pressed = false;
        std::uint8_t note = 0; // the note it started, so an octave shift never strands it
    };

    std::array<KeySlot, kPlayingKeys> keys_{};
    std::uint8_t octave_ = kStartOctave;
};

} // namespace kelvar_dsp
