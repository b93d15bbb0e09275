#include "kelvar_dsp/dsp/same_bits.hpp"
#include "kelvar_dsp/effects/distortion/distortion.hpp"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <span>
#include <vector>

namespace kelvar_dsp::effects::distortion {
namespace {

constexpr float kRate_hz = 48000.0f;

// Noise whose level jumps between loud, quiet and silent, so that the
// automatic gain rises, falls and holds, one channel at a time too.
struct StereoInput {
    std::vector<float> left;
    std::vector<float> right;
};
StereoInput bursts(int samples) {
    StereoInput in{std::vector<float>(samples), std::vector<float>(samples)};
    std::uint32_t state = 0x9e3779b9u;
    for (int n = 0; n < samples; ++n) {
        state = state * 1664525u + 1013904223u;
        const float noise = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
        const int phase = (n / 700) % 5;
        const float level = phase == 0 ? 0.0f : phase == 1 ? 1.5f : phase == 2 ? 0.02f : 0.4f;
        in.left[n] = level * noise;
        in.right[n] = phase == 4 ? 0.0f : -0.6f * level * noise;
    }
    return in;
}

// Runs `block` over blocks of the given lengths in turn, the settings
// moving on every third block, beside a distortion run one sample at a time.
void expect_block_is_single_step(Distortion block, const StereoInput& input,
                                 const std::vector<DistortionSettings>& settings,
                                 std::span<const std::size_t> lengths) {
    Distortion single(kRate_hz);
    std::vector<float> left = input.left;
    std::vector<float> right = input.right;
    std::size_t at = 0;
    for (std::size_t b = 0; at < left.size(); ++b) {
        const std::size_t length = std::min(lengths[b % lengths.size()], left.size() - at);
        const DistortionSettings& s = settings[(b / 3) % settings.size()];
        for (std::size_t n = at; n < at + length; ++n) {
            const StereoSample expected = single.process({input.left[n], input.right[n]}, s);
            left[n] = expected.left;
            right[n] = expected.right;
        }
        std::vector<float> block_left(input.left.begin() + at, input.left.begin() + at + length);
        std::vector<float> block_right(input.right.begin() + at, input.right.begin() + at + length);
        block.process_block(block_left, block_right, s);
        for (std::size_t n = 0; n < length; ++n) {
            ASSERT_TRUE(dsp::same_bits(block_left[n], left[at + n]) &&
                        dsp::same_bits(block_right[n], right[at + n]))
                << "sample " << at + n << " block " << b << ": " << block_left[n] << " "
                << left[at + n] << ", " << block_right[n] << " " << right[at + n];
        }
        at += length;
    }
}

// The block step against the single step over blocks of odd lengths, with
// the settings changing between blocks: through every shape and back (each
// switch fades across block boundaries), a bias, the presence and tone
// moving, a NaN drive; on every kernel the processor runs.
TEST(DistortionBlock, IsTheSingleStepToTheBit) {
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
    hostile.drive = std::numeric_limits<float>::quiet_NaN();
    hostile.crossover_hz = 400.0f;
    settings.push_back(hostile);

    const StereoInput input = bursts(24000);
    const std::size_t lengths[] = {1, 3, 31, 32, 33, 64, 65, 200, 511, 7, 1000};
    for (const DistortionKernel kernel :
         {DistortionKernel::Sse2, DistortionKernel::Avx2, DistortionKernel::Avx512}) {
        if (!cpu_runs(kernel)) {
            continue;
        }
        SCOPED_TRACE(static_cast<int>(kernel));
        expect_block_is_single_step(Distortion(kRate_hz, kernel), input, settings, lengths);
    }
}

} // namespace
} // namespace kelvar_dsp::effects::distortion
