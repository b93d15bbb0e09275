/*
 * Turns letter-key presses and releases into packed note event words. A playing character's
 * position in one string picks its slot. Each slot records whether it is down and which note it
 * began. The octave, moved by "z" and "x", only sets the note of later presses.
 */
#include "kelvar_dsp/computer_keyboard.hpp"

#include "kelvar_dsp/note_event.hpp"

#include <string_view>

namespace kelvar_dsp {

namespace {
// Playing keys in slot order; the slot is the semitone above the octave's C.
constexpr std::u32string_view kPlayingKeyCharacters = U"awsedftgyhujkolp;'";
static_assert(kPlayingKeyCharacters.size() == ComputerKeyboard::kPlayingKeys);
} // namespace

std::optional<std::uint8_t> ComputerKeyboard::semitone_of(char32_t character) {
    // The slot is the character's index in the string, 0 to 17, so the string's order alone fixes
    // each key's semitone.
    const std::size_t slot = kPlayingKeyCharacters.find(character);
    if (slot == std::u32string_view::npos) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(slot);
}

std::uint64_t ComputerKeyboard::key_down(char32_t character) {
    if (character == U'x') {
        if (octave_ < kHighestOctave) {
            ++octave_;
        }
        return kNoNote;
    }
    if (character == U'z') {
        if (octave_ > 0) {
            --octave_;
        }
        return kNoNote;
    }
    const std::optional<std::uint8_t> slot = semitone_of(character);
    if (!slot || keys_[*slot].pressed) {
        return kNoNote; // not a playing key, or the key repeating
    }
    KeySlot& key = keys_[*slot];
    key.pressed = true;
    // At the start octave 4, "a" (slot 0) gives 4*12+0+12 = 60; at octave 8, "'" (slot 17) gives
    // 96+17+12 = 125, the highest note this can produce.
    key.note = static_cast<std::uint8_t>(octave_ * 12 + *slot + 12);
    return pack_note_event(kNoteOn, key.note, kVelocity);
}

std::uint64_t ComputerKeyboard::key_up(char32_t character) {
    const std::optional<std::uint8_t> slot = semitone_of(character);
    if (!slot || !keys_[*slot].pressed) {
        return kNoNote;
    }
    keys_[*slot].pressed = false;
    return pack_note_event(kNoteOff, keys_[*slot].note);
}

std::vector<std::uint64_t> ComputerKeyboard::release_all() {
    std::vector<std::uint64_t> releases;
    for (KeySlot& key : keys_) {
        if (key.pressed) {
            key.pressed = false;
            releases.push_back(pack_note_event(kNoteOff, key.note));
        }
    }
    return releases;
}

} // namespace kelvar_dsp
