#pragma once

// Test-only: what an effect's block step and its one-sample step must share.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace kelvar_dsp::dsp::testing {

// FNV-1a over the bits of every output sample, left then right: a change in
// any sample's bits changes it.
template <typename Stereo>
std::uint64_t fingerprint(const std::vector<Stereo>& out) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const Stereo& y : out) {
        for (const float v : {y.left, y.right}) {
            hash ^= std::bit_cast<std::uint32_t>(v);
            hash *= 0x100000001b3ull;
        }
    }
    return hash;
}

// Runs `stretches` (each with `samples` and `settings`) through `by_block`
// in blocks of odd lengths, 1 to 250, and through `by_sample` one sample at
// a time, with the input `input(n, stretch)` for sample n, and expects the
// same bits from both.
template <typename Effect, typename Stretch, typename Input>
void expect_blocks_match_samples(Effect& by_sample, Effect& by_block,
                                 const std::vector<Stretch>& stretches, Input input) {
    const int lengths[] = {1, 7, 64, 33, 129, 3, 250, 2};
    int n = 0;
    int block = 0;
    for (const Stretch& stretch : stretches) {
        for (int done = 0; done < stretch.samples; ++block) {
            const int length = std::min(lengths[block % 8], stretch.samples - done);
            std::vector<float> left(length);
            std::vector<float> right(length);
            for (int i = 0; i < length; ++i) {
                left[i] = input(n + i, stretch).left;
                right[i] = input(n + i, stretch).right;
            }
            by_block.process_block(left, right, stretch.settings);
            for (int i = 0; i < length; ++i, ++n) {
                const auto y = by_sample.process(input(n, stretch), stretch.settings);
                ASSERT_EQ(std::bit_cast<std::uint32_t>(left[i]),
                          std::bit_cast<std::uint32_t>(y.left))
                    << "sample " << n;
                ASSERT_EQ(std::bit_cast<std::uint32_t>(right[i]),
                          std::bit_cast<std::uint32_t>(y.right))
                    << "sample " << n;
            }
            done += length;
        }
    }
}

} // namespace kelvar_dsp::dsp::testing
