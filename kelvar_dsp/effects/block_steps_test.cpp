// Every effect's block step gives the bits of its one-sample step: one
// table of effects, each with stretches of settings that walk through its
// paths, an input that breaks what can be broken, and the block lengths it
// is cut into.

#include "kelvar_dsp/dsp/xorshift32.hpp"
#include "kelvar_dsp/effects/chorus/chorus.hpp"
#include "kelvar_dsp/effects/delay/delay_effect.hpp"
#include "kelvar_dsp/effects/distortion/distortion.hpp"
#include "kelvar_dsp/effects/eq/equalizer.hpp"
#include "kelvar_dsp/effects/filter/filter_slot.hpp"
#include "kelvar_dsp/effects/flanger/flanger.hpp"
#include "kelvar_dsp/effects/reverb/reverb.hpp"
#include "kelvar_dsp/effects/rotary/rotary_speaker.hpp"
#include "kelvar_dsp/testing/block_steps.hpp"
#include "kelvar_dsp/testing/effects/chorus_stretches.hpp"
#include "kelvar_dsp/testing/effects/flanger_stretches.hpp"
#include "kelvar_dsp/testing/effects/reverb/plain_network_match.hpp"
#include "kelvar_dsp/testing/effects/reverb/reverb_segments.hpp"
#include "kelvar_dsp/testing/effects/rotary_chord.hpp"
#include "kelvar_dsp/testing/effects/wandering_eq.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kelvar_dsp::effects {
namespace {

using dsp::testing::expect_blocks_match_samples;
using dsp::testing::kWholeStretches;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

template <typename Settings>
struct Stretch {
    int samples;
    Settings settings;
};

// An input worked out ahead: pair n for sample n.
struct Recorded {
    std::vector<StereoSample> pairs;

    template <typename AnyStretch>
    StereoSample operator()(int n, const AnyStretch&) const {
        return pairs[static_cast<std::size_t>(n)];
    }
};

// Blocks cut from `total` samples by `lengths` in turn, each a stretch of
// its own with the settings `settings_of(block)`, for effects whose
// settings move between blocks.
template <typename Settings, typename SettingsOf>
std::vector<Stretch<Settings>> blocks_as_stretches(int total, std::span<const int> lengths,
                                                   SettingsOf settings_of) {
    std::vector<Stretch<Settings>> stretches;
    for (int at = 0, b = 0; at < total; ++b) {
        const int length = std::min(lengths[b % lengths.size()], total - at);
        stretches.push_back({length, settings_of(b)});
        at += length;
    }
    return stretches;
}

// Chorus: the block step on each kernel against the plain one-sample step.
void chorus_case(AngleKernel kernel) {
    Chorus by_sample(48000.0f, AngleKernel::Plain);
    Chorus by_block(48000.0f, kernel);
    expect_blocks_match_samples(by_sample, by_block, testing::chorus_stretches(),
                                [](int n, const auto&) { return testing::chorus_tones(n); });
}

// Flanger: the same.
void flanger_case(AngleKernel kernel) {
    Flanger by_sample(48000.0f, AngleKernel::Plain);
    Flanger by_block(48000.0f, kernel);
    expect_blocks_match_samples(by_sample, by_block, testing::flanger_stretches(),
                                [](int n, const testing::FlangerStretch& stretch) {
                                    return testing::flanger_stretch_input(n, stretch.input_gain);
                                });
}

DelaySettings bbd(float time_s, float feedback, float mix = 1.0f) {
    return {.time_s = time_s,
            .feedback = feedback,
            .mix = mix,
            .low_cut_hz = 80.0f,
            .high_cut_hz = 8000.0f,
            .type = DelayType::Bbd};
}

DelaySettings of_type(DelayType type, float time_s) {
    DelaySettings settings = bbd(time_s, 0.7f, 0.6f);
    settings.type = type;
    return settings;
}

// Bursts of noise on each side, a NaN on the left in the middle of each
// stretch.
Recorded delay_input(const std::vector<Stretch<DelaySettings>>& stretches) {
    Recorded input;
    std::uint32_t state = 0x2545f491u;
    int n = 0;
    for (const Stretch<DelaySettings>& stretch : stretches) {
        for (int k = 0; k < stretch.samples; ++k) {
            state = state * 1664525u + 1013904223u;
            const float noise = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
            input.pairs.push_back(
                {(n + k) % 3000 < 400 ? noise : 0.0f, (n + k) % 5000 < 300 ? -0.7f * noise : 0.0f});
        }
        input.pairs[static_cast<std::size_t>(n + stretch.samples / 2)].left = kNan;
        n += stretch.samples;
    }
    return input;
}

void delay_case(float rate_hz, float max_time_s,
                const std::vector<Stretch<DelaySettings>>& stretches) {
    DelayEffect by_sample(rate_hz, max_time_s);
    DelayEffect by_block(rate_hz, max_time_s);
    const int lengths[] = {1, 7, 64, 33, 200, 3, 129, 1000};
    expect_blocks_match_samples(by_sample, by_block, stretches, delay_input(stretches), lengths);
}

// Every type, switches among them with their fades, a glide, a time past
// the longest, hostile settings, loops driven hard, and Tape's wow and
// flutter at the shortest times.
void delay_on_long_lines() {
    delay_case(48000.0f, 2.5f,
               {{6000, of_type(DelayType::Digital, 0.05f)},
                {30000, bbd(0.35f, 0.4f)},
                {4000, of_type(DelayType::Tape, 0.02f)},
                {3000, bbd(0.02f, 0.95f, 0.5f)},
                {5000, of_type(DelayType::PingPong, 0.03f)},
                {20000, bbd(0.001f, 0.9f)},
                {8000, bbd(kNan, kNan, kNan)},
                {9000, bbd(1.7f, 0.8f, 0.3f)},
                {4000, of_type(DelayType::Digital, 0.01f)},
                {15000, of_type(DelayType::Tape, 0.02f)},
                {4000, of_type(DelayType::Tape, 0.001f)},
                {3000, of_type(DelayType::Tape, 0.004f)},
                {8000, bbd(0.25f, 0.95f)},
                {4000, of_type(static_cast<DelayType>(9), 0.01f)}});
}

// A short line that wraps many times, read at its longest and at the
// shortest time of the lowest rate (a read eight samples back).
void delay_on_a_short_line() {
    delay_case(8000.0f, 0.05f,
               {{20000, bbd(5.0f, 0.9f)},
                {2000, bbd(0.0f, 0.6f)},
                {3000, bbd(0.0013f, 0.95f)},
                {2000, of_type(DelayType::Tape, 0.05f)},
                {6000, bbd(0.05f, 0.5f)}});
}

// A reverb stretch, with the pre-delay set before it where one is given.
struct ReverbStretch {
    int samples;
    ReverbSettings settings;
    std::optional<float> predelay_s;
};

struct SetPredelay {
    template <typename Effect>
    void operator()(Effect& by_sample, Effect& by_block, const ReverbStretch& stretch) const {
        if (stretch.predelay_s) {
            by_sample.set_predelay(*stretch.predelay_s);
            by_block.set_predelay(*stretch.predelay_s);
        }
    }
};

// The reverb's wet steps in the shape of its slot steps, as the echo
// picture runs them.
struct WetReverb {
    Reverb reverb;

    void set_predelay(float time_s) { reverb.set_predelay(time_s); }
    StereoSample process(StereoSample input, const ReverbSettings& settings) {
        return reverb.process_wet(input, settings);
    }
    void process_block(std::span<float> left, std::span<float> right,
                       const ReverbSettings& settings) {
        reverb.process_wet_block(left, right, settings);
    }
};

std::vector<ReverbStretch> reverb_segments() {
    std::vector<ReverbStretch> stretches;
    for (const testing::ReverbSegment& segment : testing::kReverbSegments) {
        stretches.push_back({testing::kReverbSegmentSamples, segment.settings, segment.predelay_s});
    }
    return stretches;
}

Recorded reverb_segment_input(const std::vector<std::vector<float>>& inputs) {
    Recorded input;
    for (std::size_t s = 0; s + 1 < inputs.size(); s += 2) {
        for (std::size_t n = 0; n < inputs[s].size(); ++n) {
            input.pairs.push_back({inputs[s][n], inputs[s + 1][n]});
        }
    }
    return input;
}

// The segments that take the slot through every path, at the common rate
// and at the lowest (where an all-pass is shorter than a run), with NaN and
// infinity on the input.
void reverb_case(float rate_hz) {
    const int lengths[] = {1, 7, 33, 64, 5, 100, 31, 2, 255, 13, 32, 97};
    auto inputs = testing::reverb_segment_inputs();
    inputs[2][17] = kNan;
    inputs[3][400] = kInfinity;
    Reverb by_sample(rate_hz);
    Reverb by_block(rate_hz);
    expect_blocks_match_samples(by_sample, by_block, reverb_segments(),
                                reverb_segment_input(inputs), lengths, SetPredelay{});
}

// The wet steps on the segments after the echo picture's click at 24 kHz.
void reverb_wet_steps() {
    const int lengths[] = {64, 3, 17, 64, 250, 1};
    auto inputs = testing::reverb_segment_inputs();
    inputs[0].assign(inputs[0].size(), 0.0f);
    inputs[1].assign(inputs[1].size(), 0.0f);
    inputs[0][0] = 1.0f;
    inputs[1][0] = 1.0f;
    WetReverb by_sample{Reverb(24000.0f)};
    WetReverb by_block{Reverb(24000.0f)};
    expect_blocks_match_samples(by_sample, by_block, reverb_segments(),
                                reverb_segment_input(inputs), lengths, SetPredelay{});
}

// With size and damp holding still, runs go on past the looks at them: a
// long stretch of each algorithm in turn, both fresh and with the others'
// tails still ringing, in blocks of their own, the pre-delay moving before
// every fiftieth.
void reverb_while_size_and_damp_hold_still() {
    const int lengths[] = {64, 200, 61, 1, 128, 37};
    std::vector<ReverbStretch> stretches;
    Recorded input;
    dsp::Xorshift32 noise{0x51ed270bu};
    int block = 0;
    for (const std::uint8_t algorithm : {1, 0, 2, 1}) {
        const ReverbSettings settings{
            .size = 0.5f, .damp = 0.4f, .width = 1.0f, .mix = 1.0f, .algorithm = algorithm};
        for (int start = 0; start < 12000; ++block) {
            const int length = lengths[block % std::size(lengths)];
            std::optional<float> predelay_s;
            if (block % 50 == 7) {
                predelay_s = 0.001f * static_cast<float>(block % 13);
            }
            stretches.push_back({length, settings, predelay_s});
            for (int n = 0; n < length; ++n) {
                const float left = 0.5f * noise_sample(noise);
                const float right = 0.5f * noise_sample(noise);
                input.pairs.push_back({left, right});
            }
            start += length;
        }
    }
    Reverb by_sample(48000.0f);
    Reverb by_block(48000.0f);
    expect_blocks_match_samples(by_sample, by_block, stretches, input, kWholeStretches,
                                SetPredelay{});
}

// Noise whose level jumps between loud, quiet and silent, so that the
// automatic gain rises, falls and holds, one channel at a time too.
Recorded distortion_bursts(int samples) {
    Recorded input;
    std::uint32_t state = 0x9e3779b9u;
    for (int n = 0; n < samples; ++n) {
        state = state * 1664525u + 1013904223u;
        const float noise = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
        const int phase = (n / 700) % 5;
        const float level = phase == 0 ? 0.0f : phase == 1 ? 1.5f : phase == 2 ? 0.02f : 0.4f;
        input.pairs.push_back({level * noise, phase == 4 ? 0.0f : -0.6f * level * noise});
    }
    return input;
}

// Distortion, on every kernel: blocks of odd lengths, the settings moving on
// every third block: through every shape and back (each switch fades across
// block boundaries), a bias, the presence and tone moving, a NaN drive.
void distortion_case(distortion::DistortionKernel kernel) {
    using distortion::DistortionSettings;
    const DistortionSettings base{.drive = 8.0f,
                                  .tone = 0.6f,
                                  .mix = 1.0f,
                                  .low_cut_hz = 60.0f,
                                  .presence_db = 3.0f,
                                  .crossover_hz = 150.0f,
                                  .keep = 0.5f};
    std::vector<DistortionSettings> settings;
    for (const std::uint8_t shape : {0, 1, 2, 0, 2, 1, 0}) {
        DistortionSettings s = base;
        s.shape = shape;
        settings.push_back(s);
        s.bias = 0.3f;
        s.tone = 0.2f;
        s.presence_db = -7.0f;
        s.mix = 0.7f;
        settings.push_back(s);
    }
    DistortionSettings hostile = base;
    hostile.drive = kNan;
    hostile.crossover_hz = 400.0f;
    settings.push_back(hostile);

    const int lengths[] = {1, 3, 31, 32, 33, 64, 65, 200, 511, 7, 1000};
    const auto stretches = blocks_as_stretches<DistortionSettings>(
        24000, lengths, [&](int block) { return settings[(block / 3) % settings.size()]; });
    distortion::Distortion by_sample(48000.0f);
    distortion::Distortion by_block(48000.0f, kernel);
    expect_blocks_match_samples(by_sample, by_block, stretches, distortion_bursts(24000),
                                kWholeStretches);
}

struct RotaryStretch {
    int samples;
    rotary::RotarySettings settings;
    bool clear_first = false;
};

// The editor shows where the rotors stand after each block.
void expect_same_rotors(const rotary::RotarySpeaker& a, const rotary::RotarySpeaker& b) {
    ASSERT_EQ(a.horn().phase(), b.horn().phase());
    ASSERT_EQ(a.drum().phase(), b.drum().phase());
    ASSERT_EQ(a.horn().speed_rps(), b.horn().speed_rps());
    ASSERT_EQ(a.drum().speed_rps(), b.drum().speed_rps());
}

// Rotary, on every kernel: blocks of odd lengths, shorter and longer than
// the stretch worked out ahead, with the settings changing between them:
// speed changes, the brake, microphones moved, balance, mix and hostile
// values, and a clear on the way. The input has stretches of silence long
// enough for the filters to come to rest, and samples so loud that they
// break the filters' states.
void rotary_case(rotary::GeometryKernel kernel) {
    const std::vector<RotaryStretch> stretches = {
        {1, {.speed = 2}},
        {7, {.speed = 2}},
        {33, {.speed = 2}},
        {4801, {.speed = 2}},
        {65, {.distance_m = 1.7f, .spread_deg = 30.0f, .balance = 0.4f, .mix = 0.7f, .speed = 1}},
        {3000, {.distance_m = 0.4f, .spread_deg = 180.0f, .balance = -1.0f, .speed = 0}},
        {97, {.distance_m = 2.0f, .spread_deg = 0.0f, .speed = 2, .brake = true}},
        {31,
         {.distance_m = kNan, .spread_deg = kInfinity, .balance = kNan, .mix = kNan, .speed = 9}},
        {2, {.speed = 2}},
        {64, {.mix = 0.0f, .speed = 2}, true},
        {6007, {.speed = 1}},
    };
    const auto input = [](int n, const RotaryStretch&) {
        const bool silent = n >= 4950 && n < 7900;
        return silent            ? StereoSample{0.0f, 0.0f}
               : n % 1000 == 500 ? StereoSample{kNan, 1.0f}
               : n % 1000 == 700 ? StereoSample{3e38f, -1e38f}
                                 : testing::rotary_chord(n);
    };
    const auto between = [](rotary::RotarySpeaker& by_sample, rotary::RotarySpeaker& by_block,
                            const RotaryStretch& stretch) {
        expect_same_rotors(by_sample, by_block);
        if (stretch.clear_first) {
            by_sample.clear();
            by_block.clear();
        }
    };
    rotary::RotarySpeaker by_sample(48000.0f);
    rotary::RotarySpeaker by_block(48000.0f, kernel);
    expect_blocks_match_samples(by_sample, by_block, stretches, input, kWholeStretches, between);
    expect_same_rotors(by_sample, by_block);
}

// EQ, on every kernel: wandering settings in blocks of odd lengths, some
// shorter than a fade and some longer, through fades, redesigns, decays into
// silence and hostile settings and inputs.
void eq_case(eq::CascadeKernel kernel) {
    const eq::testing::WanderingEq wandering = eq::testing::wandering_eq();
    eq::Equalizer by_sample(48000.0f);
    eq::Equalizer by_block(48000.0f);
    by_sample.set_kernel(kernel);
    by_block.set_kernel(kernel);
    expect_blocks_match_samples(by_sample, by_block, wandering.stretches, Recorded{wandering.input},
                                kWholeStretches);
}

// Filter: blocks of odd lengths, the settings (mode included) changing
// between them, hostile settings and inputs that break the states, and
// silence that decays into the range where the states are cleared.
void filter_case() {
    using filter::FilterMode;
    using filter::FilterSettings;
    dsp::Xorshift32 random{0xb10c};
    const auto uniform = [&random] { return static_cast<float>(random.next() >> 8) * 0x1p-24f; };
    const float hostile[] = {kNan, kInfinity, -kInfinity, 1e30f, -1e30f, 0.0f};
    std::vector<Stretch<FilterSettings>> stretches;
    Recorded input;
    int n = 0;
    for (int block = 0; block < 600; ++block) {
        FilterSettings s;
        s.mode = static_cast<FilterMode>(block % 5);
        s.cutoff_hz = 20.0f + 20000.0f * uniform() * uniform();
        s.resonance = 1.2f * uniform() - 0.1f;
        s.mix = block % 3 == 0 ? 1.0f : 1.4f * uniform() - 0.2f;
        if (block % 17 == 4) {
            s.cutoff_hz = hostile[block % 6];
            s.resonance = hostile[(block + 1) % 6];
            s.mix = hostile[(block + 2) % 6];
        }
        const auto length = static_cast<int>(1 + random.next() % (block % 4 == 0 ? 700u : 67u));
        stretches.push_back({length, s});
        for (int i = 0; i < length; ++i, ++n) {
            const bool quiet = n % 30000 > 20000;
            float left = quiet ? 0.0f : 2.0f * uniform() - 1.0f;
            float right = quiet ? 1e-30f * uniform() : (n % 2 == 0 ? -left : 0.25f);
            if (n % 5003 == 11) {
                left = 3e38f; // the states overflow
            } else if (n % 4001 == 7) {
                right = n % 2 == 0 ? kNan : -kInfinity;
            }
            input.pairs.push_back({left, right});
        }
    }
    filter::FilterSlot by_sample(44100.0f);
    filter::FilterSlot by_block(44100.0f);
    expect_blocks_match_samples(by_sample, by_block, stretches, input, kWholeStretches);
}

struct BlockStepCase {
    std::string name;
    std::function<void()> run;
};

void PrintTo(const BlockStepCase& c, std::ostream* out) {
    *out << c.name;
}

// A case on one of the kernels an effect chooses from, skipped where the
// processor does not run it.
template <typename Kernel>
BlockStepCase on_kernel(std::string name, void (*run)(Kernel), Kernel kernel) {
    return {std::move(name), [run, kernel] {
                if (!cpu_runs(kernel)) {
                    GTEST_SKIP() << "kernel not supported here";
                }
                run(kernel);
            }};
}

const BlockStepCase kCases[] = {
    on_kernel("ChorusOnThePlainKernel", chorus_case, AngleKernel::Plain),
    on_kernel("ChorusOnAvx2", chorus_case, AngleKernel::Avx2),
    on_kernel("FlangerOnThePlainKernel", flanger_case, AngleKernel::Plain),
    on_kernel("FlangerOnAvx2", flanger_case, AngleKernel::Avx2),
    {"DelayOnLongLines", delay_on_long_lines},
    {"DelayOnAShortLine", delay_on_a_short_line},
    {"ReverbAt48kHz", [] { reverb_case(48000.0f); }},
    {"ReverbAt8kHz", [] { reverb_case(8000.0f); }},
    {"ReverbWetSteps", reverb_wet_steps},
    {"ReverbWhileSizeAndDampHoldStill", reverb_while_size_and_damp_hold_still},
    on_kernel("DistortionOnSse2", distortion_case, distortion::DistortionKernel::Sse2),
    on_kernel("DistortionOnAvx2", distortion_case, distortion::DistortionKernel::Avx2),
    on_kernel("DistortionOnAvx512", distortion_case, distortion::DistortionKernel::Avx512),
    on_kernel("RotaryOnSse2", rotary_case, rotary::GeometryKernel::Sse2),
    on_kernel("RotaryOnAvx2", rotary_case, rotary::GeometryKernel::Avx2),
    on_kernel("EqOnSse2", eq_case, eq::CascadeKernel::Sse2),
    on_kernel("EqOnAvx2", eq_case, eq::CascadeKernel::Avx2),
    {"Filter", filter_case},
};

class EveryEffect : public ::testing::TestWithParam<BlockStepCase> {};

TEST_P(EveryEffect, BlockStepGivesTheBitsOfTheOneSampleStep) {
    GetParam().run();
}

INSTANTIATE_TEST_SUITE_P(BlockSteps, EveryEffect, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BlockStepCase>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace kelvar_dsp::effects
