/*
 * Checks three things: the modulation amount texts for each unit code, the fresh matrix's
 * parameter names, displays, variant counts and flags, and the enum label lookups, including
 * values outside the enumerations.
 */
#include "kelvar_dsp/params/matrix/mod_amount_text.hpp"
#include "kelvar_dsp/params/matrix/mod_matrix_params.hpp"

#include <gtest/gtest.h>

namespace kelvar_dsp::params::matrix {
namespace {

TEST(ModAmountText, EveryUnit) {
    struct Case {
        std::uint8_t unit;
        float amount;
        const char* text;
    };
    // From the expected texts: unit 9 reads like unit 0, and -0.0 prints as "+0.00". Unit 1 turns
    // 0.05 into 60 cents and 1.0 into 12 semitones. Unit 3 gives "at 50%" for 1.0 and "at 100%"
    // for 0.5, and "never" for 0.4 and below.
    for (const Case& c :
         {Case{0, 0.5f, "+0.50"}, Case{0, -1.0f, "-1.00"}, Case{0, 0.0f, "+0.00"},
          Case{0, -0.0f, "+0.00"}, Case{9, 0.25f, "+0.25"}, Case{1, 0.05f, "+60 ct"},
          Case{1, 1.0f, "+12.0 st"}, Case{1, -0.05f, "-60 ct"}, Case{1, 0.0f, "+0 ct"},
          Case{2, 0.5f, "+2.0 oct"}, Case{2, -1.0f, "-4.0 oct"}, Case{3, 1.0f, "at 50%"},
          Case{3, 0.5f, "at 100%"}, Case{3, 0.4f, "never"}, Case{3, -1.0f, "never"},
          Case{3, 0.0f, "never"}}) {
        EXPECT_EQ(mod_amount_text(c.unit, c.amount), c.text) << int(c.unit) << " " << c.amount;
    }
}

TEST(ModMatrixParams, FreshSlotsAndTheirTexts) {
    const ModMatrixParams matrix;
    const ModSlotParams& first = matrix.slots[0];
    const ModSlotParams& second = matrix.slots[1];
    EXPECT_EQ(first.src.name(), "Mod 1 Src");
    EXPECT_EQ(second.byp.name(), "Mod 2 Bypass");
    EXPECT_EQ(first.src.display(), "Mod wheel");
    EXPECT_EQ(second.src.display(), "Pedal latch");
    // A destination displays its variant name, not its label, so this reads "FxRotarySpeed" rather
    // than "Rotary Speed".
    EXPECT_EQ(first.dst.display(), "FxRotarySpeed");
    EXPECT_EQ(second.dst.current_variant().id, "fx_rotary_speed");
    EXPECT_EQ(first.amt.display(), "1.00");
    // Via value 0 is the leading "none" variant, named "—".
    EXPECT_EQ(first.via.display(), "—");
    EXPECT_EQ(first.flip.display(), "Off");
    EXPECT_EQ(second.byp.display(), "Off");
    EXPECT_EQ(first.src.variant_count(), 13u);
    EXPECT_EQ(first.dst.variant_count(), 26u);
    EXPECT_EQ(first.via.variant_count(), 14u);
    // Via value s + 1 is source s, with the same id and name.
    EXPECT_EQ(first.via.variant(13).id, "ped_l");
    EXPECT_EQ(first.via.variant(7).name, "Mod wheel");
    using platform::params::Parameter;
    // One choice, one continuous and one switch parameter are checked to be visible and
    // automatable.
    for (const Parameter* p :
         std::initializer_list<const Parameter*>{&first.src, &first.amt, &second.byp}) {
        EXPECT_FALSE(p->flags().hidden);
        EXPECT_FALSE(p->flags().non_automatable);
    }
}

TEST(ModEnums, Labels) {
    EXPECT_EQ(label(ModSource::Env1), "Env 1");
    EXPECT_EQ(label(ModSource::PedalLatch), "Pedal latch");
    EXPECT_EQ(label(ModDestination::None), "Off");
    EXPECT_EQ(label(ModDestination::FxFilterResonance), "Filter Resonance");
    EXPECT_EQ(label(ModDestination::FxEqHighGain), "EQ High Gain");
    // 26 is one past the last destination, so the label is empty.
    EXPECT_EQ(label(static_cast<ModDestination>(26)), "");
    EXPECT_EQ(label(static_cast<ModSource>(200)), "");
    const auto destinations = mod_destination_variants();
    // Variant index equals enum value: 4 is FxFilterResonance and 14 is FxFlangerFeedback.
    EXPECT_EQ(destinations[4].id, "fx_filter_resonance");
    EXPECT_EQ(destinations[14].name, "FxFlangerFeedback");
}

} // namespace
} // namespace kelvar_dsp::params::matrix
