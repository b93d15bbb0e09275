#include "kelvar_dsp/effects/filter/filter_response.hpp"
#include "kelvar_dsp/effects/filter/state_variable_filter.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <vector>

namespace kelvar_dsp::effects::filter {
namespace {

constexpr float kRate_hz = 48000.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Gain of the filter for a unit sine at `frequency_hz` (a whole number of
// cycles per second at 48 kHz), once it has settled: the amplitude of the
// output's component at that frequency.
double gain_at(FilterMode mode, float cutoff_hz, float resonance, double frequency_hz) {
    StateVariableFilter f;
    f.mode = mode;
    const int settle = 24000;
    const int measured = 48000;
    double in_phase = 0.0;
    double quadrature = 0.0;
    for (int n = 0; n < settle + measured; ++n) {
        const double phase = 2.0 * std::numbers::pi * frequency_hz * n / kRate_hz;
        const float y =
            f.process(static_cast<float>(std::sin(phase)), cutoff_hz, resonance, kRate_hz);
        if (n >= settle) {
            in_phase += y * std::sin(phase);
            quadrature += y * std::cos(phase);
        }
    }
    return 2.0 * std::hypot(in_phase, quadrature) / measured;
}

// The trapezoidal filter is the bilinear image of 1 / (s^2 + k s + 1) with the
// cutoff pre-warped, so at the cutoff it has the analogue values: 1/k for the
// lowpass, highpass and band outputs, a null for the notch.
TEST(StateVariableFilter, GainAtTheCutoffIsTheAnalogueOne) {
    struct Case {
        float resonance;
        double band_gain; // 1 / (2 (1 - resonance))
    };
    for (const Case c : {Case{0.0f, 0.5}, Case{0.2f, 0.625}, Case{0.5f, 1.0}, Case{0.9f, 5.0}}) {
        for (const float cutoff_hz : {250.0f, 3000.0f}) {
            for (const FilterMode mode :
                 {FilterMode::Lowpass, FilterMode::Highpass, FilterMode::Bandpass}) {
                EXPECT_NEAR(gain_at(mode, cutoff_hz, c.resonance, cutoff_hz), c.band_gain,
                            c.band_gain * 2e-3)
                    << "mode " << int(mode) << " resonance " << c.resonance << " at " << cutoff_hz;
            }
            EXPECT_LT(gain_at(FilterMode::Notch, cutoff_hz, c.resonance, cutoff_hz), 1e-3)
                << "resonance " << c.resonance;
        }
    }
    // Far from the cutoff the lowpass passes and the highpass stops, and the
    // other way round.
    EXPECT_NEAR(gain_at(FilterMode::Lowpass, 3000.0f, 0.2f, 30.0), 1.0, 1e-3);
    EXPECT_LT(gain_at(FilterMode::Highpass, 3000.0f, 0.2f, 30.0), 1e-3);
    EXPECT_NEAR(gain_at(FilterMode::Highpass, 250.0f, 0.2f, 12000.0), 1.0, 1e-3);
    EXPECT_LT(gain_at(FilterMode::Lowpass, 250.0f, 0.2f, 12000.0), 1e-3);
}

// The response function the editor draws is the running filter's gain: every
// mode, low to the highest resonance, across the band and past the corner.
TEST(StateVariableFilter, ResponseFunctionIsTheRunningFiltersGain) {
    for (const FilterMode mode :
         {FilterMode::Lowpass, FilterMode::Highpass, FilterMode::Bandpass, FilterMode::Notch}) {
        for (const float resonance : {0.0f, 0.5f, 0.95f}) {
            for (const float cutoff_hz : {300.0f, 2500.0f}) {
                for (const double f : {100.0, double(cutoff_hz), 3.0 * cutoff_hz, 15000.0}) {
                    const double expected =
                        filter_response(mode, cutoff_hz, resonance, float(f), kRate_hz);
                    EXPECT_NEAR(gain_at(mode, cutoff_hz, resonance, f), expected,
                                expected * 1e-3 + 1e-4)
                        << "mode " << int(mode) << " resonance " << resonance << " cutoff "
                        << cutoff_hz << " at " << f;
                }
            }
        }
    }
}

// Settings the filter holds at its limits give the limits' response, and a
// frequency that is not finite gives nothing.
TEST(StateVariableFilter, ResponseFunctionHoldsTheSettingsAsTheStepsDo) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(filter_response(FilterMode::Lowpass, kNaN, 0.3f, 500.0f, kRate_hz),
              filter_response(FilterMode::Lowpass, 20.0f, 0.3f, 500.0f, kRate_hz));
    EXPECT_EQ(filter_response(FilterMode::Bandpass, 1e6f, 0.3f, 500.0f, kRate_hz),
              filter_response(FilterMode::Bandpass, 21600.0f, 0.3f, 500.0f, kRate_hz));
    EXPECT_EQ(filter_response(FilterMode::Bandpass, 800.0f, 1.0f, 800.0f, kRate_hz),
              filter_response(FilterMode::Bandpass, 800.0f, 0.99f, 800.0f, kRate_hz));
    EXPECT_NEAR(filter_response(FilterMode::Bandpass, 800.0f, 1.0f, 800.0f, kRate_hz), 50.0, 1e-3);
    EXPECT_EQ(filter_response(FilterMode::Notch, 800.0f, kNaN, 800.0f, kRate_hz), 0.0);
    EXPECT_EQ(filter_response(FilterMode(7), 800.0f, 0.2f, 3000.0f, kRate_hz),
              filter_response(FilterMode::Lowpass, 800.0f, 0.2f, 3000.0f, kRate_hz));
    EXPECT_EQ(filter_response(FilterMode::Lowpass, 800.0f, 0.2f, kNaN, kRate_hz), 0.0);
    EXPECT_EQ(filter_response(FilterMode::Highpass, 800.0f, 0.2f, inf, kRate_hz), 0.0);
    EXPECT_EQ(filter_response(FilterMode::Highpass, 800.0f, 0.2f, 24000.0f, kRate_hz), 1.0);
    EXPECT_TRUE(std::isfinite(filter_response(FilterMode::Lowpass, 800.0f, 0.2f, 100.0f, kNaN)));
}

std::vector<float> noise(int count) {
    std::vector<float> x(count);
    std::uint32_t state = 0x1234567u;
    for (float& v : x) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
    return x;
}

struct Settings {
    float cutoff_hz;
    float resonance;
    float rate_hz;
};

std::vector<float> run(const Settings& s, const std::vector<float>& input, FilterMode mode) {
    StateVariableFilter f;
    f.mode = mode;
    std::vector<float> out;
    for (const float x : input) {
        out.push_back(f.process(x, s.cutoff_hz, s.resonance, s.rate_hz));
    }
    return out;
}

// Settings outside the usable ranges act as the nearest usable ones.
TEST(StateVariableFilter, OutOfRangeSettingsActAsTheirLimits) {
    const std::vector<float> input = noise(2000);
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Settings given;
        Settings acts_as;
    };
    for (const Case c : {
             Case{{1e6f, 0.3f, 44100.0f}, {19845.0f, 0.3f, 44100.0f}},
             Case{{inf, 0.3f, 44100.0f}, {19845.0f, 0.3f, 44100.0f}},
             Case{{5.0f, 0.3f, 44100.0f}, {20.0f, 0.3f, 44100.0f}},
             Case{{kNaN, 0.3f, 44100.0f}, {20.0f, 0.3f, 44100.0f}},
             Case{{1000.0f, 1.0f, 44100.0f}, {1000.0f, 0.99f, 44100.0f}},
             Case{{1000.0f, -0.5f, 44100.0f}, {1000.0f, 0.0f, 44100.0f}},
             Case{{1000.0f, kNaN, 44100.0f}, {1000.0f, 0.0f, 44100.0f}},
             Case{{1000.0f, 0.3f, kNaN}, {1000.0f, 0.3f, 1.0f}},
             Case{{1000.0f, 0.3f, -48000.0f}, {1000.0f, 0.3f, 1.0f}},
         }) {
        for (const FilterMode mode : {FilterMode::Lowpass, FilterMode::Notch}) {
            EXPECT_EQ(run(c.given, input, mode), run(c.acts_as, input, mode))
                << c.given.cutoff_hz << " " << c.given.resonance << " " << c.given.rate_hz;
        }
    }
}

// The cached tangent follows the cutoff and the rate: a filter that sat
// silent at other settings answers exactly like a fresh one.
TEST(StateVariableFilter, NewCutoffOrRateIsUsedAtOnce) {
    const std::vector<float> input = noise(500);
    const Settings now{2000.0f, 0.6f, 44100.0f};
    for (const Settings before :
         {Settings{500.0f, 0.6f, 44100.0f}, Settings{2000.0f, 0.6f, 48000.0f},
          Settings{500.0f, 0.1f, 96000.0f}}) {
        StateVariableFilter used;
        used.mode = FilterMode::Bandpass;
        for (int n = 0; n < 100; ++n) {
            used.process(0.0f, before.cutoff_hz, before.resonance, before.rate_hz);
        }
        std::vector<float> out;
        for (const float x : input) {
            out.push_back(used.process(x, now.cutoff_hz, now.resonance, now.rate_hz));
        }
        EXPECT_EQ(out, run(now, input, FilterMode::Bandpass)) << before.cutoff_hz;
    }
}

// A NaN or infinite input poisons the integrators for one step only: the
// next step starts over from rest, as a cleared filter would.
TEST(StateVariableFilter, BrokenStateRecoversInOneStep) {
    const std::vector<float> input = noise(300);
    for (const float bad : {kNaN, std::numeric_limits<float>::infinity()}) {
        StateVariableFilter hit;
        for (int n = 0; n < 50; ++n) {
            hit.process(input[n], 800.0f, 0.5f, kRate_hz);
        }
        hit.process(bad, 800.0f, 0.5f, kRate_hz);
        StateVariableFilter cleared;
        for (int n = 0; n < 50; ++n) {
            cleared.process(input[n], 800.0f, 0.5f, kRate_hz);
        }
        cleared.reset();
        for (std::size_t n = 50; n < input.size(); ++n) {
            const float y = hit.process(input[n], 800.0f, 0.5f, kRate_hz);
            ASSERT_TRUE(std::isfinite(y));
            ASSERT_EQ(y, cleared.process(input[n], 800.0f, 0.5f, kRate_hz)) << n;
        }
    }
}

} // namespace
} // namespace kelvar_dsp::effects::filter
