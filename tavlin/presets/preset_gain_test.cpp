/*
 * Checks that preset_gain_db names each gain by a level that preset_gain turns back into that same
 * gain, so a copied gain pastes and copies again unchanged. It also checks that levels come out
 * with few digits and that silence is named -100 dB.
 */
#include "tavlin/presets/factory_bank.hpp"
#include "tavlin/presets/preset_gain.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace tavlin::presets {
namespace {

// Each factory level must already be the shortest level for the gain it loads, or a loaded factory
// sound would copy with a longer decimal.
TEST(PresetGain, EveryFactoryLevelIsNamedAgainByTheGainItLoads) {
    for (std::uint8_t i = 0; i < FactoryPreset::count; ++i) {
        const float level = FactoryPreset::record(i).gain_db;
        EXPECT_EQ(preset_gain_db(preset_gain(level)), level) << FactoryPreset::name(i);
    }
}

// A copied level pastes as the gain it was copied from, and so copies as itself again:
// over the whole gain range, every 1999th float.
TEST(PresetGain, ANamedLevelLoadsTheGainThatNamesIt) {
    const float gains[] = {0.001f, 0.00001f, 1.0f, 0.5f, 3.981072f, 0.0316f};
    for (const float gain : gains) {
        const float level = preset_gain_db(gain);
        EXPECT_EQ(preset_gain_db(preset_gain(level)), level) << gain;
    }
    // For positive floats the bit patterns rise with the value, so the stepping walks from 0.001
    // (-60 dB) up to about 3.98 (+12 dB).
    const auto first = std::bit_cast<std::uint32_t>(0.001f);
    const auto last = std::bit_cast<std::uint32_t>(3.981072f);
    for (std::uint32_t bits = first; bits <= last; bits += 1999) {
        const float gain = std::bit_cast<float>(bits);
        const float level = preset_gain_db(gain);
        // ASSERT stops at the first mismatch, so a failing run reports one gain instead of
        // thousands.
        ASSERT_EQ(preset_gain_db(preset_gain(level)), level) << gain;
    }
}

TEST(PresetGain, LevelsAreShortAndSilenceIsMinusOneHundred) {
    EXPECT_EQ(preset_gain_db(1.0f), 0.0f);
    EXPECT_EQ(preset_gain_db(preset_gain(-7.2f)), -7.2f);
    EXPECT_EQ(preset_gain_db(preset_gain(12.0f)), 12.0f);
    EXPECT_EQ(preset_gain_db(0.001f), -60.0f);
    // 0.00001 is itself silent, because only gains strictly above it are named by a level.
    EXPECT_EQ(preset_gain_db(0.00001f), kSilentGainDb);
    EXPECT_EQ(preset_gain_db(0.0f), kSilentGainDb);
    EXPECT_EQ(preset_gain_db(std::numeric_limits<float>::quiet_NaN()), kSilentGainDb);
    EXPECT_EQ(preset_gain(kSilentGainDb), 0.0f);
    EXPECT_EQ(preset_gain(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(preset_gain(-99.9f), std::pow(10.0f, -99.9f / 20.0f));
}

} // namespace
} // namespace tavlin::presets
