#include "kelvar_dsp/dsp/same_bits.hpp"
#include "kelvar_dsp/effects/rotary/rotary_speaker.hpp"
#include "kelvar_dsp/testing/effects/stored_rendering.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace kelvar_dsp::effects::rotary {
namespace {

// Full-scale noise, whose highs make the most of any change in a path's
// delay, through the cabinet spun up to fast with the microphones close and
// wide apart, then at slow with them far and narrow and the horn raised;
// each after two seconds of spinning up or down, with the rotors' angles
// over whole turns within the stored part.
std::vector<float> spinning_cabinet() {
    struct Stretch {
        RotarySettings settings;
        int unstored_samples;
        int stored_samples;
    };
    const Stretch stretches[] = {
        {{.distance_m = 0.4f, .spread_deg = 180.0f, .speed = 2}, 96000, 12032},
        {{.distance_m = 2.0f, .spread_deg = 45.0f, .balance = 1.0f, .speed = 1}, 96000, 12032},
    };
    RotarySpeaker speaker(48000.0f);
    std::vector<float> rendered;
    std::uint32_t state = 0x9e3779b9u;
    for (const Stretch& s : stretches) {
        for (int n = 0; n < s.unstored_samples + s.stored_samples; n += 64) {
            std::vector<float> left(64);
            std::vector<float> right(64);
            for (int k = 0; k < 64; ++k) {
                state = state * 1664525u + 1013904223u;
                const float noise = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
                left[k] = noise;
                right[k] = -0.5f * noise;
            }
            speaker.process_block(left, right, s.settings);
            if (n >= s.unstored_samples) {
                for (int k = 0; k < 64; ++k) {
                    rendered.push_back(left[k]);
                    rendered.push_back(right[k]);
                }
            }
        }
    }
    return rendered;
}

// The stored rendering is the one the cabinet gave before its block step
// and its precomputed geometry and reads: they give it to the bit.
TEST(RotarySpeaker, SpinningCabinetGivesTheStoredRenderingToTheBit) {
    const std::vector<float> rendered = spinning_cabinet();
    const std::filesystem::path stored_path =
        std::filesystem::path(__FILE__).parent_path() / "testdata" / "spinning_cabinet_48k.f32";
    testing::expect_stored_rendering(rendered, stored_path, 0.5f);
    std::ifstream in(stored_path, std::ios::binary);
    std::vector<float> stored(rendered.size());
    in.read(reinterpret_cast<char*>(stored.data()),
            static_cast<std::streamsize>(stored.size() * sizeof(float)));
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        ASSERT_TRUE(dsp::same_bits(rendered[i], stored[i])) << "sample " << i / 2;
    }
}

} // namespace
} // namespace kelvar_dsp::effects::rotary
