/*
 * Checks that EffectFrameReads and ModSlotReads read their parameters again only while a change
 * counter moves, a smoother is still ramping or the tempo differs, and that the frame they keep is
 * the frame a fresh read gives. Each case builds fresh parameters and sets the smoothers to 1000
 * Hz. It confirms that the first update reads and the second does not, then applies one change and
 * counts the reading updates that follow.
 */
#include "kelvar_dsp/params/fx/fx_params.hpp"
#include "kelvar_dsp/params/matrix/mod_matrix_params.hpp"
#include "kelvar_dsp/synthesis/tavlin/effect_frame.hpp"
#include "kelvar_dsp/synthesis/tavlin/parameter_reads.hpp"
#include "kelvar_dsp/testing/effects/frame_bits.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace kelvar_dsp::synthesis::tavlin {
namespace {

using params::fx::FxParams;
using params::matrix::ModMatrixParams;

// Identity order: effect i sits at position i.
constexpr effects::EffectOrder kPlainOrder{0, 1, 2, 3, 4, 5, 6, 7};
constexpr float kTempo_bpm = 120.0f;

// Ramps of 20 ms become 20 steps.
void smooth_at_1000_hz(const std::vector<platform::params::ParamEntry>& entries) {
    // At 1000 updates per second, a 20 ms ramp lasts 20 updates, so the counts below are exact
    // step counts.
    platform::params::reset_smoothers(entries, 1000.0f);
}

// How many updates in a row read the parameters again after `act`, up to 100.
int updates_reading(EffectFrameReads& reads, FxParams& fx, float tempo_bpm) {
    // The cap of 100 ends the loop if the reads never settle, so a failure shows as 100 instead of
    // hanging.
    int reading = 0;
    while (reading < 100 && reads.update(fx, tempo_bpm)) {
        ++reading;
    }
    return reading;
}

TEST(EffectFrameReads, ReadAgainOnlyWhileSomethingCanMove) {
    struct Case {
        const char* what;
        std::function<void(FxParams&)> act;
        float tempo_bpm;
        int reading;
    };
    // Writing a value equal to the current one still moves the change counter and costs one read.
    // A tempo of 90 instead of 120 resyncs once, and later updates at 90 read nothing.
    const Case cases[] = {
        {"nothing", [](FxParams&) {}, kTempo_bpm, 0},
        {"ramped value: every step of the ramp",
         [](FxParams& fx) { fx.chorus.mix.set_value(1.0f); }, kTempo_bpm, 20},
        {"unsmoothed value: once", [](FxParams& fx) { fx.delay.time.set_value(1.0f); }, kTempo_bpm,
         1},
        {"value written again: once", [](FxParams& fx) { fx.eq.mix.set_value(fx.eq.mix.value()); },
         kTempo_bpm, 1},
        {"choice: once", [](FxParams& fx) { fx.chorus.sync.set_value(5); }, kTempo_bpm, 1},
        {"switch: once", [](FxParams& fx) { fx.rotary.brake.set_value(true); }, kTempo_bpm, 1},
        {"snap: once", [](FxParams& fx) { fx.reverb.size.request_smoother_snap(); }, kTempo_bpm, 1},
        {"tempo: once", [](FxParams&) {}, 90.0f, 1},
    };
    for (const Case& c : cases) {
        FxParams fx(effects::EffectSettings{}, kPlainOrder);
        smooth_at_1000_hz(fx.param_map());
        EffectFrameReads reads;
        // A new reader has every group stale, so its first update reads; nothing is ramping yet,
        // so the second reads nothing.
        EXPECT_TRUE(reads.update(fx, kTempo_bpm)) << c.what;
        EXPECT_FALSE(reads.update(fx, kTempo_bpm)) << c.what;
        c.act(fx);
        EXPECT_EQ(updates_reading(reads, fx, c.tempo_bpm), c.reading) << c.what;
    }
}

TEST(EffectFrameReads, KeptFrameIsTheFrameAFreshReadGives) {
    FxParams fx(effects::EffectSettings{}, kPlainOrder);
    smooth_at_1000_hz(fx.param_map());
    // Division 5 is one beat: 120 / 60 / 1 = 2 Hz.
    fx.chorus.sync.set_value(5); // 1/4: 2 Hz at 120 BPM
    EffectFrameReads reads;
    reads.update(fx, kTempo_bpm);
    fx.chorus.mix.set_value(1.0f);
    fx.rotary.speed.set_value(2);
    // 30 updates outlast the 20-step chorus mix ramp; the rotary speed choice is read once.
    for (int i = 0; i < 30; ++i) {
        reads.update(fx, kTempo_bpm);
    }
    EXPECT_EQ(reads.frame.chorus.mix, 1.0f);
    EXPECT_EQ(reads.frame.rotary.speed, 2);
    EXPECT_EQ(reads.frame.chorus.rate_hz, 2.0f);

    // Every field bit for bit.
    effects::EffectFrameValues fresh = reads.frame;
    // The fresh read and tempo sync start from a copy of the kept frame; they must reproduce the
    // kept frame exactly.
    read_effect_frame(fx, fresh);
    apply_tempo_sync(fx, kTempo_bpm, fresh);
    EXPECT_EQ(effects::testing::frame_bits(fx, fresh),
              effects::testing::frame_bits(fx, reads.frame));
    // Only the tempo changes, yet the frame is synced again: 60 / 60 / 1 beat = 1 Hz.
    reads.update(fx, 60.0f);
    EXPECT_EQ(reads.frame.chorus.rate_hz, 1.0f);
}

// The default amount of slot 1 is 1. Moving it to −1 ramps for 20 updates and then rests exactly
// at −1.
TEST(ModSlotReads, AmountRampsAndSettingsReadAgain) {
    ModMatrixParams mod;
    smooth_at_1000_hz(mod.param_map());
    ModSlotReads reads;
    EXPECT_TRUE(reads.update(mod));
    EXPECT_FALSE(reads.update(mod));
    EXPECT_EQ(reads.slots[1].amount, 1.0f);

    mod.slots[1].amt.set_value(-1.0f);
    int reading = 0;
    while (reading < 100 && reads.update(mod)) {
        ++reading;
    }
    EXPECT_EQ(reading, 20);
    EXPECT_EQ(reads.slots[1].amount, -1.0f);

    // A bypass switch is not smoothed: one read, then none.
    mod.slots[0].byp.set_value(true);
    EXPECT_TRUE(reads.update(mod));
    EXPECT_TRUE(reads.slots[0].bypass);
    EXPECT_FALSE(reads.update(mod));
}

} // namespace
} // namespace kelvar_dsp::synthesis::tavlin
