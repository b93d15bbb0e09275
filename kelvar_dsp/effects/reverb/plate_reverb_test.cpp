/*
 * Tests the plate reverb: its lengths at 44100 and 48000 Hz, how size and damp set the decay
 * values, the delay before an impulse first reaches the outputs, and a sample-for-sample match
 * against PlainPlate. PlainPlate re-implements the network one line at a time with its own LFO. It
 * takes its decay, blend, damping, all-pass coefficient and gain from the configured PlateReverb,
 * so the match checks the signal path rather than configure().
 */
#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/effects/reverb/plate_reverb.hpp"
#include "kelvar_dsp/testing/effects/reverb/plain_network_match.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace kelvar_dsp::effects {
namespace {

using dsp::flush_to_zero;

// The order is modulated all-pass, delay 1, all-pass, delay 2, the same order as the
// reference-length tables.
std::array<std::uint64_t, 4> tank_lengths(const PlateTank& tank) {
    return {tank.modulated_all_pass_length(), tank.delay_1_length(), tank.all_pass_length(),
            tank.delay_2_length()};
}

std::array<std::uint64_t, kPlateTapsPerSide> tap_delays(const PlateTapSet& taps) {
    std::array<std::uint64_t, kPlateTapsPerSide> delays{};
    for (int i = 0; i < kPlateTapsPerSide; ++i) {
        delays[i] = taps[i].delay;
    }
    return delays;
}

// Each length is the reference length times fs / 29761, rounded to nearest. Example: 107 · 44100 /
// 29761 ≈ 158.55, which gives 159.
TEST(PlateReverb, LengthsScaleFrom29761Hz) {
    struct Case {
        float fs;
        std::array<std::uint64_t, 4> input_all_passes;
        std::array<std::uint64_t, 4> left_tank;
        std::array<std::uint64_t, 4> right_tank;
        std::array<std::uint64_t, kPlateTapsPerSide> left_taps;
        std::array<std::uint64_t, kPlateTapsPerSide> right_taps;
    };
    const Case cases[] = {
        {44100.0f,
         {210, 159, 562, 410},
         {996, 6598, 2667, 5512},
         {1345, 6249, 3936, 4687},
         {394, 4407, 2835, 2958, 2949, 277, 1580},
         {523, 5375, 1820, 3961, 3128, 496, 179}},
        {48000.0f,
         {229, 173, 611, 447},
         {1084, 7182, 2903, 6000},
         {1464, 6801, 4284, 5101},
         {429, 4797, 3085, 3219, 3210, 302, 1719},
         {569, 5850, 1981, 4311, 3405, 540, 195}},
    };
    for (const Case& c : cases) {
        const PlateReverb plate(c.fs);
        for (int i = 0; i < PlateReverb::kInputAllPassCount; ++i) {
            EXPECT_EQ(plate.input_all_pass_length(i), c.input_all_passes[i]) << c.fs << " " << i;
        }
        EXPECT_EQ(tank_lengths(plate.left_tank()), c.left_tank) << c.fs;
        EXPECT_EQ(tank_lengths(plate.right_tank()), c.right_tank) << c.fs;
        EXPECT_EQ(tap_delays(plate.left_taps()), c.left_taps) << c.fs;
        EXPECT_EQ(tap_delays(plate.right_taps()), c.right_taps) << c.fs;
    }
}

TEST(PlateReverb, SizeSetsTankDecayAllPassAndGain) {
    struct Case {
        float size;
        float decay;
        float all_pass;
        float gain;
    };
    // Size 0 yields a decay time of 0.8 s and size 1 yields 8 s. Only size 1 pushes h + 0.15 past
    // the 0.5 ceiling.
    const Case cases[] = {
        {0.0f, 0.17584000f, 0.32584000f, 0.95207875f},
        {1.0f, 0.84044978f, 0.5f, 0.52328058f},
    };
    for (const Case& c : cases) {
        PlateReverb plate(44100.0f);
        plate.configure(c.size, 0.5f);
        EXPECT_NEAR(plate.tank_values().decay, c.decay, 1e-6f) << c.size;
        EXPECT_NEAR(plate.tank_values().blend, std::pow(c.decay, 8.0f), 1e-6f) << c.size;
        EXPECT_NEAR(plate.left_tank().all_pass_coefficient(), c.all_pass, 1e-6f) << c.size;
        EXPECT_EQ(plate.right_tank().all_pass_coefficient(),
                  plate.left_tank().all_pass_coefficient());
        EXPECT_NEAR(plate.gain(), c.gain, 1e-6f) << c.size;
    }
}

TEST(PlateReverb, DampRunsTheTankPoleFrom20kHzTo1kHz) {
    PlateReverb plate(44100.0f);
    plate.configure(0.5f, 0.0f);
    // The damping value is the one-pole coefficient exp(-2π fc / fs) at the two ends of the damp
    // range.
    EXPECT_NEAR(plate.tank_values().damping, std::exp(-2.0 * std::numbers::pi * 20000.0 / 44100.0),
                1e-6);
    plate.configure(0.5f, 1.0f);
    EXPECT_NEAR(plate.tank_values().damping, std::exp(-2.0 * std::numbers::pi * 1000.0 / 44100.0),
                1e-6);
}

TEST(PlateReverb, AnImpulseComesOutFirstAtTheNearestTaps) {
    // The impulse passes the input all-passes at once and enters both tank
    // halves; the first taps behind their delay 1 lines speak first: left
    // from the right half's (394 samples), right from the left half's (523),
    // each read one sample before the write.
    PlateReverb plate(44100.0f);
    plate.configure(0.5f, 0.5f);
    int first_left = -1;
    int first_right = -1;
    // 2000 samples is longer than both expected arrival times, so an impulse that never arrived
    // would show as -1.
    for (int n = 0; n < 2000; ++n) {
        const float x = n == 0 ? 1.0f : 0.0f;
        const StereoSample out = plate.process(x, x);
        if (first_left < 0 && out.left != 0.0f) {
            first_left = n;
        }
        if (first_right < 0 && out.right != 0.0f) {
            first_right = n;
        }
    }
    EXPECT_EQ(first_left, 395);
    EXPECT_EQ(first_right, 524);
}

// The Plate written out plainly: all-passes, taps and both tank halves step
// by step, one LFO with its own counter, and the decay values the network
// under test was configured with.
class PlainPlate {
public:
    // The LFO excursion uses the same scaling as PlateReverb's excursion_.
    explicit PlainPlate(float fs) : excursion_(static_cast<float>(16.0 * fs / 29761.0)) {
        const auto n = [fs](double length) {
            return static_cast<std::uint64_t>(std::round(length * fs / 29761.0));
        };
        // e and the +4 on every line reproduce PlateReverb's extra room on the modulated line and
        // PlateTank's four samples of capacity beyond each length, so the fractional and clamped
        // reads land on the same samples.
        const auto e = static_cast<std::uint64_t>(std::ceil(16.0 * fs / 29761.0)) + 2;
        const float coefficients[] = {0.75f, 0.75f, 0.625f, 0.625f};
        const double input_lengths[] = {142, 107, 379, 277};
        for (int i = 0; i < 4; ++i) {
            inputs_.push_back(
                {DelayLine(n(input_lengths[i]) + 4), n(input_lengths[i]), coefficients[i]});
        }
        const double half_lengths[2][4] = {{672, 4453, 1800, 3720}, {908, 4217, 2656, 3163}};
        for (const auto& lengths : half_lengths) {
            halves_.push_back(Half{
                DelayLine(n(lengths[0]) + e + 4),
                {DelayLine(n(lengths[1]) + 4), DelayLine(n(lengths[2]) + 4),
                 DelayLine(n(lengths[3]) + 4)},
                {n(lengths[0]), n(lengths[1]), n(lengths[2]), n(lengths[3])},
            });
        }
        // Rotating by w each sample makes a 1 Hz sine and cosine pair.
        const double w = 2.0 * std::numbers::pi / fs;
        rotation_sine_ = static_cast<float>(std::sin(w));
        rotation_cosine_ = static_cast<float>(std::cos(w));
        const int taps[2][7][3] = {
            {{3, 266, 1},
             {3, 2974, 1},
             {4, 1913, -1},
             {5, 1996, 1},
             {0, 1990, -1},
             {1, 187, -1},
             {2, 1066, -1}},
            {{0, 353, 1},
             {0, 3627, 1},
             {1, 1228, -1},
             {2, 2673, 1},
             {3, 2111, -1},
             {4, 335, -1},
             {5, 121, -1}},
        };
        // The tap delays are scaled with the same rounding as the line lengths; line and sign are
        // kept.
        for (int side = 0; side < 2; ++side) {
            for (const auto& tap : taps[side]) {
                taps_[side].push_back({tap[0], n(tap[1]), static_cast<float>(tap[2])});
            }
        }
    }

    // The step follows PlateReverb::process: input all-passes, taps read before the tanks move,
    // LFO step, left half, then right half.
    StereoSample step(float left, float right, const PlateReverb& configured) {
        float d = (left + right) / 2.0f;
        for (Input& input : inputs_) {
            // In each all-pass, the output r - g·v comes from the delayed read r and the value v
            // written back.
            const float r = input.line.read_at(input.n);
            const float v = d + input.g * r;
            input.line.write(flush_to_zero(v));
            d = r - input.g * v;
        }
        float sums[2] = {0.0f, 0.0f};
        for (int side = 0; side < 2; ++side) {
            for (const Tap& tap : taps_[side]) {
                // line / 3 picks the half and line % 3 picks delay 1, the all-pass or delay 2
                // within it.
                const DelayLine& line = halves_[tap.line / 3].plain[tap.line % 3];
                // This is the clamp-plus-one read that tap_back() performs.
                const std::uint64_t delay = std::min<std::uint64_t>(tap.delay, line.length() - 1);
                sums[side] += tap.sign * line.read_at(delay + 1);
            }
        }
        const StereoSample out{0.6f * sums[0] * configured.gain(),
                               0.6f * sums[1] * configured.gain()};

        // The pair (sine, cosine) is rotated by the per-sample angle.
        float s = sine_ * rotation_cosine_ + cosine_ * rotation_sine_;
        float c = cosine_ * rotation_cosine_ - sine_ * rotation_sine_;
        // Every 4096 steps the pair is scaled back to unit length, so rounding cannot slowly
        // change the LFO's amplitude.
        if (++counter_ == 4096) {
            counter_ = 0;
            const float norm = std::sqrt(s * s + c * c);
            s /= norm;
            c /= norm;
        }
        sine_ = s;
        cosine_ = c;
        const PlateTankValues& values = configured.tank_values();
        // The cross-feed gain is the decay h, as set in PlateReverb::configure().
        const float cross = values.decay;
        const float g2 = configured.left_tank().all_pass_coefficient();
        // Before the left half moves, its output is saved so the right half hears the same
        // previous sample as in PlateReverb.
        const float left_before = halves_[0].output;
        run_half(halves_[0], d + cross * halves_[1].output, s * excursion_, values, g2);
        run_half(halves_[1], d + cross * left_before, c * excursion_, values, g2);
        return out;
    }

private:
    struct Input {
        DelayLine line;
        std::uint64_t n;
        float g;
    };
    struct Half {
        DelayLine modulated;
        std::array<DelayLine, 3> plain;
        std::array<std::uint64_t, 4> n;
        float state = 0.0f;
        float output = 0.0f;
    };
    struct Tap {
        int line;
        std::uint64_t delay;
        float sign;
    };

    // The steps mirror PlateTank::process: each line is read before it is written, so every read
    // lands its length back.
    static void run_half(Half& half, float x, float modulation, const PlateTankValues& values,
                         float g2) {
        const float g1 = -0.7f;
        const float r1 = half.modulated.read(static_cast<float>(half.n[0] - 1) + modulation);
        const float q1 = x + g1 * r1;
        half.modulated.write(flush_to_zero(q1));
        const float y1 = r1 - g1 * q1;
        const float r2 = half.plain[0].read_at(half.n[1]);
        half.plain[0].write(flush_to_zero(y1));
        half.state = flush_to_zero((1.0f - values.damping) * r2 + values.damping * half.state);
        const float u = values.decay * (values.blend * r2 + (1.0f - values.blend) * half.state);
        const float r3 = half.plain[1].read_at(half.n[2]);
        const float q3 = u + g2 * r3;
        half.plain[1].write(flush_to_zero(q3));
        const float y3 = r3 - g2 * q3;
        half.output = half.plain[2].read_at(half.n[3]);
        half.plain[2].write(flush_to_zero(y3));
    }

    float excursion_;
    std::vector<Input> inputs_;
    std::vector<Half> halves_;
    std::array<std::vector<Tap>, 2> taps_;
    // The LFO starts at phase zero: sine 0, cosine 1.
    float sine_ = 0.0f;
    float cosine_ = 1.0f;
    float rotation_sine_;
    float rotation_cosine_;
    int counter_ = 0;
};

TEST(PlateReverb, RunsExactlyAsTheTankWrittenOutStepByStep) {
    // Both rates are tested because their rounded lengths, taps and excursion room differ.
    for (const float fs : {44100.0f, 48000.0f}) {
        PlateReverb plate(fs);
        plate.configure(0.9f, 0.2f);
        PlainPlate plain(fs);
        SCOPED_TRACE(fs);
        expect_same_samples(plate, plain, 3000, 16000, 0x2468aceu);
    }
}

} // namespace
} // namespace kelvar_dsp::effects
