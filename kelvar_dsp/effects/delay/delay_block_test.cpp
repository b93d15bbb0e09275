#include "kelvar_dsp/effects/delay/delay_effect.hpp"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <span>
#include <vector>

namespace kelvar_dsp::effects {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Segment {
    int samples;
    DelaySettings settings;
};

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

// Runs the segments through one delay sample by sample and through another
// in blocks of odd lengths (cut where they fall, settings kept within each
// block), and expects the same bits.
void expect_blocks_match_samples(float rate_hz, float max_time_s,
                                 const std::vector<Segment>& segments) {
    DelayEffect by_sample(rate_hz, max_time_s);
    DelayEffect by_block(rate_hz, max_time_s);
    const int block_lengths[] = {1, 7, 64, 33, 200, 3, 129, 1000};
    std::uint32_t state = 0x2545f491u;
    int block = 0;
    int n = 0;
    for (const Segment& segment : segments) {
        std::vector<float> left(segment.samples);
        std::vector<float> right(segment.samples);
        for (int k = 0; k < segment.samples; ++k) {
            state = state * 1664525u + 1013904223u;
            const float noise = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
            left[k] = (n + k) % 3000 < 400 ? noise : 0.0f;
            right[k] = (n + k) % 5000 < 300 ? -0.7f * noise : 0.0f;
        }
        left[segment.samples / 2] = kNaN;
        std::vector<float> block_left = left;
        std::vector<float> block_right = right;
        for (int done = 0; done < segment.samples;) {
            const int length = std::min(block_lengths[block++ % 8], segment.samples - done);
            by_block.process_block(std::span(block_left).subspan(done, length),
                                   std::span(block_right).subspan(done, length), segment.settings);
            done += length;
        }
        for (int k = 0; k < segment.samples; ++k, ++n) {
            const StereoSample expected = by_sample.process({left[k], right[k]}, segment.settings);
            ASSERT_EQ(std::bit_cast<std::uint32_t>(block_left[k]),
                      std::bit_cast<std::uint32_t>(expected.left))
                << "sample " << n;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(block_right[k]),
                      std::bit_cast<std::uint32_t>(expected.right))
                << "sample " << n;
        }
    }
}

TEST(DelayEffect, BlocksGiveExactlyTheSamplesOfTheOneSampleStep) {
    // Every type, switches among them with their fades, a glide, a time past
    // the longest, hostile settings, loops driven hard, and Tape's wow and
    // flutter at the shortest times.
    expect_blocks_match_samples(48000.0f, 2.5f,
                                {{6000, of_type(DelayType::Digital, 0.05f)},
                                 {30000, bbd(0.35f, 0.4f)},
                                 {4000, of_type(DelayType::Tape, 0.02f)},
                                 {3000, bbd(0.02f, 0.95f, 0.5f)},
                                 {5000, of_type(DelayType::PingPong, 0.03f)},
                                 {20000, bbd(0.001f, 0.9f)},
                                 {8000, bbd(kNaN, kNaN, kNaN)},
                                 {9000, bbd(1.7f, 0.8f, 0.3f)},
                                 {4000, of_type(DelayType::Digital, 0.01f)},
                                 {15000, of_type(DelayType::Tape, 0.02f)},
                                 {4000, of_type(DelayType::Tape, 0.001f)},
                                 {3000, of_type(DelayType::Tape, 0.004f)},
                                 {8000, bbd(0.25f, 0.95f)},
                                 {4000, of_type(static_cast<DelayType>(9), 0.01f)}});
    // A short line that wraps many times, read at its longest and at the
    // shortest time of the lowest rate (a read eight samples back).
    expect_blocks_match_samples(8000.0f, 0.05f,
                                {{20000, bbd(5.0f, 0.9f)},
                                 {2000, bbd(0.0f, 0.6f)},
                                 {3000, bbd(0.0013f, 0.95f)},
                                 {2000, of_type(DelayType::Tape, 0.05f)},
                                 {6000, bbd(0.05f, 0.5f)}});
}

} // namespace
} // namespace kelvar_dsp::effects
