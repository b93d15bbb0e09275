// The organ heard through the plug-in's process call: pitch and level of a
// plain tone, a stored reference rendering, and a long randomised run.

#include "kelvar_dsp/dsp/xorshift32.hpp"
#include "platform/host_adapter/testing/allocation_counter.hpp"
#include "platform/param_model/parameter_set.hpp"
#include "tavlin/organ_plugin.hpp"
#include "tavlin/render_sample.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <vector>

namespace tavlin {
namespace {

using platform::host::AudioBlock;
using platform::host::BlockContext;
using platform::host::HostEvent;
using platform::host::HostEventKind;

// Every Player runs at this rate, and its blocks are at most kBlock samples long.
constexpr float kRate_hz = 48000.0f;
constexpr std::uint32_t kBlock = 256;

// Fills the fields one by one; controller matters only for ControlChange.
HostEvent event(std::uint32_t time, HostEventKind kind, int channel, int note, float value,
                int controller = 0) {
    HostEvent e;
    e.time = time;
    e.kind = kind;
    e.channel = static_cast<std::int8_t>(channel);
    e.note = static_cast<std::int16_t>(note);
    e.value = value;
    e.controller = static_cast<std::uint8_t>(controller);
    return e;
}

// A plug-in activated at 48 kHz as a host adapter does it, played in
// 256-sample blocks.
struct Player {
    std::unique_ptr<OrganPlugin> plugin = std::make_unique<OrganPlugin>();
    std::atomic<std::uint32_t> latency{0};
    std::vector<float> left;
    std::vector<float> right;

    // The parameter entries' smoothers are prepared for 48 kHz first, then initialize and reset
    // build and clear the plug-in at the same rate.
    Player() {
        platform::params::reset_smoothers(plugin->params->entries(), kRate_hz);
        plugin->initialize(kRate_hz);
        plugin->reset();
    }
    params::OrganParams& params() { return *plugin->params; }

    // Renders `frames` more samples; `events` carry times from the start of
    // this call and are handed to the blocks they fall in.
    void play(std::uint32_t frames, const std::vector<HostEvent>& events = {}) {
        std::vector<HostEvent> block_events;
        block_events.reserve(events.size());
        std::uint32_t done = 0;
        while (done < frames) {
            const std::uint32_t count = std::min(kBlock, frames - done);
            block_events.clear();
            for (HostEvent e : events) {
                if (e.time >= done && e.time < done + count) {
                    e.time -= done;
                    block_events.push_back(e);
                }
            }
            process_block(count, block_events);
            done += count;
        }
    }

    // The block buffers live on the stack with kBlock capacity, so count must not exceed kBlock;
    // play guarantees this. Both buffers are appended to left and right after each block.
    void process_block(std::uint32_t count, const std::vector<HostEvent>& events) {
        float block_left[kBlock];
        float block_right[kBlock];
        float* channels[] = {block_left, block_right};
        AudioBlock block{channels, 2, count};
        BlockContext context;
        context.tempo_bpm = 120.0;
        context.events = events;
        context.latency_samples = &latency;
        plugin->process(block, context);
        left.insert(left.end(), block_left, block_left + count);
        right.insert(right.end(), block_right, block_right + count);
    }
};

// Covers all eight effect switches, so with no other change the output is the organ alone.
void switch_every_effect_off(params::OrganParams& p) {
    auto& fx = p.fx;
    for (platform::params::SwitchParameter* on :
         {&fx.filter.on, &fx.distortion.on, &fx.chorus.on, &fx.flanger.on, &fx.delay.on,
          &fx.reverb.on, &fx.eq.on, &fx.rotary.on}) {
        on->set_value(false);
    }
}

struct Tone {
    double frequency_hz;
    double amplitude;
};

// Frequency from the rising zero crossings and the peak of `samples`.
Tone measure(const std::vector<float>& samples, std::size_t from) {
    // A first value of -1 marks that no crossing has been seen yet. Cycles are counted only
    // between the first and the last crossing, so partial periods at either end do not bias the
    // frequency.
    double first = -1.0;
    double last = 0.0;
    int cycles = 0;
    double peak = 0.0;
    for (std::size_t i = from + 1; i < samples.size(); ++i) {
        peak = std::max(peak, static_cast<double>(std::fabs(samples[i])));
        if (samples[i - 1] <= 0.0f && samples[i] > 0.0f) {
            // Linear interpolation between the two samples around the crossing: with s0 ≤ 0 < s1,
            // s0 / (s0 - s1) lies in [0, 1) and places the crossing inside that sample step.
            const double at = static_cast<double>(i - 1) +
                              samples[i - 1] / static_cast<double>(samples[i - 1] - samples[i]);
            if (first < 0.0) {
                first = at;
            } else {
                ++cycles;
            }
            last = at;
        }
    }
    // For example, 440 Hz at 48 kHz gives a period of about 109.09 samples, so 480 cycles span
    // about 52363.6 samples and 480 * 48000 / 52363.6 ≈ 440.
    return {cycles * static_cast<double>(kRate_hz) / (last - first), peak};
}

TEST(OrganSound, UpperEightFootASettlesToAPureToneOnBothChannels) {
    for (const float tuning : {440.0f, 466.0f}) {
        Player player;
        auto& p = player.params();
        p.vintage.set_value(false);
        p.perc_on.set_value(false);
        p.keycomp.set_value(false);
        switch_every_effect_off(p);
        for (auto* bars : {&p.upper}) {
            for (auto& bar : *bars) {
                bar.level.set_value(0);
            }
        }
        for (auto& bar : p.lower) {
            bar.level.set_value(0);
        }
        for (auto& bar : p.pedal) {
            bar.level.set_value(0);
        }
        // Upper drawbar index 2 alone at full: the 8' footage, so note 69 sounds at the tuning
        // frequency.
        p.upper[2].level.set_value(8);
        p.tuning.set_value(tuning);
        // 1.1 s of audio; measuring from sample 4800 skips the first 0.1 s of attack.
        player.play(48000 + 4800, {event(0, HostEventKind::NoteOn, -1, 69, 1.0f)});

        const Tone tone = measure(player.left, 4800);
        EXPECT_NEAR(tone.frequency_hz, tuning, 0.01) << tuning;
        // One wheel at unity through the 8' drawbar at full: the organ's 0.028
        // output scale times the master gain's 8.035 at 0 dB.
        EXPECT_NEAR(tone.amplitude, 0.028 * 8.035, 0.028 * 8.035 * 1e-4) << tuning;
        // With every effect off, both channels carry exactly the same samples.
        EXPECT_EQ(player.left, player.right);
    }
}

// A fixed performance over all three manuals with percussion, key click,
// vintage wheels, key compression, expression, sustain and a tuning and a
// registration change, every effect off so that the organ alone is heard.
std::vector<float> golden_performance() {
    Player player;
    auto& p = player.params();
    switch_every_effect_off(p);
    // Indices 0 to 8 are the nine drawbars of each manual, from the 16' at index 0 upward.
    const int upper[] = {8, 8, 8, 0, 0, 0, 0, 0, 0};
    const int lower[] = {0, 0, 8, 6, 0, 0, 0, 0, 0};
    for (int i = 0; i < 9; ++i) {
        p.upper[i].level.set_value(upper[i]);
        p.lower[i].level.set_value(lower[i]);
    }
    p.pedal[0].level.set_value(6);
    p.pedal[1].level.set_value(4);
    p.vintage.set_value(true);
    p.perc_on.set_value(true);
    p.perc_third.set_value(true);
    p.perc_fast.set_value(true);
    p.keycomp.set_value(true);
    p.click.set_value(0.7f);

    using K = HostEventKind;
    // Channel -1 and 0 reach the upper manual, index 1 the lower and index 2 the pedal. The CCs
    // are 11 (expression), 1, 64 (sustain) and 123, and their values are normalized to 0..1.
    player.play(10240, {
                           event(0, K::NoteOn, -1, 60, 1.0f),
                           event(700, K::NoteOn, -1, 64, 0.8f),
                           event(1500, K::NoteOn, 0, 67, 0.6f),
                           event(2600, K::ControlChange, 0, -1, 0.6f, 11),
                           event(3300, K::NoteOn, 1, 43, 0.9f),
                           event(4100, K::NoteOn, 2, 36, 1.0f),
                           event(5200, K::ControlChange, 0, -1, 0.8f, 1),
                           event(6000, K::NoteOff, -1, 64, 0.0f),
                           event(7000, K::ControlChange, 0, -1, 1.0f, 64),
                           event(7700, K::NoteOff, 0, 67, 0.0f),
                           event(8800, K::NoteOn, -1, 72, 0.3f),
                           event(10000, K::ControlChange, 0, -1, 0.0f, 64),
                       });
    // Parameter changes made between two play calls take effect from the first block of the next
    // call.
    p.tuning.set_value(452.0f);
    p.upper[4].level.set_value(5);
    // Event times here count from the start of this second call; the whole performance is 24000
    // samples, 0.5 s.
    player.play(13760, {
                           event(760, K::PitchBend, 0, -1, 0.8f),
                           event(2260, K::ControlChange, 0, -1, 1.0f, 11),
                           event(2760, K::NoteOff, -1, 60, 0.0f),
                           event(3760, K::NoteOff, -1, 72, 0.0f),
                           event(4760, K::NoteOn, -1, 50, 0.7f),
                           event(6760, K::ControlChange, 1, -1, 0.0f, 123),
                           event(8760, K::NoteOff, 2, 36, 0.0f),
                           event(10760, K::NoteOn, -1, 79, 1.0f),
                       });
    // The result is stored as interleaved left/right float pairs, the layout of the reference
    // file.
    std::vector<float> interleaved;
    interleaved.reserve(player.left.size() * 2);
    for (std::size_t i = 0; i < player.left.size(); ++i) {
        interleaved.push_back(player.left[i]);
        interleaved.push_back(player.right[i]);
    }
    return interleaved;
}

std::filesystem::path golden_path() {
    // The path is built from __FILE__, so the reference file is looked for beside this source file
    // at the path the compiler saw.
    return std::filesystem::path(__FILE__).parent_path() / "testdata" / "golden_render_48k.f32";
}

TEST(OrganSound, FixedPerformanceMatchesTheStoredRendering) {
    const std::vector<float> rendered = golden_performance();
    // Setting the variable rewrites the reference from the current render and skips the
    // comparison.
    if (std::getenv("TAVLIN_WRITE_GOLDEN") != nullptr) {
        std::ofstream out(golden_path(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(rendered.data()),
                  static_cast<std::streamsize>(rendered.size() * sizeof(float)));
        GTEST_SKIP() << "wrote " << golden_path();
    }
    std::ifstream in(golden_path(), std::ios::binary);
    ASSERT_TRUE(in.good()) << golden_path();
    std::vector<float> stored(rendered.size());
    in.read(reinterpret_cast<char*>(stored.data()),
            static_cast<std::streamsize>(stored.size() * sizeof(float)));
    // A short file fails the gcount check; peek then reaching EOF fails a file with extra data
    // after the expected length.
    ASSERT_EQ(in.gcount(), static_cast<std::streamsize>(stored.size() * sizeof(float)));
    in.peek();
    ASSERT_TRUE(in.eof()) << "the stored rendering is longer than the performance";

    double loudest = 0.0;
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        // Index i / 2 is the frame number, and even indices are left samples.
        ASSERT_NEAR(rendered[i], stored[i], 1e-6f)
            << (i % 2 == 0 ? "left" : "right") << " sample " << i / 2;
        loudest = std::max(loudest, static_cast<double>(std::fabs(rendered[i])));
    }
    // The performance is heard, not silence.
    EXPECT_GT(loudest, 0.1);
}

// One upper note with the 16', 8' and 1' drawbars out and nothing else
// (no percussion, click, vintage or compression), every effect off until
// `set_up` switches some on: partials at 1/2, 1 and 8 times the note.
std::vector<float> plain_note(int note, void (*set_up)(params::OrganParams&)) {
    Player player;
    auto& p = player.params();
    p.vintage.set_value(false);
    p.perc_on.set_value(false);
    p.keycomp.set_value(false);
    p.click.set_value(0.0f);
    switch_every_effect_off(p);
    for (auto& bar : p.upper) {
        bar.level.set_value(0);
    }
    // Drawbars at indices 0, 2 and 8 give the 16', 8' and 1' partials at 1/2, 1 and 8 times the
    // note's pitch.
    p.upper[0].level.set_value(8);
    p.upper[2].level.set_value(8);
    p.upper[8].level.set_value(8);
    set_up(p);
    player.play(48000, {event(0, HostEventKind::NoteOn, -1, note, 1.0f)});
    // Only the left channel is returned.
    return player.left;
}

// The level of the component of `samples` nearest `frequency_hz` (searched
// within 1 %), Hann-windowed over the last 36000 samples, in dB. Returns the
// frequency it found in `found_hz` when asked; a given `at_hz` is used as is.
double partial_db(const std::vector<float>& samples, double frequency_hz, double* found_hz,
                  const double* at_hz = nullptr) {
    // Needs at least 36000 samples; with 48000 this skips the first 0.25 s so the attack is left
    // out of the measurement.
    const std::size_t from = samples.size() - 36000;
    const auto level = [&](double f) {
        double re = 0.0;
        double im = 0.0;
        for (std::size_t i = from; i < samples.size(); ++i) {
            const double t = static_cast<double>(i - from) / 36000.0;
            const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * t);
            // This is a single DFT bin at f; phase is taken from the absolute index, which does
            // not change the magnitude.
            const double phase = 2.0 * std::numbers::pi * f * static_cast<double>(i) / kRate_hz;
            re += samples[i] * window * std::cos(phase);
            im += samples[i] * window * std::sin(phase);
        }
        // The level is unnormalised, so only differences between two calls mean anything.
        return std::hypot(re, im);
    };
    double best_hz = at_hz != nullptr ? *at_hz : frequency_hz;
    if (at_hz == nullptr) {
        double best = 0.0;
        // The search tries about 41 frequencies, 0.05 % apart, within ±1 % of the target and keeps
        // the loudest.
        for (double f = frequency_hz * 0.99; f <= frequency_hz * 1.01; f += frequency_hz * 0.0005) {
            if (const double l = level(f); l > best) {
                best = l;
                best_hz = f;
            }
        }
    }
    if (found_hz != nullptr) {
        *found_hz = best_hz;
    }
    // No search runs when at_hz is given, so both renders are measured at exactly the same
    // frequency.
    return 20.0 * std::log10(level(best_hz));
}

// How much louder (in dB) each listed partial of note 48 is with the effects
// of `set_up` than with every effect off.
std::vector<double> partial_changes_db(void (*set_up)(params::OrganParams&),
                                       const std::vector<double>& multiples) {
    constexpr int kNote = 48; // upper manual, 130.8 Hz at 8'
    // 440 * 2^(-21/12) ≈ 130.81 Hz; the multiples 0.5 and 8 give about 65.4 Hz and 1046.5 Hz.
    const double eight_foot_hz = 440.0 * std::pow(2.0, (kNote - 69) / 12.0);
    const std::vector<float> dry = plain_note(kNote, [](params::OrganParams&) {});
    const std::vector<float> heard = plain_note(kNote, set_up);
    std::vector<double> changes;
    for (const double multiple : multiples) {
        double found_hz = 0.0;
        const double before = partial_db(dry, eight_foot_hz * multiple, &found_hz);
        // The frequency found in the dry render is reused for the processed one, so each change
        // compares the same partial.
        changes.push_back(partial_db(heard, found_hz, nullptr, &found_hz) - before);
    }
    return changes;
}

TEST(EffectRackSound, LowpassFilterDarkensANote) {
    const std::vector<double> changes = partial_changes_db(
        [](params::OrganParams& p) {
            p.fx.filter.on.set_value(true);
            p.fx.filter.mode.set_value(0); // lowpass
            p.fx.filter.cutoff.set_value(250.0f);
            p.fx.filter.res.set_value(0.2f);
            p.fx.filter.mix.set_value(1.0f);
        },
        {0.5, 8.0});
    // 65 Hz passes (within the 1.6-damped corner's ripple); 1 kHz, two
    // octaves above the cutoff, falls by some 24 dB.
    EXPECT_NEAR(changes[0], 0.0, 1.0);
    // 1 kHz is about two octaves above 250 Hz, so the 20 dB bound leaves margin below the roughly
    // 24 dB expected drop.
    EXPECT_LT(changes[1], -20.0);
}

TEST(EffectRackSound, EqLowShelfRaisesTheLowPartialsByItsGain) {
    const std::vector<double> changes = partial_changes_db(
        [](params::OrganParams& p) {
            p.fx.eq.on.set_value(true);
            p.fx.eq.lfreq.set_value(500.0f);
            p.fx.eq.lgain.set_value(9.0f);
            p.fx.eq.mix.set_value(1.0f);
        },
        {0.5, 1.0, 8.0});
    // 65 Hz and 131 Hz lie well below the 500 Hz shelf: the full 9 dB.
    EXPECT_NEAR(changes[0], 9.0, 0.5);
    EXPECT_NEAR(changes[1], 9.0, 0.5);
    // 1 kHz, an octave above the corner, gets only the tail of the shelf.
    EXPECT_LT(changes[2], 1.0);
    // A positive but sub-1 dB change shows the shelf still reaches 1 kHz a little.
    EXPECT_GT(changes[2], 0.0);
}

// xorshift32 with a fixed seed: the same run every time.
struct Random {
    // A fixed seed makes every run draw the same parameters and events.
    kelvar_dsp::dsp::Xorshift32 generator{0x2545F491u};
    std::uint32_t next() { return generator.next(); }
    // The top 24 bits divided by 2^24 give a value in [0, 1).
    float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }
    // Modulo of the 32-bit draw; n must be positive.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

TEST(OrganSound, LongRandomRunStaysFiniteAndAllocatesNothing) {
    Player player;
    // Entries are copied once, before any counted process call.
    const std::vector<platform::params::ParamEntry> entries = player.params().entries();
    Random random;
    // Weights for the event kinds: a quarter note ons, a quarter note offs, a quarter control
    // changes, and one twelfth each pitch bend, channel pressure and choke.
    const int kinds[] = {0, 0, 0, 1, 1, 1, 2, 3, 4, 5, 5, 5};
    // CC 64 appears twice, so sustain is drawn twice as often as the other controllers.
    const int controllers[] = {1, 2, 11, 64, 64, 120, 123, 7};
    std::vector<HostEvent> events;
    events.reserve(16);
    float left[kBlock];
    float right[kBlock];
    float* channels[] = {left, right};
    int blocks = 0;
    long allocations = 0;
    for (int block = 0; block < 800; ++block) {
        // Every eighth block three random parameters jump to random normalized values.
        if (block % 8 == 0) {
            for (int n = 0; n < 3; ++n) {
                const auto& entry = entries[random.below(static_cast<int>(entries.size()))];
                entry.handle.parameter->set_normalized_value(random.unit());
            }
        }
        events.clear();
        const int count = random.below(7);
        for (int n = 0; n < count; ++n) {
            const auto time = static_cast<std::uint32_t>(random.below(kBlock));
            // Channels run from -1 to 3 and notes from 18 to 107, beyond both ends of a 61-key
            // manual.
            const int channel = random.below(5) - 1;
            const int note = 18 + random.below(90);
            switch (kinds[random.below(12)]) {
            case 0:
                events.push_back(event(time, HostEventKind::NoteOn, channel, note, random.unit()));
                break;
            case 1:
                events.push_back(event(time, HostEventKind::NoteOff, channel, note, 0.0f));
                break;
            case 2:
                events.push_back(
                    event(time, HostEventKind::PitchBend, std::max(channel, 0), -1, random.unit()));
                break;
            case 3:
                events.push_back(event(time, HostEventKind::ChannelPressure, std::max(channel, 0),
                                       -1, random.unit()));
                break;
            case 4:
                events.push_back(event(time, HostEventKind::Choke, channel, note, 0.0f));
                break;
            default:
                events.push_back(event(time, HostEventKind::ControlChange, std::max(channel, 0), -1,
                                       random.unit(), controllers[random.below(8)]));
                break;
            }
        }
        // Events are sorted by time within the block; ties keep no fixed order.
        std::sort(events.begin(), events.end(),
                  [](const HostEvent& a, const HostEvent& b) { return a.time < b.time; });
        AudioBlock audio{channels, 2, kBlock};
        BlockContext context;
        // Tempo changes every block, between 40 and 239 BPM.
        context.tempo_bpm = 40.0 + random.below(200);
        context.events = events;
        context.latency_samples = &player.latency;
        // Only allocations made inside process are counted; building the events happens outside
        // the window.
        const long before = platform::host::testing::allocation_count.load();
        player.plugin->process(audio, context);
        allocations += platform::host::testing::allocation_count.load() - before;
        for (std::uint32_t i = 0; i < kBlock; ++i) {
            ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i]))
                << "block " << block << " sample " << i;
            // kOutputLimit bounds every sample, even with the parameters at random values.
            ASSERT_LE(std::fabs(left[i]), kOutputLimit);
            ASSERT_LE(std::fabs(right[i]), kOutputLimit);
        }
        ++blocks;
    }
    EXPECT_EQ(blocks, 800);
    // 800 blocks of 256 samples, about 4.3 s, must pass without a single allocation.
    EXPECT_EQ(allocations, 0);
}

} // namespace
} // namespace tavlin
