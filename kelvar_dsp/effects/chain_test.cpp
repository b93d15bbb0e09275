#include "kelvar_dsp/effects/chain.hpp"
#include "kelvar_dsp/testing/effects/rack_frames.hpp"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace kelvar_dsp::effects {
namespace {

constexpr int kFilter = static_cast<int>(EffectKind::Filter);
constexpr int kDistortion = static_cast<int>(EffectKind::Distortion);
constexpr int kRotary = static_cast<int>(EffectKind::Rotary);
constexpr EffectOrder kRackOrder{0, 1, 6, 2, 3, 4, 7, 5};
constexpr EffectSwitches kFilterOnly{1, 0, 0, 0, 0, 0, 0, 0};
constexpr EffectSwitches kAllOff{};

TEST(EffectOrder, SlotValuesBecomeAPermutation) {
    struct Case {
        std::vector<std::int32_t> values;
        EffectOrder order;
    };
    for (const Case& c : {Case{{3, 3, 9, 1}, {2, 0, 1, 3, 4, 5, 6, 7}},
                          Case{{8, 8, 8, 8, 8, 8, 8, 8}, {7, 0, 1, 2, 3, 4, 5, 6}},
                          Case{{}, {0, 1, 2, 3, 4, 5, 6, 7}},
                          Case{{0, -1, 8, 7, 6, 5, 4, 3, 2, 1}, {7, 6, 5, 4, 3, 2, 1, 0}},
                          Case{{1, 2, 7, 3, 4, 5, 8, 6}, {0, 1, 6, 2, 3, 4, 7, 5}}}) {
        EXPECT_EQ(parse_effect_order(c.values), c.order);
    }
}

TEST(EffectChainSwitches, LatencyPendingResetsAndUsableOrder) {
    EffectChain chain(44100.0f);
    EXPECT_EQ(chain.latency(), kDistortionLatency);
    EffectSwitches switches{1, 0, 1, 1, 1, 1, 1, 1};
    chain.apply_switches(switches, {7, 6, 5, 4, 3, 2, 1, 0});
    EXPECT_EQ(chain.latency(), 0u);
    EXPECT_EQ(chain.order, (EffectOrder{7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(chain.reset_pending[kDistortion], 0);
    // Switched on from off: a reset is pending until the slot next starts.
    switches[kDistortion] = 1;
    chain.apply_switches(switches, chain.order);
    EXPECT_EQ(chain.latency(), kDistortionLatency);
    EXPECT_EQ(chain.reset_pending[kDistortion], 1);
    chain.apply_switches(switches, chain.order);
    EXPECT_EQ(chain.reset_pending[kDistortion], 1);
    EXPECT_EQ(chain.reset_pending[kFilter], 0);
    // An order that is no permutation is made one: no kind runs twice and
    // none is left out.
    chain.apply_switches(switches, {3, 3, 200, 0, 0, 0, 0, 0});
    EXPECT_EQ(chain.order, (EffectOrder{3, 0, 1, 2, 4, 5, 6, 7}));
}

TEST(EffectChain, UnusableRatesBuildFor44100) {
    for (const float rate : {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), 0.0f, -48000.0f}) {
        const EffectChain chain(rate);
        EXPECT_EQ(chain.sample_rate, 44100.0f) << rate;
        // The ramps move 1/441 per sample at 44100 Hz: 10 ms.
        EXPECT_EQ(chain.ramp_step, 1.0f / 441.0f) << rate;
    }
}

// Every effect of the rack sizes its lines from the held rate: a huge finite
// rate builds the rack for 768 kHz (and allocates only what that needs), a
// tiny one for 8 kHz, and both run finite with every slot on.
TEST(EffectChain, RatesBeyondTheRangeBuildForItsEnds) {
    for (const float rate : {1.0e30f, std::numeric_limits<float>::max(), 1.0f, 1.0e-30f}) {
        EffectChain chain(rate);
        const float expected = rate > 1.0f ? 768000.0f : 8000.0f;
        EXPECT_EQ(chain.sample_rate, expected) << rate;
        EXPECT_EQ(chain.ramp_step, 1.0f / (0.01f * expected)) << rate;
        EXPECT_EQ(chain.reverb.sample_rate(), expected) << rate;
        chain.apply_switches({1, 1, 1, 1, 1, 1, 1, 1}, chain.order);
        EffectFrameValues frame;
        frame.filter.mix = frame.chorus.mix = frame.flanger.mix = frame.delay.mix = 1.0f;
        frame.reverb.mix = frame.eq.mix = frame.rotary.mix = frame.distortion.mix = 1.0f;
        frame.eq.mid_gain_db = 6.0f;
        frame.eq.mid_freq_hz = 1000.0f;
        frame.eq.mid_q = 1.0f;
        for (int n = 0; n < 2000; ++n) {
            const float x = (n % 64 < 32) ? 0.5f : -0.5f;
            const StereoSample y = chain.process(x, -x, frame);
            ASSERT_TRUE(std::isfinite(y.left) && std::isfinite(y.right)) << rate << " " << n;
        }
    }
}

// Deterministic noise in -0.5 .. 0.5.
struct Noise {
    std::uint32_t state = 0x9E3779B9u;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
    }
};

// A resonant lowpass at full mix: clearly not the dry signal.
EffectFrameValues filter_frame(float mix = 1.0f) {
    EffectFrameValues frame;
    frame.filter.mode = filter::FilterMode::Lowpass;
    frame.filter.cutoff_hz = 500.0f;
    frame.filter.resonance = 0.5f;
    frame.filter.mix = mix;
    return frame;
}

// A chain at 44.1 kHz in the plug-in's rack order with only the filter on,
// fed its own noise.
struct Rig {
    EffectChain chain{44100.0f};
    Noise noise;

    explicit Rig(const EffectSwitches& switches = kFilterOnly) {
        chain.apply_switches(switches, kRackOrder);
    }
    struct Pair {
        float in;
        StereoSample out;
    };
    Pair step(const EffectFrameValues& frame) {
        const float x = noise.next();
        return {x, chain.process(x, -x, frame)};
    }
    void run(int samples, const EffectFrameValues& frame) {
        for (int n = 0; n < samples; ++n) {
            step(frame);
        }
    }
};

TEST(EffectChainSlots, SwitchedOffSlotFadesToDryThenStops) {
    Rig rig;
    const EffectFrameValues frame = filter_frame();
    rig.run(2000, frame);
    ASSERT_EQ(rig.chain.running[kFilter], 1);
    rig.chain.apply_switches(kAllOff, kRackOrder);

    const Rig::Pair first = rig.step(frame);
    EXPECT_EQ(rig.chain.wet_ramp[kFilter], 1.0f - 1.0f / 441.0f);
    EXPECT_NE(first.out.left, first.in);
    int faded_after = 1;
    while (rig.chain.running[kFilter] == 1 && faded_after < 1000) {
        const Rig::Pair p = rig.step(frame);
        ++faded_after;
        if (rig.chain.running[kFilter] == 1) {
            EXPECT_NE(p.out.left, p.in) << faded_after;
        } else {
            EXPECT_EQ(p.out.left, p.in);
        }
    }
    // 10 ms at 44.1 kHz (the float ramp may need one step more to reach 0).
    EXPECT_GE(faded_after, 441);
    EXPECT_LE(faded_after, 442);
    // Stopped: exactly the dry signal from then on.
    for (int n = 0; n < 1000; ++n) {
        const Rig::Pair p = rig.step(frame);
        ASSERT_EQ(p.out.left, p.in);
        ASSERT_EQ(p.out.right, -p.in);
    }
    EXPECT_EQ(rig.chain.running[kFilter], 0);
    EXPECT_EQ(rig.chain.wet_ramp[kFilter], 0.0f);
}

// A mix of 0 stops a slot at once; raised again, the slot starts from a
// cleared effect with the wet ramp at 1 and its input rising from silence,
// just as a fresh chain starts a slot that was on from the beginning.
TEST(EffectChainSlots, ZeroMixStopsAtOnceAndRestartsClearedAtFullWet) {
    Rig rig;
    rig.run(2000, filter_frame());
    const Rig::Pair silent = rig.step(filter_frame(0.0f));
    EXPECT_EQ(silent.out.left, silent.in);
    EXPECT_EQ(rig.chain.running[kFilter], 0);
    EXPECT_EQ(rig.chain.wet_ramp[kFilter], 0.0f);

    Rig fresh;
    fresh.noise = rig.noise;
    for (int n = 0; n < 2000; ++n) {
        const Rig::Pair restarted = rig.step(filter_frame());
        const Rig::Pair expected = fresh.step(filter_frame());
        ASSERT_EQ(restarted.out.left, expected.out.left) << n;
        ASSERT_EQ(restarted.out.right, expected.out.right) << n;
        if (n == 0) {
            EXPECT_EQ(rig.chain.wet_ramp[kFilter], 1.0f);
            EXPECT_EQ(restarted.out.left, 0.0f) << "the effect hears silence first";
        }
    }
}

// Switched on again after it ran, a slot restarts from a cleared effect and
// fades in from the dry signal, as one switched on for the first time.
TEST(EffectChainSlots, SwitchedOnSlotFadesInFromAClearedEffect) {
    Rig rig;
    rig.run(2000, filter_frame());
    rig.chain.apply_switches(kAllOff, kRackOrder);
    rig.run(1000, filter_frame());
    ASSERT_EQ(rig.chain.running[kFilter], 0);
    rig.chain.apply_switches(kFilterOnly, kRackOrder);

    Rig first_time(kAllOff);
    first_time.chain.apply_switches(kFilterOnly, kRackOrder);
    first_time.noise = rig.noise;
    for (int n = 0; n < 2000; ++n) {
        const Rig::Pair again = rig.step(filter_frame());
        const Rig::Pair expected = first_time.step(filter_frame());
        ASSERT_EQ(again.out.left, expected.out.left) << n;
        if (n == 0) {
            EXPECT_EQ(rig.chain.wet_ramp[kFilter], 1.0f / 441.0f);
            EXPECT_FLOAT_EQ(again.out.left, again.in - again.in / 441.0f);
        }
    }
    EXPECT_EQ(rig.chain.wet_ramp[kFilter], 1.0f);
}

// The distortion has no mix test: switched on it runs, even at mix 0, and
// the chain reports its latency; every other slot at mix 0 stays stopped.
TEST(EffectChainSlots, DistortionRunsWhateverItsMix) {
    Rig rig({1, 1, 1, 1, 1, 1, 1, 1});
    EffectFrameValues frame;
    frame.filter.mix = frame.distortion.mix = frame.chorus.mix = frame.flanger.mix = 0.0f;
    frame.delay.mix = frame.reverb.mix = frame.eq.mix = frame.rotary.mix = 0.0f;
    rig.run(10, frame);
    EXPECT_EQ(rig.chain.running, (EffectSwitches{0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rig.chain.latency(), kDistortionLatency);
    // A NaN mix counts as above 0.
    frame.filter.mix = std::numeric_limits<float>::quiet_NaN();
    rig.run(1, frame);
    EXPECT_EQ(rig.chain.running[kFilter], 1);
}

// The filter and the EQ change the sound in rack order; a mix of 0 inside
// the slot leaves the input as it is.
TEST(EffectChainSlots, FilterAndEqSlotsShapeTheSignal) {
    EffectChain chain(48000.0f);
    EffectFrameValues frame = filter_frame(0.0f);
    const StereoSample dry{0.3f, -0.7f};
    const StereoSample kept = chain.process_slot(EffectKind::Filter, frame, dry);
    EXPECT_EQ(kept.left, dry.left);
    EXPECT_EQ(kept.right, dry.right);

    frame.filter.mix = 1.0f;
    frame.eq.low_cut_hz = 20.0f;
    frame.eq.high_cut_hz = 20000.0f;
    frame.eq.low_freq_hz = 120.0f;
    frame.eq.low_gain_db = 0.0f;
    frame.eq.mid_freq_hz = 1000.0f;
    frame.eq.mid_q = 1.0f;
    frame.eq.high_freq_hz = 6000.0f;
    frame.eq.high_gain_db = 0.0f;
    frame.eq.mid_gain_db = 0.0f;
    frame.eq.mix = 1.0f;
    // With every EQ band flat the EQ slot is the dry signal; the filter
    // slot is not.
    const StereoSample flat = chain.process_slot(EffectKind::Eq, frame, dry);
    EXPECT_EQ(flat.left, dry.left);
    EXPECT_EQ(flat.right, dry.right);
    EXPECT_NE(chain.process_slot(EffectKind::Filter, frame, dry).left, dry.left);
}

// The reverb slot in the rack: a short burst of noise goes in, and the
// room keeps sounding long after the input has stopped, differently for
// each algorithm.
TEST(EffectChainSlots, ReverbSlotRingsOnAfterItsInputStops) {
    constexpr EffectSwitches kReverbOnly{0, 0, 0, 0, 0, 1, 0, 0};
    std::array<float, 3> tail_energy{};
    for (std::uint8_t algorithm = 0; algorithm < 3; ++algorithm) {
        Rig rig(kReverbOnly);
        EffectFrameValues frame;
        frame.reverb.size = 0.6f;
        frame.reverb.damp = 0.5f;
        frame.reverb.width = 0.8f;
        frame.reverb.mix = 1.0f;
        frame.reverb.algorithm = algorithm;
        // 50 ms of noise, not opposite on the two sides: Room and Plate
        // hear the mono sum.
        for (int n = 0; n < 2205; ++n) {
            const float x = rig.noise.next();
            rig.chain.process(x, 0.5f * x, frame);
        }
        for (int n = 0; n < 22050; ++n) {
            const StereoSample out = rig.chain.process(0.0f, 0.0f, frame);
            ASSERT_TRUE(std::isfinite(out.left) && std::isfinite(out.right)) << n;
            if (n >= 11025) {
                tail_energy[algorithm] += out.left * out.left + out.right * out.right;
            }
        }
        EXPECT_EQ(rig.chain.running[static_cast<int>(EffectKind::Reverb)], 1);
        EXPECT_GT(tail_energy[algorithm], 1e-6f) << int(algorithm);
    }
    EXPECT_NE(tail_energy[0], tail_energy[1]);
    EXPECT_NE(tail_energy[1], tail_energy[2]);
}

// The distortion slot shapes the sound, and its clean path delays the rack
// by its latency: once faded in, an impulse at mix 0 comes out 31 samples
// on and not before.
TEST(EffectChainSlots, DistortionSlotIsHeardAndDelaysByItsLatency) {
    EffectChain chain(48000.0f);
    chain.apply_switches({0, 1, 0, 0, 0, 0, 0, 0}, kRackOrder);
    EffectFrameValues frame;
    frame.distortion.drive = 10.0f;
    frame.distortion.mix = 1.0f;
    frame.distortion.tone = 1.0f;
    Noise noise;
    double difference = 0.0;
    for (int n = 0; n < 4800; ++n) {
        const float x = noise.next();
        difference += std::abs(chain.process(x, x, frame).left - x);
    }
    EXPECT_GT(difference / 4800.0, 0.05);

    // A second of silence lets the low cut's tail die away.
    frame.distortion.mix = 0.0f;
    for (int n = 0; n < 48000; ++n) {
        chain.process(0.0f, 0.0f, frame);
    }
    ASSERT_EQ(chain.wet_ramp[kDistortion], 1.0f);
    for (std::uint32_t n = 0; n < kDistortionLatency; ++n) {
        const StereoSample out = chain.process(n == 0 ? 1.0f : 0.0f, 0.0f, frame);
        ASSERT_EQ(out.left, 0.0f) << n;
    }
    EXPECT_GT(chain.process(0.0f, 0.0f, frame).left, 0.5f);
}

// The rotary slot is heard, turns its rotors for the editor's display, and
// a reset of the rack clears its sound but leaves the rotors turning.
TEST(EffectChainSlots, RotarySlotTurnsAndKeepsItsRotorsThroughAReset) {
    EffectChain chain(48000.0f);
    chain.apply_switches({0, 0, 0, 0, 0, 0, 0, 1}, kRackOrder);
    EffectFrameValues frame;
    frame.rotary.distance_m = 0.6f;
    frame.rotary.spread_deg = 120.0f;
    frame.rotary.mix = 1.0f;
    frame.rotary.speed = 2;
    Noise noise;
    double difference = 0.0;
    for (int n = 0; n < 48000; ++n) {
        const float x = noise.next();
        const StereoSample out = chain.process(x, x, frame);
        difference += std::abs(out.left - out.right);
    }
    EXPECT_GT(difference / 48000.0, 0.01) << "the microphones hear the horn differently";
    EXPECT_EQ(chain.horn_phase(), chain.rotary.horn().phase());
    EXPECT_EQ(chain.drum_phase(), chain.rotary.drum().phase());
    EXPECT_GT(chain.rotary.horn().speed_rps(), 5.0);

    const double horn = chain.horn_phase();
    const double drum = chain.drum_phase();
    chain.reset();
    EXPECT_EQ(chain.running[kRotary], 0);
    EXPECT_EQ(chain.horn_phase(), horn);
    EXPECT_EQ(chain.drum_phase(), drum);
    EXPECT_GT(chain.rotary.horn().speed_rps(), 5.0);
    // Silence in, silence out: the lines were cleared.
    for (int n = 0; n < 2000; ++n) {
        const StereoSample out = chain.process(0.0f, 0.0f, frame);
        ASSERT_EQ(out.left, 0.0f);
        ASSERT_EQ(out.right, 0.0f);
    }
    EXPECT_NE(chain.horn_phase(), horn) << "and the rotors turn on";
}

// Runs of samples through the rack give what single samples give, bit for
// bit: across run lengths that split fades, starts and stops, with switches,
// mixes (0, NaN, back up) and settings (types, speeds, voices) changing
// between runs.
TEST(EffectChainRuns, RunsMatchSampleBySample) {
    EffectChain by_sample(44100.0f);
    EffectChain by_run(44100.0f);
    const EffectSwitches all_on{1, 1, 1, 1, 1, 1, 1, 1};
    EffectFrameValues frame = testing::full_rack_frame();
    struct Step {
        int samples;
        EffectSwitches switches;
        void (*change)(EffectFrameValues&);
    };
    const auto keep = [](EffectFrameValues&) {};
    const Step steps[] = {
        {1, all_on, keep},
        {300, all_on, keep},
        {2000, all_on, keep},
        {700, {1, 0, 0, 1, 1, 1, 1, 1}, keep},
        {50, {1, 0, 0, 1, 1, 1, 1, 1}, [](EffectFrameValues& f) { f.reverb.mix = 0.0f; }},
        {900, all_on,
         [](EffectFrameValues& f) {
             f.reverb.mix = 1.0f;
             f.flanger.mix = std::numeric_limits<float>::quiet_NaN();
             f.delay.type = DelayType::PingPong;
             f.rotary.speed = 0;
             f.chorus.voices = 2;
         }},
        {130,
         {0, 1, 1, 1, 0, 1, 1, 0},
         [](EffectFrameValues& f) {
             f.flanger.mix = 0.5f;
             f.eq.low_gain_db = -9.0f;
             f.reverb.algorithm = 2;
             f.distortion.shape = 2;
         }},
        {1500, {0, 1, 1, 1, 0, 1, 1, 0}, keep},
        {600, all_on, [](EffectFrameValues& f) { f.distortion.mix = 0.0f; }},
    };
    const int lengths[] = {1, 7, 64, 33, 3, 128, 250};
    Noise noise;
    std::vector<float> left;
    std::vector<float> right;
    std::vector<float> in;
    int run_index = 0;
    for (const Step& step : steps) {
        by_sample.apply_switches(step.switches, kRackOrder);
        by_run.apply_switches(step.switches, kRackOrder);
        step.change(frame);
        int done = 0;
        while (done < step.samples) {
            const int n = std::min(lengths[run_index++ % 7], step.samples - done);
            in.resize(static_cast<std::size_t>(n));
            for (float& x : in) {
                x = noise.next();
            }
            left = in;
            right = in;
            for (float& x : right) {
                x = -x;
            }
            by_run.process_run(left, right, frame);
            for (int i = 0; i < n; ++i) {
                const StereoSample y = by_sample.process(in[i], -in[i], frame);
                ASSERT_EQ(std::bit_cast<std::uint32_t>(y.left),
                          std::bit_cast<std::uint32_t>(left[i]))
                    << done + i;
                ASSERT_EQ(std::bit_cast<std::uint32_t>(y.right),
                          std::bit_cast<std::uint32_t>(right[i]))
                    << done + i;
            }
            done += n;
            ASSERT_EQ(by_sample.running, by_run.running) << done;
            ASSERT_EQ(by_sample.reset_pending, by_run.reset_pending) << done;
            ASSERT_EQ(by_sample.wet_ramp, by_run.wet_ramp) << done;
            ASSERT_EQ(by_sample.input_ramp, by_run.input_ramp) << done;
        }
    }
    EXPECT_EQ(by_sample.horn_phase(), by_run.horn_phase());
}

} // namespace
} // namespace kelvar_dsp::effects
