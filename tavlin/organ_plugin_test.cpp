/*
 * Tests of OrganPlugin driven only through process, with a small harness that fills both output
 * buffers with NaN, hands over the events and a latency counter, and expects KeepAlive back. After
 * each block the tests read the plug-in's public fields directly: the routing table, the
 * controller, the engine's key state, the shared note state, the refresh flag and the published
 * latency. They check construction defaults, what initialize and reset keep or clear,
 * editor-queued notes, event timing at block edges, output shapes, latency, the limiter when
 * switched on by hand, rotary publication and per-block parameter copies.
 */
#include "kelvar_dsp/note_event.hpp"
#include "tavlin/organ_plugin.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace tavlin {
namespace {

using platform::host::AudioBlock;
using platform::host::BlockContext;
using platform::host::HostEvent;
using platform::host::HostEventKind;

// Channel -1 means the event names no channel; the tests below expect such notes to land on the
// upper manual. Velocity is full.
HostEvent note_on(std::uint32_t time, int note, int channel = -1) {
    return {time,
            HostEventKind::NoteOn,
            static_cast<std::int8_t>(channel),
            static_cast<std::int16_t>(note),
            0,
            1.0f};
}

// Same field order as note_on (time, kind, channel, note, controller, value), with a value of 0.
HostEvent note_off(std::uint32_t time, int note, int channel = -1) {
    return {time,
            HostEventKind::NoteOff,
            static_cast<std::int8_t>(channel),
            static_cast<std::int16_t>(note),
            0,
            0.0f};
}

struct Harness {
    std::unique_ptr<OrganPlugin> plugin = std::make_unique<OrganPlugin>();
    std::atomic<std::uint32_t> latency{0};
    std::vector<float> left, right;

    // NaN prefill lets a test tell samples process wrote from samples it left alone, as
    // OutputShapesAndLatency does with one channel.
    void run(std::uint32_t frames, std::vector<HostEvent> events = {}, std::uint32_t channels = 2) {
        left.assign(frames, std::numeric_limits<float>::quiet_NaN());
        right.assign(frames, std::numeric_limits<float>::quiet_NaN());
        float* data[2] = {left.data(), right.data()};
        AudioBlock block{data, channels, frames};
        BlockContext context;
        context.events = events;
        context.latency_samples = &latency;
        EXPECT_EQ(plugin->process(block, context), platform::host::ProcessResult::KeepAlive);
    }
    // The upper manual's key_down array starts at note 36, so note 60 reads index 24; callers must
    // pass notes from 36 up.
    bool upper_key_down(int note) const { return plugin->engine->upper.key_down[note - 36] != 0; }
};

TEST(OrganPlugin, ConstructionDefaults) {
    Harness h;
    OrganPlugin& p = *h.plugin;
    EXPECT_EQ(p.routing.split, 48);
    EXPECT_EQ(p.routing.lower_split, 36);
    EXPECT_EQ(p.routing.channels.lower_present, 1);
    EXPECT_EQ(p.routing.channels.lower_index, 1);
    EXPECT_EQ(p.routing.channels.pedal_present, 1);
    EXPECT_EQ(p.routing.channels.pedal_index, 2);
    EXPECT_EQ(p.controller.pedal_hold, 0);
    EXPECT_EQ(p.sample_rate, 44100.0f);
    // 1 - exp(-1 / (0.005 * 44100)) = 1 - exp(-1/220.5) ≈ 0.0045249: the 5 ms expression smoother
    // already set for the default rate.
    EXPECT_FLOAT_EQ(p.expression_coef, 0.0045248866f);
    EXPECT_EQ(p.travel.click, 0.5f);
    EXPECT_EQ(p.rotary_speed_state, 1);
    EXPECT_EQ(p.limiter_on, 0);
    EXPECT_TRUE(p.refresh_flag->is_raised());
    EXPECT_EQ(p.window_state->width(), 900u);
    EXPECT_EQ(p.window_state->height(), 580u);
    EXPECT_EQ(p.parameter_set()->entries().size(), 141u);
    // Every routing slot, the 16 channel slots and the editor's slot 16, starts free.
    for (int slot = 0; slot < NoteRouting::kSlots; ++slot) {
        EXPECT_TRUE(p.routing.is_free(slot, 60));
    }
    // A fresh instance plays before any initialize.
    h.run(64, {note_on(0, 60)});
    EXPECT_TRUE(h.upper_key_down(60));
}

TEST(OrganPlugin, InitializeRebuildsAndKeepsControllerState) {
    Harness h;
    // CC 11 at 0.25 reaches controller.expression, while the smoothed expression field is then
    // overwritten by hand so the test can see whether initialize touches it.
    h.run(32, {note_on(0, 60), {0, HostEventKind::ControlChange, 0, -1, 11, 0.25f}});
    h.plugin->expression = 0.5f;
    ASSERT_TRUE(h.plugin->initialize(96000.0f));
    OrganPlugin& p = *h.plugin;
    EXPECT_EQ(p.sample_rate, 96000.0f);
    EXPECT_FLOAT_EQ(p.expression_coef, 1.0f - std::exp(-1.0f / (0.005f * 96000.0f)));
    EXPECT_EQ(p.expression, 0.5f) << "the smoothed value stays";
    EXPECT_EQ(p.controller.expression, 0.25f);
    EXPECT_TRUE(p.routing.is_free(16, 60)) << "routing emptied";
    EXPECT_FALSE(h.upper_key_down(60)) << "the engine is new";
    // initialize rebuilds the engine and empties routing but leaves the shared note mask as it
    // was, so note 60 still shows active until a later note off arrives.
    EXPECT_TRUE(p.note_state->is_active(60)) << "the mask is left alone";
    h.run(16, {note_on(0, 60), note_off(1, 60)});
    EXPECT_FALSE(p.note_state->is_active(60)) << "a later note off clears it";
    EXPECT_EQ(p.limiter_on, 0);
}

TEST(OrganPlugin, UnusableSampleRatesUse44100) {
    // Zero, negative, NaN and both infinities all fall back to the 44.1 kHz default, and the
    // smoother coefficients and audio must stay finite.
    for (float rate :
         {0.0f, -48000.0f, std::numeric_limits<float>::quiet_NaN(),
          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
        Harness h;
        ASSERT_TRUE(h.plugin->initialize(rate));
        EXPECT_EQ(h.plugin->sample_rate, 44100.0f) << rate;
        EXPECT_FLOAT_EQ(h.plugin->expression_coef, 0.0045248866f) << rate;
        EXPECT_TRUE(std::isfinite(h.plugin->pedal_sources.coefficient)) << rate;
        h.run(64, {note_on(0, 60)});
        for (float sample : h.left) {
            EXPECT_TRUE(std::isfinite(sample));
        }
    }
}

// A finite rate past either end runs the whole instrument at the nearest end
// of the range: a huge one must not size the effects' lines from itself.
TEST(OrganPlugin, RatesBeyondTheRangeRunAtItsEnds) {
    struct Case {
        float requested;
        float used;
    };
    // Finite rates are clamped rather than refused: anything above 768 kHz runs at 768 kHz,
    // anything below 8 kHz runs at 8 kHz, and the effect chain is built at the same clamped rate.
    for (const Case c : {Case{1.0e30f, 768000.0f}, Case{3.0e38f, 768000.0f}, Case{1.0f, 8000.0f},
                         Case{1.0e-30f, 8000.0f}}) {
        Harness h;
        ASSERT_TRUE(h.plugin->initialize(c.requested));
        EXPECT_EQ(h.plugin->sample_rate, c.used) << c.requested;
        EXPECT_EQ(h.plugin->chain->sample_rate, c.used) << c.requested;
        h.run(256, {note_on(0, 60)});
        for (float sample : h.left) {
            ASSERT_TRUE(std::isfinite(sample)) << c.requested;
        }
    }
}

TEST(OrganPlugin, ResetClearsRoutedNotesAndKeepsQueuedOnes) {
    Harness h;
    h.run(16, {note_on(0, 60), note_on(0, 62, 5)});
    // Note 100 is set in the mask with no routing entry behind it, so reset has nothing to clear
    // it from and it stays active.
    h.plugin->note_state->set_active(100); // a bit no routing entry explains
    h.plugin->note_state->push_event(kelvar_dsp::pack_note_event(kelvar_dsp::kNoteOn, 64, 0.7f));
    h.plugin->reset();
    EXPECT_FALSE(h.plugin->note_state->is_active(60));
    EXPECT_FALSE(h.plugin->note_state->is_active(62));
    EXPECT_TRUE(h.plugin->note_state->is_active(100));
    EXPECT_FALSE(h.upper_key_down(60));
    EXPECT_TRUE(h.plugin->routing.is_free(16, 60));
    // The editor's queued note on survives reset and is played at the start of the next block.
    EXPECT_EQ(h.plugin->note_state->queued_count(), 1u);
    h.run(16);
    EXPECT_TRUE(h.upper_key_down(64));
}

TEST(OrganPlugin, EditorNotesWaitWhileTheQueueIsBusy) {
    Harness h;
    auto& notes = *h.plugin->note_state;
    notes.push_event(kelvar_dsp::pack_note_event(kelvar_dsp::kNoteOn, 60, 0.7f));
    notes.push_event(kelvar_dsp::pack_note_event(kelvar_dsp::kNoteOn, 62, 0.7f));
    notes.push_event(kelvar_dsp::pack_note_event(kelvar_dsp::kNoteOff, 60));
    {
        // Holding the queue's mutex stands in for the editor writing to it; with the mutex taken,
        // the block leaves all three queued events waiting.
        std::lock_guard<std::mutex> editor_holds(notes.queue_mutex());
        h.run(16);
        EXPECT_FALSE(h.upper_key_down(62));
    }
    h.run(16);
    // After release the three events are played in queue order in one block: on 60, on 62, off 60,
    // so only 62 is left down.
    EXPECT_FALSE(h.upper_key_down(60)) << "played in queue order";
    EXPECT_TRUE(h.upper_key_down(62));
    EXPECT_FALSE(h.plugin->routing.is_free(16, 62)) << "editor notes use slot 16";
    // A note off on channel index 3 matches no entry in slot 16, so the editor's note 62 keeps
    // sounding.
    h.run(16, {note_off(0, 62, 3)});
    EXPECT_TRUE(h.upper_key_down(62)) << "a channel note off leaves slot 16";
    h.run(16, {note_off(0, 62)});
    EXPECT_FALSE(h.upper_key_down(62));
}

TEST(OrganPlugin, EventsOfEmptyBlocksAndPastTheEndAreApplied) {
    Harness h;
    // The flag is lowered first, so is_raised afterwards shows this block published.
    h.plugin->refresh_flag->take();
    // A block of zero frames still applies its events, including one timed at 5, past its end.
    h.run(0, {note_on(0, 60), note_on(5, 62)});
    EXPECT_TRUE(h.upper_key_down(60)) << "a block without samples still plays its events";
    EXPECT_TRUE(h.upper_key_down(62));
    EXPECT_TRUE(h.plugin->refresh_flag->is_raised()) << "and still publishes";
    // Events at or past the end (times 8 and 1000 in an 8-frame block) are applied at the last
    // sample, not dropped.
    h.run(8, {note_off(3, 60), note_off(8, 62), note_on(1000, 64)});
    EXPECT_FALSE(h.upper_key_down(60));
    EXPECT_FALSE(h.upper_key_down(62)) << "at the block's end: applied at its last sample";
    EXPECT_TRUE(h.upper_key_down(64));
}

TEST(OrganPlugin, OutputShapesAndLatency) {
    Harness h;
    // With one channel only the left buffer is written; the right buffer keeps its NaN.
    h.run(32, {}, 1);
    EXPECT_FALSE(std::isnan(h.left[31])) << "one channel gets the left signal";
    EXPECT_TRUE(std::isnan(h.right[0])) << "and nothing else is touched";
    // A block with no channels must still run without touching either buffer.
    h.run(32, {}, 0);
    h.run(32);
    EXPECT_FALSE(std::isnan(h.right[31]));

    h.plugin->params->fx.distortion.on.set_normalized_value(1.0f);
    h.run(16);
    // Switching distortion on makes the block report 31 samples of latency; switching it off
    // brings the report back to 0.
    EXPECT_EQ(h.latency.load(), 31u);
    h.plugin->params->fx.distortion.on.set_normalized_value(0.0f);
    h.run(16);
    EXPECT_EQ(h.latency.load(), 0u);
}

// The limiter never runs in the program; switched on directly it holds every
// sample under -1 dBFS and its look-ahead joins the reported latency. Every
// initialize switches it off again.
TEST(OrganPlugin, LimiterSwitchedOnHoldsTheCeilingAndReportsItsLookAhead) {
    Harness h;
    auto& params = *h.plugin->params;
    params.gain.set_normalized_value(1.0f);
    for (auto& drawbar : params.upper) {
        drawbar.level.set_value(8);
    }
    // Gain at full, every upper drawbar at 8 and a four-note chord for 0.1 s at 44.1 kHz drive the
    // peak above 1.
    h.run(4410, {note_on(0, 60), note_on(0, 64), note_on(0, 67), note_on(0, 72)});
    const auto loudest = [&h] {
        float peak = 0.0f;
        for (std::size_t i = 0; i < h.left.size(); ++i) {
            peak = std::max({peak, std::fabs(h.left[i]), std::fabs(h.right[i])});
        }
        return peak;
    };
    ASSERT_GT(loudest(), 1.0f) << "loud enough to need the limiter";

    h.plugin->limiter_on = 1;
    h.run(4410);
    // With the limiter on, its look-ahead is reported as 220 samples, and the distortion's 31 are
    // added on top of that.
    EXPECT_EQ(h.latency.load(), 220u) << "221 samples of look-ahead at 44.1 kHz, less one";
    EXPECT_LE(loudest(), kelvar_dsp::effects::limiter::OutputLimiter::kCeiling * 1.000001f);
    EXPECT_GT(loudest(), 0.8f);
    params.fx.distortion.on.set_normalized_value(1.0f);
    h.run(16);
    EXPECT_EQ(h.latency.load(), 220u + 31u);

    // initialize turns the limiter off again, while the distortion stays on through the
    // parameters, so only its 31 samples remain.
    ASSERT_TRUE(h.plugin->initialize(48000.0f));
    EXPECT_EQ(h.plugin->limiter_on, 0);
    h.run(16);
    EXPECT_EQ(h.latency.load(), 31u);
}

TEST(OrganPlugin, BlocksPublishTheTurningRotorsAndTheSpeedState) {
    // A fresh instance has the rotary on at full mix, turning slow.
    Harness h;
    // 48 blocks of 1000 samples, about 1.09 s at 44.1 kHz, let both rotors turn away from phase 0.
    for (int block = 0; block < 48; ++block) {
        h.run(1000);
    }
    const OrganPlugin& p = *h.plugin;
    const float horn = static_cast<float>(p.chain->horn_phase());
    const float drum = static_cast<float>(p.chain->drum_phase());
    EXPECT_GT(horn, 0.0f);
    EXPECT_LT(horn, 1.0f);
    EXPECT_GT(drum, 0.0f);
    EXPECT_LT(drum, 1.0f);
    EXPECT_EQ(p.rotary_values->get(0), horn);
    EXPECT_EQ(p.rotary_values->get(1), drum);
    // Published slot 2 carries rotary_speed_state as a float: 1, Slow.
    EXPECT_EQ(p.rotary_values->get(2), 1.0f);
    EXPECT_GT(p.chain->rotary.horn().speed_rps(), 0.5);
}

TEST(OrganPlugin, BlockCopiesRoutingAndPedalHoldFromParameters) {
    Harness h;
    auto& params = *h.plugin->params;
    params.pedal_hold.set_normalized_value(1.0f);
    // A normalized 0 selects no lower channel, which clears lower_present in the routing copied at
    // the next block.
    params.lower_ch.set_normalized_value(0.0f); // none
    params.click.set_normalized_value(0.0f);
    params.preset_applied.store(1);
    // CC 64 at full turns on the sustain pedal before the note, so the note off one sample later
    // leaves key 60 down.
    h.run(16,
          {{0, HostEventKind::ControlChange, 0, -1, 64, 1.0f}, note_on(0, 60), note_off(1, 60)});
    EXPECT_EQ(h.plugin->controller.pedal_hold, 1);
    EXPECT_TRUE(h.upper_key_down(60)) << "held by the pedal";
    EXPECT_EQ(h.plugin->routing.channels.lower_present, 0);
    EXPECT_EQ(h.plugin->travel.click, params.click.value());
    // The block clears preset_applied after acting on it.
    EXPECT_EQ(params.preset_applied.load(), 0) << "taken back by the block";
}

} // namespace
} // namespace tavlin
