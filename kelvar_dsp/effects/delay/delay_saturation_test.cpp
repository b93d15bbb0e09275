#include "kelvar_dsp/effects/delay/delay_effect.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace kelvar_dsp::effects {
namespace {

// Tape and BBD saturate every write to their loops. A short delay with high
// feedback runs each sample through the saturation a dozen times within the
// rendering, from a full-scale noise burst that drives it hard, through a
// decaying tail, into silence.
std::vector<float> saturated_loops() {
    std::vector<float> rendered;
    for (const DelayType type : {DelayType::Tape, DelayType::Bbd}) {
        DelayEffect delay(48000.0f, 2.5f);
        const DelaySettings settings{.time_s = 0.008f,
                                     .feedback = 0.9f,
                                     .mix = 1.0f,
                                     .low_cut_hz = 60.0f,
                                     .high_cut_hz = 12000.0f,
                                     .type = type};
        std::uint32_t state = 0x2545f491u;
        for (int n = 0; n < 4800; ++n) {
            state = state * 1664525u + 1013904223u;
            const float noise = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
            const float level = n < 1200 ? 2.0f : n < 2400 ? 0.3f : 0.0f;
            const StereoSample y = delay.process({level * noise, -0.5f * level * noise}, settings);
            rendered.push_back(y.left);
            rendered.push_back(y.right);
        }
    }
    return rendered;
}

std::filesystem::path stored_path() {
    return std::filesystem::path(__FILE__).parent_path() / "testdata" / "saturated_loops_48k.f32";
}

// The stored rendering is that of the math library's tanh; our own series
// must stay within 1e-6 of full scale (-120 dBFS) of it at every sample (it
// stays within about 2.4e-7).
TEST(DelayEffect, SaturatedLoopsStayWithinMinus120DecibelsOfTheStoredRendering) {
    const std::vector<float> rendered = saturated_loops();
    if (std::getenv("TAVLIN_WRITE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(stored_path().parent_path());
        std::ofstream out(stored_path(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(rendered.data()),
                  static_cast<std::streamsize>(rendered.size() * sizeof(float)));
        GTEST_SKIP() << "wrote " << stored_path();
    }
    std::ifstream in(stored_path(), std::ios::binary);
    ASSERT_TRUE(in.good()) << stored_path();
    std::vector<float> stored(rendered.size());
    in.read(reinterpret_cast<char*>(stored.data()),
            static_cast<std::streamsize>(stored.size() * sizeof(float)));
    ASSERT_EQ(in.gcount(), static_cast<std::streamsize>(stored.size() * sizeof(float)));

    float loudest = 0.0f;
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        ASSERT_NEAR(rendered[i], stored[i], 1e-6f) << "sample " << i / 2;
        loudest = std::max(loudest, std::fabs(stored[i]));
    }
    // The loops are driven into saturation.
    EXPECT_GT(loudest, 0.5f);
}

} // namespace
} // namespace kelvar_dsp::effects
