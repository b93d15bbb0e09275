/*
 * Tests cover render_sample and its stages on an organ plug-in at 48 kHz. They check how the mod
 * wheel, pedal and latch sources drive the rotary votes and the modulation offsets. They check
 * that reusing settled parameter reads gives the same bits as re-reading before every sample, and
 * that output clips at kOutputLimit while a non-finite organ sample leaves as silence. They also
 * check that the block render matches sample-by-sample rendering bit for bit. RenderRig pairs a
 * plug-in with its engine snapshot, and refresh re-takes the snapshot after drawbar or sync
 * changes.
 */
#include "kelvar_dsp/params/matrix/mod_enums.hpp"
#include "kelvar_dsp/synthesis/tavlin/tempo_sync.hpp"
#include "kelvar_dsp/testing/effects/frame_bits.hpp"
#include "tavlin/note_routing.hpp"
#include "tavlin/organ_plugin.hpp"
#include "tavlin/render_sample.hpp"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

namespace tavlin {
namespace {

namespace dsp = kelvar_dsp::synthesis::tavlin;
using kelvar_dsp::params::matrix::ModDestination;
using kelvar_dsp::params::matrix::ModSource;

// Rotary speed values as the tests set them and as rotary_speed_state reports them; Case::heard is
// compared against these.
constexpr std::int32_t kStop = 0;
constexpr std::int32_t kSlow = 1;
constexpr std::int32_t kFast = 2;

// Turns an enum into its integer code, for indexing mod_offsets and source_values_now and for
// set_value on slot parameters.
constexpr std::int32_t code(ModSource s) {
    return static_cast<std::int32_t>(s);
}
constexpr std::int32_t code(ModDestination d) {
    return static_cast<std::int32_t>(d);
}

// A plug-in at 48 kHz, rendered sample by sample with its block settings.
struct RenderRig {
    std::unique_ptr<OrganPlugin> plugin = std::make_unique<OrganPlugin>();
    dsp::EngineSnapshot snapshot;

    RenderRig() {
        // The sample counts below assume this rate: 48 samples are 1 ms and 4800 are 100 ms.
        plugin->initialize(48000.0f);
        plugin->reset();
        refresh();
    }
    void refresh() { snapshot = plugin->apply_params(); }
    // Renders one sample at a time at 120 BPM and keeps only the last, so a long run lets
    // smoothers and glides settle before a check.
    kelvar_dsp::effects::StereoSample run(int samples) {
        kelvar_dsp::effects::StereoSample out;
        for (int i = 0; i < samples; ++i) {
            out = render_sample(*plugin, snapshot, 120.0f);
        }
        return out;
    }
    params::OrganParams& params() { return *plugin->params; }
};

// The cases trace the voting. Below a wheel of 0.5 the set speed stays; from 0.5 up, slow turns
// fast and fast turns slow. The latch alone turns slow to fast. A wheel of 0.9 plus the latch
// casts two votes that cancel back to slow. Stop stays stop even at wheel 1.
TEST(RenderModulation, WheelAndLatchSwitchTheRotarySpeed) {
    RenderRig rig;
    // Slot 1 reads the mod wheel, slot 2 the pedal latch, both on the rotary speed.
    auto& fx = rig.params().fx;
    struct Case {
        std::int32_t speed;
        float wheel;
        bool latched;
        std::uint8_t heard;
    };
    for (const Case c : {Case{kSlow, 0.0f, false, kSlow}, Case{kSlow, 0.49f, false, kSlow},
                         Case{kSlow, 0.5f, false, kFast}, Case{kFast, 0.7f, false, kSlow},
                         Case{kSlow, 0.0f, true, kFast}, Case{kSlow, 0.9f, true, kSlow},
                         Case{kStop, 1.0f, false, kStop}}) {
        fx.rotary.speed.set_value(c.speed);
        rig.plugin->controller.mod_wheel = c.wheel;
        rig.plugin->controller.latch = c.latched ? 1 : 0;
        // 100 ms is enough for the latch source to finish its glide before the checks.
        rig.run(4800);
        EXPECT_EQ(rig.plugin->rotary_speed_state, c.heard)
            << "speed " << c.speed << " wheel " << c.wheel << " latched " << c.latched;
        // The offset of the speed destination is the sum of both slots' values.
        EXPECT_NEAR(rig.plugin->mod_offsets[code(ModDestination::FxRotarySpeed)],
                    c.wheel + (c.latched ? 1.0f : 0.0f), 1e-5f);
    }
}

// All three controllers are down. After one sample the wheel source is already at 1, while pedal
// and latch are one glide step in.
TEST(RenderModulation, SourceValuesAndBrakeVotesCancel) {
    RenderRig rig;
    auto& slots = rig.params().mod.slots;
    for (auto& slot : slots) {
        slot.dst.set_value(code(ModDestination::FxRotaryBrake));
    }
    rig.plugin->controller.mod_wheel = 1.0f;
    rig.plugin->controller.latch = 1;
    rig.plugin->controller.sustain = 1;
    rig.run(1);
    // One step from 0 toward 1 lands exactly on the glide coefficient, which the next two checks
    // expect.
    const float coefficient = rig.plugin->pedal_sources.coefficient;
    EXPECT_EQ(rig.plugin->source_values_now[code(ModSource::ModWheel)], 1.0f);
    EXPECT_FLOAT_EQ(rig.plugin->source_values_now[code(ModSource::Pedal)], coefficient);
    EXPECT_FLOAT_EQ(rig.plugin->source_values_now[code(ModSource::PedalLatch)], coefficient);
    rig.run(4800);
    EXPECT_EQ(rig.plugin->source_values_now[code(ModSource::Pedal)], 1.0f);
    // Env1 is driven by nothing here and stays at 0.
    EXPECT_EQ(rig.plugin->source_values_now[code(ModSource::Env1)], 0.0f);
    // Both slots vote on the brake at once: they cancel.
    EXPECT_EQ(rig.plugin->rotary_speed_state, kSlow);
    // Two full-scale sources sum to 2 on the brake offset even though their brake votes cancel.
    // Once the latch is released, only the wheel's 1 remains.
    EXPECT_FLOAT_EQ(rig.plugin->mod_offsets[code(ModDestination::FxRotaryBrake)], 2.0f);
    rig.plugin->controller.latch = 0;
    rig.run(4800);
    EXPECT_FLOAT_EQ(rig.plugin->mod_offsets[code(ModDestination::FxRotaryBrake)], 1.0f);
}

// With flip, the latch's 0 maps to -1 and its 1 to +1, so the offset starts at the minimum. Slot 2
// is bypassed so that it writes no offset.
TEST(RenderModulation, FlippedLatchDrivesTheChorusMixFromItsMinimum) {
    RenderRig rig;
    auto& slot = rig.params().mod.slots[0];
    slot.src.set_value(code(ModSource::PedalLatch));
    slot.dst.set_value(code(ModDestination::FxChorusMix));
    slot.flip.set_value(true);
    rig.params().mod.slots[1].byp.set_value(true);
    rig.run(10);
    EXPECT_EQ(rig.plugin->mod_offsets[code(ModDestination::FxChorusMix)], -1.0f);
    rig.plugin->controller.latch = 1;
    // Gliding over about 5 ms: one millisecond in, still well below 0.
    rig.run(48);
    const float half_way = rig.plugin->mod_offsets[code(ModDestination::FxChorusMix)];
    EXPECT_GT(half_way, -0.9f);
    EXPECT_LT(half_way, 0.0f);
    rig.run(4800);
    // Once the glide ends, the offset lands exactly on +1.
    EXPECT_EQ(rig.plugin->mod_offsets[code(ModDestination::FxChorusMix)], 1.0f);
    // Only the chorus mix may carry an offset; every other destination stays at exactly 0.
    for (std::size_t d = 0; d < rig.plugin->mod_offsets.size(); ++d) {
        if (d != static_cast<std::size_t>(code(ModDestination::FxChorusMix))) {
            EXPECT_EQ(rig.plugin->mod_offsets[d], 0.0f) << d;
        }
    }
}

// Two plug-ins get the same parameter, controller and tempo traffic: `kept`
// renders as it ships, reusing its parameter reads while nothing moves;
// `stepped` has every change counter moved before every sample, so that it
// steps every smoother and modulates the frame afresh each time. They must
// agree on every sample, bit for bit, through writes, snaps, resets, ramps
// and settled stretches.
TEST(RenderParameterReads, ReusingSettledReadsChangesNothing) {
    RenderRig kept;
    RenderRig stepped;
    // Both rigs get the same setup, snapshot refresh and held keys before any traffic starts.
    for (RenderRig* rig : {&kept, &stepped}) {
        rig->params().upper[2].level.set_value(8);
        // Locked to the tempo, so that a tempo change shows in the frame.
        rig->params().fx.chorus.sync.set_value(5);
        rig->params().fx.delay.sync.set_value(8);
        rig->refresh();
        for (const int key : {24, 31, 36}) {
            rig->plugin->engine->upper.press_key(key, 0.8f, rig->plugin->travel);
        }
    }
    // The handles point into each rig's own parameters, so a write through kept_fx reaches only
    // kept.
    const auto fx_entries = [](RenderRig& rig) { return rig.params().fx.param_map(); };
    const auto mod_entries = [](RenderRig& rig) { return rig.params().mod.param_map(); };
    const auto kept_fx = fx_entries(kept);
    const auto stepped_fx = fx_entries(stepped);
    const auto kept_mod = mod_entries(kept);
    const auto stepped_mod = mod_entries(stepped);

    // A fixed seed makes a failing sample index reproducible.
    std::mt19937 random(2024);
    // About 9 of the 3000 outcomes act, so 48000 samples see roughly 144 events with long settled
    // stretches between them.
    std::uniform_int_distribution<int> action(0, 2999);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    float tempo_bpm = 120.0f;
    for (int i = 0; i < 48000; ++i) {
        const int what = action(random);
        const float value = unit(random);
        // Outcome 0 writes an effect parameter and outcomes 1 and 2 a slot parameter, with the
        // same normalized value in both rigs.
        if (what < 3) {
            const auto& [own, other] =
                what == 0 ? std::tie(kept_fx, stepped_fx) : std::tie(kept_mod, stepped_mod);
            const std::size_t k = pick(own.size());
            own[k].handle.parameter->set_normalized_value(value);
            other[k].handle.parameter->set_normalized_value(value);
        } else if (what == 3) {
            const std::size_t k = pick(kept_fx.size());
            kept_fx[k].handle.parameter->request_smoother_snap();
            stepped_fx[k].handle.parameter->request_smoother_snap();
        } else if (what == 4 && value < 0.2f) {
            platform::params::reset_smoothers(kept_fx, 48000.0f);
            platform::params::reset_smoothers(stepped_fx, 48000.0f);
            platform::params::reset_smoothers(kept_mod, 48000.0f);
            platform::params::reset_smoothers(stepped_mod, 48000.0f);
        } else if (what == 5) {
            kept.plugin->controller.mod_wheel = value;
            stepped.plugin->controller.mod_wheel = value;
        } else if (what == 6) {
            const std::uint8_t down = value < 0.5f ? 1 : 0;
            kept.plugin->controller.sustain = down;
            stepped.plugin->controller.sustain = down;
            // The latch toggles on each press: XOR with 1 flips it, and XOR with 0 leaves it.
            kept.plugin->controller.latch ^= down;
            stepped.plugin->controller.latch ^= down;
        } else if (what == 7) {
            kept.params().gain.set_normalized_value(value);
            stepped.params().gain.set_normalized_value(value);
        } else if (what == 8) {
            // The tempo spans 40 to 240 BPM, which the synced chorus and delay carry into the
            // frame.
            tempo_bpm = 40.0f + 200.0f * value;
        }

        // Moving every change counter forces stepped to re-read its frame and slots on every
        // sample. kept reuses its reads until something really moves.
        for (auto& changes : stepped.params().fx.changes) {
            changes.fetch_add(1);
        }
        stepped.params().mod.changes.fetch_add(1);
        const auto a = render_sample(*kept.plugin, kept.snapshot, tempo_bpm);
        const auto b = render_sample(*stepped.plugin, stepped.snapshot, tempo_bpm);
        // Both floats of the sample are compared as one 64-bit pattern, so even a -0 against +0
        // fails.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(a), std::bit_cast<std::uint64_t>(b)) << i;
        const OrganPlugin& x = *kept.plugin;
        const OrganPlugin& y = *stepped.plugin;
        // The frame is compared by bits through frame_bits, not by float equality.
        ASSERT_EQ(kelvar_dsp::effects::testing::frame_bits(x.params->fx, x.effect_frame),
                  kelvar_dsp::effects::testing::frame_bits(y.params->fx, y.effect_frame))
            << i;
        ASSERT_EQ(std::memcmp(x.mod_offsets.data(), y.mod_offsets.data(), sizeof(x.mod_offsets)), 0)
            << i;
        ASSERT_EQ(x.rotary_speed_state, y.rotary_speed_state) << i;
        // The slots as read, ramping amounts included.
        for (int slot = 0; slot < dsp::kModSlotCount; ++slot) {
            const dsp::ModSlotState& p = x.slot_reads.slots[slot];
            const dsp::ModSlotState& q = y.slot_reads.slots[slot];
            ASSERT_EQ(std::tie(p.source, p.destination, p.via, p.flip, p.bypass),
                      std::tie(q.source, q.destination, q.via, q.flip, q.bypass))
                << i;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(p.amount),
                      std::bit_cast<std::uint32_t>(q.amount))
                << i;
        }
        // These stored sources decide frame_moved on the next sample, so they must agree as well.
        ASSERT_EQ(std::memcmp(x.source_values_now.data(), y.source_values_now.data(),
                              sizeof(x.source_values_now)),
                  0)
            << i;
    }
}

TEST(RenderOutput, LoudOrganClipsAtFourAndNaNLeavesAsZero) {
    RenderRig rig;
    auto& p = rig.params();
    // The organ alone: the rack's default rotary and reverb would spread and
    // prolong the sound.
    p.fx.rotary.on.set_normalized_value(0.0f);
    p.fx.reverb.on.set_normalized_value(0.0f);
    for (auto& drawbar : p.upper) {
        drawbar.level.set_value(8);
    }
    // Maximum gain, every upper drawbar out and all 61 upper keys down push the output past the
    // limit.
    p.gain.set_value(p.gain.range().max);
    rig.refresh();
    for (int key = 0; key < 61; ++key) {
        rig.plugin->engine->upper.press_key(key, 1.0f, rig.plugin->travel);
    }
    float loudest = 0.0f;
    for (int i = 0; i < 4800; ++i) {
        const auto out = rig.run(1);
        loudest = std::max(loudest, std::fabs(out.left));
        ASSERT_LE(std::fabs(out.left), kOutputLimit);
        // The test expects left and right to stay equal, since the rotary and reverb are off.
        ASSERT_EQ(out.left, out.right);
    }
    // Reaching exactly kOutputLimit shows that the clamp engaged, rather than the signal merely
    // staying below it.
    EXPECT_EQ(loudest, kOutputLimit);

    // A broken organ sample is silenced before the effects and the output.
    rig.plugin->engine->pedal_lowpass = std::numeric_limits<float>::quiet_NaN();
    const auto out = rig.run(1);
    EXPECT_EQ(out.left, 0.0f);
    EXPECT_EQ(out.right, 0.0f);
}

// The plug-in's block render hands the rack runs of samples between changes
// of the effect frame; it must sound exactly like rendering each sample on
// its own with the block's events played at their times. Here the frame
// moves mid-block (the mod wheel on a slot, the pedal, a gliding chorus mix
// and gain) while notes start, and most effects run.
TEST(RenderOutput, BlockRenderMatchesSampleBySample) {
    using platform::host::HostEvent;
    using platform::host::HostEventKind;
    // by_block renders through process; by_sample replays the same events through play_host_event
    // and render_sample.
    RenderRig by_block;
    RenderRig by_sample;
    for (RenderRig* rig : {&by_block, &by_sample}) {
        auto& p = rig->params();
        p.fx.chorus.on.set_value(true);
        p.fx.delay.on.set_value(true);
        p.fx.eq.on.set_value(true);
        p.fx.distortion.on.set_value(true);
        p.mod.slots[0].src.set_value(code(ModSource::ModWheel));
        p.mod.slots[0].dst.set_value(code(ModDestination::FxChorusMix));
        p.mod.slots[1].src.set_value(code(ModSource::Pedal));
        p.mod.slots[1].dst.set_value(code(ModDestination::FxRotarySpeed));
        for (auto& drawbar : p.upper) {
            drawbar.level.set_value(6);
        }
    }
    const auto cc = [](std::uint32_t time, std::uint8_t controller, float value) {
        HostEvent e;
        e.time = time;
        e.kind = HostEventKind::ControlChange;
        e.channel = 0;
        e.controller = controller;
        e.value = value;
        return e;
    };
    const auto note = [](std::uint32_t time, std::int16_t key) {
        HostEvent e;
        e.time = time;
        e.kind = HostEventKind::NoteOn;
        e.channel = 0;
        e.note = key;
        e.value = 0.8f;
        return e;
    };
    constexpr std::uint32_t kFrames = 300;
    // Events are listed by sample time within each 300-sample block. CC 1 and CC 64 drive the
    // slots' wheel and pedal sources. The event at 299 lands on a block's last sample, and the
    // empty blocks leave settled runs.
    const std::vector<std::vector<HostEvent>> blocks = {
        {note(0, 60), note(17, 64), cc(40, 1, 0.3f), cc(41, 1, 0.9f)},
        {cc(5, 64, 1.0f), note(100, 67), cc(299, 1, 0.0f)},
        {},
        {cc(0, 64, 0.0f), cc(128, 1, 1.0f), note(256, 72)},
        {},
    };
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        // These parameter writes land between blocks, so both rigs see them before their next
        // block.
        if (b == 1) {
            for (RenderRig* rig : {&by_block, &by_sample}) {
                rig->params().fx.chorus.mix.set_value(0.2f);
                rig->params().gain.set_normalized_value(0.3f);
            }
        }
        std::array<float, kFrames> left{};
        std::array<float, kFrames> right{};
        float* channels[] = {left.data(), right.data()};
        platform::host::AudioBlock block{channels, 2, kFrames};
        platform::host::BlockContext context;
        context.events = blocks[b];
        by_block.plugin->process(block, context);

        OrganPlugin& plugin = *by_sample.plugin;
        // by_sample clears the preset-applied flag and re-takes its snapshot at each block start,
        // so it sees the same parameters as by_block.
        plugin.params->take_preset_applied();
        by_sample.refresh();
        RoutingTargets targets{plugin.engine->upper, plugin.engine->lower, plugin.engine->pedal,
                               plugin.travel, *plugin.note_state};
        std::size_t next = 0;
        for (std::uint32_t i = 0; i < kFrames; ++i) {
            // Every event timed at or before sample i plays before that sample, and events with
            // equal times keep their order.
            while (next < blocks[b].size() && blocks[b][next].time <= i) {
                play_host_event(plugin.routing, targets, plugin.controller, blocks[b][next++]);
            }
            // The context sets no tempo, so the default tempo is what the block render must match
            // here.
            const auto out = render_sample(plugin, by_sample.snapshot, dsp::kDefaultTempo_bpm);
            ASSERT_EQ(std::bit_cast<std::uint32_t>(out.left), std::bit_cast<std::uint32_t>(left[i]))
                << b << " " << i;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(out.right),
                      std::bit_cast<std::uint32_t>(right[i]))
                << b << " " << i;
        }
    }
    // A speed state above kStop shows the rotary ended the run turning.
    EXPECT_GT(by_block.plugin->rotary_speed_state, 0);
}

} // namespace
} // namespace tavlin
