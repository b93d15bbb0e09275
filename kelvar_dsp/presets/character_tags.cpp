/*
 * Derives character tags for a preset record from its upper drawbar values, its percussion
 * switches and its rotary and reverb settings. The tags form a bitmask with tag t at bit t. It can
 * merge the tags of chosen bank presets into a starting mask, and it turns a mask back into tag
 * names in tag order.
 */
#include "kelvar_dsp/presets/character_tags.hpp"

#include <array>
#include <numeric>

namespace kelvar_dsp::presets {

namespace {

// Names in enum order, indexed by tag number.
constexpr std::array<std::string_view, kCharacterTagCount> kTagNames{
    "Bright", "Dark", "Short", "Sustained", "Evolving", "Wide", "Inharmonic",
};

// Rotary speed code 0 is the stopped speed.
constexpr std::uint8_t kRotaryStop = 0;

} // namespace

std::string_view character_tag_name(CharacterTag tag) {
    const auto number = static_cast<std::size_t>(tag);
    return number < kTagNames.size() ? kTagNames[number] : std::string_view{};
}

std::uint16_t character_tags(const PresetRecord& record) {
    std::uint16_t tags = 0;
    const auto& upper = record.upper;
    // Sums upper[4] through upper[8]; for example 3 + 3 + 2 + 2 + 2 = 12, which is above 11 and so
    // gives Bright.
    const int high_footages = upper[4] + upper[5] + upper[6] + upper[7] + upper[8];
    if (high_footages > 11) {
        tags |= tag_bit(CharacterTag::Bright);
    }
    // Dark needs every upper value from index 3 to the end to be zero, so a Dark record can never
    // also be Bright.
    if (std::accumulate(upper.begin() + 3, upper.end(), 0) == 0) {
        tags |= tag_bit(CharacterTag::Dark);
    }
    // Short needs percussion on and Sustained needs it off, so a record gets at most one of the
    // two.
    if (record.perc_on && record.perc_fast) {
        tags |= tag_bit(CharacterTag::Short);
    }
    if (!record.perc_on) {
        tags |= tag_bit(CharacterTag::Sustained);
    }
    const EffectSettings& fx = record.effects;
    // The rotary counts as wide only when it is both mixed in and not stopped; a reverb mix of at
    // least 0.3 is enough on its own.
    const bool turning_rotary = fx.rotary.mix > 0.0f && fx.rotary.speed != kRotaryStop;
    if (turning_rotary || fx.reverb.mix >= 0.3f) {
        tags |= tag_bit(CharacterTag::Wide);
    }
    return tags;
}

std::uint16_t character_tags_of(std::span<const PresetBankEntry> bank,
                                std::span<const std::uint8_t> presets, std::uint16_t start) {
    for (std::uint8_t preset : presets) {
        // Preset numbers at or past the bank's size are skipped, not indexed.
        if (preset < bank.size()) {
            start |= character_tags(bank[preset].record);
        }
    }
    return start;
}

std::vector<std::string_view> tag_chip_list(std::uint16_t mask) {
    std::vector<std::string_view> names;
    // Only bits 0 to 6 are looked at, so higher bits in the mask produce no name.
    for (std::uint8_t t = 0; t < kCharacterTagCount; ++t) {
        if ((mask & tag_bit(static_cast<CharacterTag>(t))) != 0) {
            names.push_back(kTagNames[t]);
        }
    }
    return names;
}

} // namespace kelvar_dsp::presets
