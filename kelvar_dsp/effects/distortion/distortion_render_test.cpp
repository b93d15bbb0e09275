#include "kelvar_dsp/effects/distortion/distortion.hpp"
#include "kelvar_dsp/testing/effects/stored_rendering.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace kelvar_dsp::effects::distortion {
namespace {

// The automatic gain takes an exp of both channels every sample. A loud burst, a quiet passage and
// a fade to silence make it rise, fall and hold, with the presence shelf and the tone in the path.
std::vector<float> gain_riding_rendering() {
    std::vector<float> rendered;
    for (const std::uint8_t shape : {std::uint8_t{0}, std::uint8_t{1}}) {
        Distortion distortion(48000.0f);
        const DistortionSettings settings{.drive = 8.0f,
                                          .tone = 0.6f,
                                          .mix = 1.0f,
                                          .bias = 0.2f,
                                          .low_cut_hz = 60.0f,
                                          .presence_db = 3.0f,
                                          .crossover_hz = 150.0f,
                                          .keep = 0.5f,
                                          .shape = shape};
        std::uint32_t state = 0x2545f491u;
        for (int n = 0; n < 4800; ++n) {
            state = state * 1664525u + 1013904223u;
            const float noise = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
            const float level = n < 1600 ? 1.0f : n < 3200 ? 0.05f : 0.05f * (4800 - n) / 1600.0f;
            const StereoSample y =
                distortion.process({level * noise, -0.7f * level * noise}, settings);
            rendered.push_back(y.left);
            rendered.push_back(y.right);
        }
    }
    return rendered;
}

// The stored rendering is that of the math library's expf; our own
// double-precision series must stay within 1e-6 of full scale (-120 dBFS)
// of it at every sample.
TEST(Distortion, GainRidingStaysWithinMinus120DecibelsOfTheStoredRendering) {
    testing::expect_stored_rendering(
        gain_riding_rendering(),
        std::filesystem::path(__FILE__).parent_path() / "testdata" / "gain_riding_48k.f32", 0.3f);
}

// The gain's logarithm at the extremes: every shape at the lowest and a far
// too high drive, with and without a bias, the presence at its most, over
// loud, quiet and silent bursts and near-still passages (where the shaper's
// segments are short), so that the gain's target and glide cover their whole
// range. The stored rendering is that of the math library's logf and expf.
std::vector<float> extreme_gain_rendering() {
    std::vector<float> rendered;
    for (const std::uint8_t shape : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}}) {
        for (const float drive : {1.0f, 200.0f}) {
            for (const float bias : {0.0f, 0.4f}) {
                Distortion distortion(48000.0f);
                const DistortionSettings settings{.drive = drive,
                                                  .tone = 1.0f,
                                                  .mix = 1.0f,
                                                  .bias = bias,
                                                  .low_cut_hz = 20.0f,
                                                  .presence_db = 12.0f,
                                                  .crossover_hz = 150.0f,
                                                  .keep = 0.25f,
                                                  .shape = shape};
                std::uint32_t state = 0x2545f491u;
                for (int n = 0; n < 2400; ++n) {
                    state = state * 1664525u + 1013904223u;
                    const float noise = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
                    const int part = n / 400;
                    const float level = part == 0 || part == 3 ? 1.0f
                                        : part == 1            ? 1e-4f
                                        : part == 2            ? 0.0f
                                        : part == 4            ? 0.3f
                                                               : 0.001f;
                    const StereoSample y =
                        distortion.process({level * noise, -0.5f * level * noise}, settings);
                    rendered.push_back(y.left);
                    rendered.push_back(y.right);
                }
            }
        }
    }
    return rendered;
}

TEST(Distortion, ExtremeGainRidingStaysWithinMinus120DecibelsOfTheStoredRendering) {
    testing::expect_stored_rendering(extreme_gain_rendering(),
                                     std::filesystem::path(__FILE__).parent_path() / "testdata" /
                                         "extreme_gain_riding_48k.f32",
                                     1.0f);
}

} // namespace
} // namespace kelvar_dsp::effects::distortion
