#pragma once

#include "kelvar_dsp/presets/preset_bank_entry.hpp"
#include "kelvar_dsp/presets/preset_record.hpp"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kelvar_dsp::presets {

// What a sound is like, derived from its record. A set of tags is a 16-bit
// mask with tag t at bit t.
enum class CharacterTag : std::uint8_t {
    Bright,
    Dark,
    Short,
    Sustained,
    // Evolving and Inharmonic have names but no rule gives them, so no preset
    // has them and no chip offers them.
    Evolving,
    Wide,
    Inharmonic,
};

inline constexpr std::uint8_t kCharacterTagCount = 7;

constexpr std::uint16_t tag_bit(CharacterTag tag) {
    return static_cast<std::uint16_t>(1u << static_cast<unsigned>(tag));
}

// Display name ("Bright", ...); empty for a number outside 0..6.
std::string_view character_tag_name(CharacterTag tag);

// Bright: upper 2 2/3' to 1' add up to 12 or more. Dark: upper 4' to 1' all
// out. Short: fast percussion on. Sustained: no percussion. Wide: a turning
// rotary that is mixed in, or else a reverb mix of 0.3 or more.
std::uint16_t character_tags(const PresetRecord& record);

// `start` with the tags of every listed preset of the bank added.
std::uint16_t character_tags_of(std::span<const PresetBankEntry> bank,
                                std::span<const std::uint8_t> presets, std::uint16_t start);

// The names of the tags in the mask, in tag order.
std::vector<std::string_view> tag_chip_list(std::uint16_t mask);

} // namespace kelvar_dsp::presets
