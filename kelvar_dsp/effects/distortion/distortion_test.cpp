#include "kelvar_dsp/effects/distortion/distortion.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace kelvar_dsp::effects::distortion {
namespace {

constexpr float kRate_hz = 48000.0f;
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// One sample of the left channel, with silence on the right.
float left_step(Distortion& distortion, const DistortionSettings& settings, float x) {
    return distortion.process({x, 0.0f}, settings).left;
}

std::vector<float> run(Distortion& distortion, const DistortionSettings& settings,
                       const std::vector<float>& input) {
    std::vector<float> out;
    out.reserve(input.size());
    for (const float x : input) {
        out.push_back(left_step(distortion, settings, x));
    }
    return out;
}

std::vector<float> sine(float frequency_hz, float amplitude, int samples) {
    std::vector<float> out(samples);
    for (int n = 0; n < samples; ++n) {
        out[n] = amplitude * std::sin(2.0f * std::numbers::pi_v<float> * frequency_hz *
                                      static_cast<float>(n) / kRate_hz);
    }
    return out;
}

double rms(const std::vector<float>& signal, std::size_t from) {
    double sum = 0.0;
    for (std::size_t n = from; n < signal.size(); ++n) {
        sum += static_cast<double>(signal[n]) * signal[n];
    }
    return std::sqrt(sum / static_cast<double>(signal.size() - from));
}

TEST(Distortion, RunsEachChannelAsADistortionOfThatChannelAlone) {
    const DistortionSettings settings{.drive = 4.0f, .mix = 1.0f};
    Distortion both(kRate_hz);
    Distortion left(kRate_hz);
    Distortion right(kRate_hz);
    const std::vector<float> input = sine(300.0f, 0.5f, 480);
    for (const float x : input) {
        const StereoSample out = both.process({x, 0.5f * x}, settings);
        ASSERT_EQ(out.left, left_step(left, settings, x));
        ASSERT_EQ(out.right, left_step(right, settings, 0.5f * x));
    }
}

TEST(Distortion, AnImpulseOnTheCleanPathArrivesAfterThirtyOneSamples) {
    // Mix 0: only the low-cut, all-pass-phased dry signal. Its first sample
    // is closed-form: a trapezoidal highpass from rest answers 1 with
    // a1 = 1 / (1 + g (g + k)), and the all-pass takes away 2 sqrt 2 g a1 of it.
    DistortionSettings settings;
    settings.low_cut_hz = 80.0f;
    settings.crossover_hz = 300.0f;
    std::vector<float> impulse(64, 0.0f);
    impulse[0] = 1.0f;
    Distortion distortion(kRate_hz);
    const std::vector<float> out = run(distortion, settings, impulse);
    for (int n = 0; n < kDistortionLatency_samples; ++n) {
        EXPECT_EQ(out[n], 0.0f) << n;
    }
    const auto first_response = [](double cutoff_hz) {
        const double g = std::tan(std::numbers::pi * cutoff_hz / kRate_hz);
        return std::pair{g, 1.0 / (1.0 + g * (g + std::sqrt(2.0)))};
    };
    const auto [g_cut, a1_cut] = first_response(80.0);
    const auto [g_split, a1_split] = first_response(300.0);
    (void)g_cut;
    const double expected = a1_cut * (1.0 - 2.0 * std::sqrt(2.0) * g_split * a1_split);
    EXPECT_NEAR(out[kDistortionLatency_samples], expected, 1e-6);
}

TEST(Distortion, BiasOverSilenceGivesSilence) {
    for (const std::uint8_t shape : {0, 1, 2}) {
        DistortionSettings settings;
        settings.shape = shape;
        settings.bias = 0.5f;
        settings.drive = 6.0f;
        settings.mix = 1.0f;
        Distortion distortion(kRate_hz);
        for (const float y : run(distortion, settings, std::vector<float>(2000, 0.0f))) {
            ASSERT_EQ(y, 0.0f) << static_cast<int>(shape);
        }
    }
}

TEST(Distortion, SettingsTheSoundTakesAsTheSame) {
    // Each pair must sound identical, sample for sample.
    struct Case {
        const char* what;
        DistortionSettings a;
        DistortionSettings b;
    };
    const DistortionSettings base{.drive = 4.0f, .tone = 0.7f, .mix = 1.0f, .presence_db = 0.0f};
    auto with = [&](auto change) {
        DistortionSettings s = base;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"drive below 1 acts as 1", with([](auto& s) { s.drive = 0.3f; }),
         with([](auto& s) { s.drive = 1.0f; })},
        {"presence 0.02 dB bypasses the shelf", with([](auto& s) { s.presence_db = 0.02f; }),
         with([](auto& s) { s.presence_db = 0.0f; })},
        {"presence 0.03 dB becomes 0.05 dB", with([](auto& s) { s.presence_db = 0.03f; }),
         with([](auto& s) { s.presence_db = 0.05f; })},
        {"presence beyond 12 dB acts as 12 dB", with([](auto& s) { s.presence_db = 40.0f; }),
         with([](auto& s) { s.presence_db = 12.0f; })},
        {"a shape past fold acts as fold", with([](auto& s) { s.shape = 9; }),
         with([](auto& s) { s.shape = 2; })},
        {"a NaN drive acts as 1", with([](auto& s) { s.drive = kNan; }),
         with([](auto& s) { s.drive = 1.0f; })},
        {"a NaN low cut acts as 20 Hz", with([](auto& s) { s.low_cut_hz = kNan; }),
         with([](auto& s) { s.low_cut_hz = 20.0f; })},
    };
    const std::vector<float> input = sine(220.0f, 0.6f, 4800);
    for (const Case& c : cases) {
        Distortion first(kRate_hz);
        Distortion second(kRate_hz);
        EXPECT_EQ(run(first, c.a, input), run(second, c.b, input)) << c.what;
    }
}

TEST(Distortion, AShapeChangeCrossFadesInsteadOfJumping) {
    // A fold at high drive differs wildly from the soft shape; switched at
    // once it would step. The largest sample-to-sample move across the
    // switch stays that of a steady fold.
    const std::vector<float> input = sine(110.0f, 0.5f, 9600);
    DistortionSettings soft{.drive = 12.0f, .tone = 1.0f, .mix = 1.0f, .shape = 0};
    DistortionSettings fold = soft;
    fold.shape = 2;
    Distortion steady(kRate_hz);
    const std::vector<float> steady_fold = run(steady, fold, input);
    Distortion switched(kRate_hz);
    std::vector<float> out;
    for (int n = 0; n < 9600; ++n) {
        out.push_back(left_step(switched, n < 4800 ? soft : fold, input[n]));
    }
    const auto largest_step = [](const std::vector<float>& y, int from, int to) {
        float largest = 0.0f;
        for (int n = from + 1; n < to; ++n) {
            largest = std::max(largest, std::abs(y[n] - y[n - 1]));
        }
        return largest;
    };
    EXPECT_LE(largest_step(out, 4700, 5400), 1.1f * largest_step(steady_fold, 4700, 9600));
    // After the fade (10 ms) the output runs on the fold alone.
    EXPECT_NE(out[4800 + 31 + 100], steady_fold[4800 + 31 + 100]);
}

TEST(Distortion, AutomaticGainHoldsTheLevelThatEntersTheShaper) {
    for (const float drive : {1.0f, 6.0f, 20.0f}) {
        DistortionSettings settings{.drive = drive, .tone = 1.0f, .mix = 1.0f, .low_cut_hz = 20.0f};
        const std::vector<float> input = sine(440.0f, 0.3f, 24000);
        Distortion distortion(kRate_hz);
        const std::vector<float> out = run(distortion, settings, input);
        const double level_db = 20.0 * std::log10(rms(out, 12000) / rms(input, 12000));
        EXPECT_NEAR(level_db, 0.0, 1.0) << drive;
    }
}

// The gain's exp is our own double-precision series narrowed to single
// precision. Over every logarithm the gain can reach (0.02..16 and one slew
// step past either end) it stays within one unit in the last place of the
// math library's expf, a relative 2^-23 (-138 dB); the gain only scales the
// wet output and never feeds back, so the output moves by no more than that
// share of its own level.
TEST(Distortion, AutomaticGainsExpStaysWithinOneUnitOfTheMathLibrary) {
    const float lowest = std::log(0.02f) - 0.06f;
    const float highest = std::log(16.0f) + 0.06f;
    double error = 0.0;
    for (float x = lowest; x <= highest; x += 0.0000127f) {
        const float y = std::nextafter(-x, 0.0f);
        const dsp::lanes::Lanes gain = automatic_gain_of(dsp::lanes::pair(x, y));
        error = std::max(
            {error, std::fabs(static_cast<double>(dsp::lanes::lane0(gain)) / std::exp(x) - 1.0),
             std::fabs(static_cast<double>(dsp::lanes::lane1(gain)) / std::exp(y) - 1.0)});
    }
    EXPECT_LE(error, 0x1p-23);
    EXPECT_LT(20.0 * std::log10(0x1p-23), -120.0);
    EXPECT_EQ(dsp::lanes::lane0(automatic_gain_of(_mm_setzero_ps())), 1.0f);
}

// The logarithm of the gain's target ratio is our own double-precision
// series narrowed too. Over every ratio (0.02..16) it stays within one unit
// in the last place of the math library's logf, at most 2^-22 nepers there
// (|ln| < 4). The gain's logarithm glides towards it by a share of the
// difference and is held to a slew, both steps that move it by no more than
// the target moves, so the gain moves by a relative 2^-22 at most (-132 dB);
// the stored gain-riding rendering (distortion_render_test.cpp) was made
// with the math library's logf and expf.
TEST(Distortion, AutomaticGainsLogStaysWithinOneUnitOfTheMathLibrary) {
    double error_nepers = 0.0;
    for (float x = 0.02f; x <= 16.0f; x *= 1.0000137f) {
        const float y = std::nextafter(x, 1.0f);
        const dsp::lanes::Lanes logarithm = gain_logarithm(dsp::lanes::pair(x, y));
        for (const auto& [ours, library] : {std::pair{dsp::lanes::lane0(logarithm), std::log(x)},
                                            std::pair{dsp::lanes::lane1(logarithm), std::log(y)}}) {
            ASSERT_LE(std::fabs(ours - library), std::fabs(std::nextafter(library, 0.0f) - library))
                << x;
            error_nepers = std::max(error_nepers, std::fabs(static_cast<double>(ours) - library));
        }
    }
    EXPECT_LE(error_nepers, 0x1p-22);
    EXPECT_EQ(dsp::lanes::lane0(gain_logarithm(dsp::lanes::splat(1.0f))), 0.0f);
}

TEST(Distortion, KeepLeavesTheLowsBelowTheCrossoverClean) {
    // A 50 Hz tone below a 400 Hz crossover at full drive: with keep 1 the
    // wet output stays close to the clean path, with keep 0 it does not.
    const std::vector<float> input = sine(50.0f, 0.5f, 24000);
    const auto distortion_of = [&](float keep) {
        DistortionSettings wet{
            .drive = 20.0f, .tone = 1.0f, .mix = 1.0f, .crossover_hz = 400.0f, .keep = keep};
        DistortionSettings clean = wet;
        clean.mix = 0.0f;
        Distortion a(kRate_hz);
        Distortion b(kRate_hz);
        const std::vector<float> shaped = run(a, wet, input);
        const std::vector<float> dry = run(b, clean, input);
        std::vector<float> difference(shaped.size());
        for (std::size_t n = 0; n < shaped.size(); ++n) {
            difference[n] = shaped[n] - dry[n];
        }
        return rms(difference, 12000) / rms(dry, 12000);
    };
    EXPECT_LT(distortion_of(1.0f), 0.05);
    EXPECT_GT(distortion_of(0.0f), 0.2);
}

TEST(Distortion, HostileSettingsAndInputsGiveFiniteOutputAndItRecovers) {
    struct Case {
        const char* what;
        DistortionSettings settings;
        float input_gain;
    };
    const DistortionSettings sane{
        .drive = 8.0f, .tone = 0.6f, .mix = 1.0f, .presence_db = 4.0f, .keep = 0.5f};
    auto with = [&](auto change) {
        DistortionSettings s = sane;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"NaN everywhere", {kNan, kNan, kNan, kNan, kNan, kNan, kNan, kNan, 0}, 1.0f},
        {"infinities",
         {kInfinity, -kInfinity, kInfinity, -kInfinity, kInfinity, -kInfinity, kInfinity, kInfinity,
          1},
         1.0f},
        {"the largest floats", {3e38f, 3e38f, 3e38f, 3e38f, 3e38f, 3e38f, 3e38f, 3e38f, 255}, 1.0f},
        {"the lowest floats",
         {-3e38f, -3e38f, -3e38f, -3e38f, -3e38f, -3e38f, -3e38f, -3e38f, 2},
         1.0f},
        {"huge drive", with([](auto& s) { s.drive = 1e30f; }), 1.0f},
        {"NaN input", sane, kNan},
        {"infinite input", sane, kInfinity},
        {"huge input", sane, 1e30f},
    };
    const std::vector<float> input = sine(330.0f, 0.5f, 4800);
    for (const Case& c : cases) {
        Distortion distortion(kRate_hz);
        for (const float x : input) {
            ASSERT_TRUE(std::isfinite(left_step(distortion, c.settings, x * c.input_gain)))
                << c.what;
        }
        const std::vector<float> after = run(distortion, sane, input);
        for (const float y : after) {
            ASSERT_TRUE(std::isfinite(y)) << c.what;
        }
        EXPECT_GT(rms(after, 2400), 0.05) << c.what;
        EXPECT_LT(rms(after, 2400), 2.0) << c.what;
    }
}

TEST(Distortion, NonFiniteRatesRunAtTheFallbackRate) {
    const DistortionSettings settings{.drive = 3.0f, .mix = 1.0f};
    const std::vector<float> input = sine(330.0f, 0.5f, 960);
    for (const float rate : {kNan, 0.0f, -48000.0f, kInfinity}) {
        Distortion odd(rate);
        Distortion fallback(44100.0f);
        for (const float x : input) {
            ASSERT_EQ(left_step(odd, settings, x), left_step(fallback, settings, x)) << rate;
        }
    }
}

TEST(Distortion, ClearReturnsToTheStateOfConstruction) {
    const DistortionSettings settings{.drive = 5.0f, .mix = 0.7f, .presence_db = 3.0f, .shape = 1};
    const std::vector<float> input = sine(500.0f, 0.4f, 2000);
    Distortion used(kRate_hz);
    run(used, settings, input);
    used.clear();
    Distortion fresh(kRate_hz);
    EXPECT_EQ(run(used, settings, input), run(fresh, settings, input));
}

} // namespace
} // namespace kelvar_dsp::effects::distortion
