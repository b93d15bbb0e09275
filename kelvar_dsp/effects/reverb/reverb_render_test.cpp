#include "kelvar_dsp/dsp/xorshift32.hpp"
#include "kelvar_dsp/effects/reverb/reverb.hpp"
#include "kelvar_dsp/testing/effects/reverb/plain_network_match.hpp"
#include "kelvar_dsp/testing/effects/stored_rendering.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <span>
#include <vector>

namespace kelvar_dsp::effects {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

struct Segment {
    ReverbSettings settings;
    float predelay_s;
    float level;
};

// Every path of the slot in 25 ms steps: each algorithm alone, switches that
// leave tails ringing, size and damp glides, pre-delay cross-fades, width,
// mix, hostile settings, and silence for the tails.
const Segment kSegments[] = {
    {{.size = 0.5f, .damp = 0.5f, .width = 1.0f, .mix = 1.0f, .algorithm = 0}, 0.01f, 1.0f},
    {{.size = 0.5f, .damp = 0.5f, .width = 1.0f, .mix = 1.0f, .algorithm = 0}, 0.01f, 0.5f},
    {{.size = 0.5f, .damp = 0.4f, .width = 1.0f, .mix = 1.0f, .algorithm = 1}, 0.01f, 1.0f},
    {{.size = 0.9f, .damp = 0.4f, .width = 1.0f, .mix = 1.0f, .algorithm = 1}, 0.0f, 0.7f},
    {{.size = 0.9f, .damp = 0.1f, .width = 0.6f, .mix = 1.0f, .algorithm = 2}, 0.03f, 1.0f},
    {{.size = 0.3f, .damp = 0.8f, .width = 0.3f, .mix = 0.7f, .algorithm = 2}, 0.03f, 0.3f},
    {{.size = 0.3f, .damp = 0.8f, .width = 1.0f, .mix = 1.0f, .algorithm = 0}, 0.25f, 1.0f},
    {{.size = kNan, .damp = kNan, .width = kNan, .mix = 1.0f, .algorithm = 7}, 0.002f, 0.8f},
    {{.size = 1.0f, .damp = 1.0f, .width = 0.0f, .mix = 1.0f, .algorithm = 1}, 0.002f, 1.0f},
    {{.size = 0.0f, .damp = 0.0f, .width = 1.0f, .mix = 0.5f, .algorithm = 2}, 0.1f, 1.0f},
    {{.size = 0.6f, .damp = 0.5f, .width = 0.8f, .mix = 1.0f, .algorithm = 1}, 0.02f, 0.0f},
    {{.size = 0.6f, .damp = 0.5f, .width = 0.8f, .mix = 1.0f, .algorithm = 1}, 0.02f, 0.0f},
};

constexpr int kSegmentSamples = 1200;

// The segments' input, left then right per segment.
std::vector<std::vector<float>> segment_inputs() {
    dsp::Xorshift32 noise{0x9e3779b9u};
    std::vector<std::vector<float>> inputs;
    for (const Segment& segment : kSegments) {
        std::vector<float> left;
        std::vector<float> right;
        for (int n = 0; n < kSegmentSamples; ++n) {
            const float x =
                segment.level * (static_cast<float>(noise.next() >> 8) * 0x1p-23f - 1.0f);
            const float y =
                segment.level * (static_cast<float>(noise.next() >> 8) * 0x1p-23f - 1.0f);
            left.push_back(x);
            right.push_back(0.5f * x + 0.5f * y);
        }
        inputs.push_back(left);
        inputs.push_back(right);
    }
    return inputs;
}

std::vector<float> slot_rendering() {
    Reverb reverb(48000.0f);
    const auto inputs = segment_inputs();
    std::vector<float> rendered;
    for (std::size_t s = 0; s < std::size(kSegments); ++s) {
        reverb.set_predelay(kSegments[s].predelay_s);
        for (int n = 0; n < kSegmentSamples; ++n) {
            const StereoSample out =
                reverb.process({inputs[2 * s][n], inputs[2 * s + 1][n]}, kSegments[s].settings);
            rendered.push_back(out.left);
            rendered.push_back(out.right);
        }
    }
    return rendered;
}

TEST(Reverb, SlotRenderingMatchesTheStoredOne) {
    testing::expect_stored_rendering(
        slot_rendering(),
        std::filesystem::path(__FILE__).parent_path() / "testdata" / "slot_48k.f32", 0.3f);
}

// Runs the segments on `inputs` through two reverbs at `fs`, one block by
// block (lengths taken in turn) and one a sample at a time, the mixed steps
// or the wet ones; every sample must be the same to the bit.
void expect_blocks_match_samples(float fs, const std::vector<std::vector<float>>& inputs,
                                 std::span<const std::size_t> lengths, bool wet) {
    Reverb by_sample(fs);
    Reverb by_block(fs);
    std::size_t block = 0;
    for (std::size_t s = 0; s < std::size(kSegments); ++s) {
        const ReverbSettings& settings = kSegments[s].settings;
        by_sample.set_predelay(kSegments[s].predelay_s);
        by_block.set_predelay(kSegments[s].predelay_s);
        std::vector<float> left = inputs[2 * s];
        std::vector<float> right = inputs[2 * s + 1];
        for (std::size_t start = 0; start < left.size(); ++block) {
            const std::size_t length =
                std::min(lengths[block % lengths.size()], left.size() - start);
            const std::span<float> left_block{left.data() + start, length};
            const std::span<float> right_block{right.data() + start, length};
            if (wet) {
                by_block.process_wet_block(left_block, right_block, settings);
            } else {
                by_block.process_block(left_block, right_block, settings);
            }
            start += length;
        }
        for (int n = 0; n < kSegmentSamples; ++n) {
            const StereoSample input{inputs[2 * s][n], inputs[2 * s + 1][n]};
            const StereoSample expected =
                wet ? by_sample.process_wet(input, settings) : by_sample.process(input, settings);
            ASSERT_EQ(std::bit_cast<std::uint32_t>(left[n]),
                      std::bit_cast<std::uint32_t>(expected.left))
                << fs << " segment " << s << " sample " << n;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(right[n]),
                      std::bit_cast<std::uint32_t>(expected.right))
                << fs << " segment " << s << " sample " << n;
        }
    }
}

// The block step over blocks of odd lengths, the settings changing between
// blocks, gives the one-sample step's samples to the bit, at the common
// rate, at the lowest (where an all-pass is shorter than a run) and with
// NaN and infinity on the input.
TEST(Reverb, BlocksRunExactlyAsOneSampleAtATime) {
    const std::size_t lengths[] = {1, 7, 33, 64, 5, 100, 31, 2, 255, 13, 32, 97};
    auto inputs = segment_inputs();
    inputs[2][17] = std::numeric_limits<float>::quiet_NaN();
    inputs[3][400] = std::numeric_limits<float>::infinity();
    for (const float fs : {48000.0f, 8000.0f}) {
        expect_blocks_match_samples(fs, inputs, lengths, false);
    }
}

// The wet block step gives the wet one-sample step's samples, on the
// segments after the echo picture's click at 24 kHz.
TEST(Reverb, WetBlocksRunExactlyAsTheWetStepOneSampleAtATime) {
    const std::size_t lengths[] = {64, 3, 17, 64, 250, 1};
    auto inputs = segment_inputs();
    inputs[0].assign(inputs[0].size(), 0.0f);
    inputs[1].assign(inputs[1].size(), 0.0f);
    inputs[0][0] = 1.0f;
    inputs[1][0] = 1.0f;
    expect_blocks_match_samples(24000.0f, inputs, lengths, true);
}

// With size and damp holding still, runs go on past the looks at them: a
// long stretch of each algorithm in turn, both fresh and with the others'
// tails still ringing, block by block against one sample at a time.
TEST(Reverb, BlocksMatchOneSampleAtATimeWhileSizeAndDampHoldStill) {
    const std::size_t lengths[] = {64, 200, 61, 1, 128, 37};
    Reverb by_sample(48000.0f);
    Reverb by_block(48000.0f);
    dsp::Xorshift32 noise{0x51ed270bu};
    std::size_t block = 0;
    for (const std::uint8_t algorithm : {1, 0, 2, 1}) {
        const ReverbSettings settings{
            .size = 0.5f, .damp = 0.4f, .width = 1.0f, .mix = 1.0f, .algorithm = algorithm};
        for (int start = 0; start < 12000; ++block) {
            const std::size_t length = lengths[block % std::size(lengths)];
            if (block % 50 == 7) {
                by_sample.set_predelay(0.001f * static_cast<float>(block % 13));
                by_block.set_predelay(0.001f * static_cast<float>(block % 13));
            }
            std::vector<float> left(length);
            std::vector<float> right(length);
            for (std::size_t n = 0; n < length; ++n) {
                left[n] = 0.5f * noise_sample(noise);
                right[n] = 0.5f * noise_sample(noise);
            }
            std::vector<float> expected_left(length);
            std::vector<float> expected_right(length);
            for (std::size_t n = 0; n < length; ++n) {
                const StereoSample out = by_sample.process({left[n], right[n]}, settings);
                expected_left[n] = out.left;
                expected_right[n] = out.right;
            }
            by_block.process_block(left, right, settings);
            ASSERT_EQ(left, expected_left) << int{algorithm} << " block " << block;
            ASSERT_EQ(right, expected_right) << int{algorithm} << " block " << block;
            start += static_cast<int>(length);
        }
    }
}

} // namespace
} // namespace kelvar_dsp::effects
