#pragma once

// Test-only: what an effect's block step and its one-sample step must share.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <span>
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

// Block lengths taken in turn: odd ones, shorter and longer than the runs
// the block steps work in.
inline constexpr int kOddBlockLengths[] = {1, 7, 64, 33, 129, 3, 250, 2};
// Each stretch in one block, however long.
inline constexpr int kWholeStretches[] = {std::numeric_limits<int>::max()};

// What happens before a stretch when nothing does.
struct NothingBetweenStretches {
    template <typename Effect, typename Stretch>
    void operator()(Effect&, Effect&, const Stretch&) const {}
};

// Runs `stretches` (each with `samples` and `settings`) through `by_block`
// in blocks of the `lengths` in turn, each cut at the end of its stretch,
// and through `by_sample` one sample at a time, with the input
// `input(n, stretch)` for sample n, and expects the same bits from both.
// Before each stretch `between(by_sample, by_block, stretch)` may do to both
// effects what the settings do not (clear them, set what they take apart
// from their settings, compare what they show).
template <typename Effect, typename Stretch, typename Input,
          typename Between = NothingBetweenStretches>
void expect_blocks_match_samples(Effect& by_sample, Effect& by_block,
                                 const std::vector<Stretch>& stretches, Input input,
                                 std::span<const int> lengths = kOddBlockLengths,
                                 Between between = {}) {
    int n = 0;
    std::size_t block = 0;
    std::vector<float> left;
    std::vector<float> right;
    for (const Stretch& stretch : stretches) {
        between(by_sample, by_block, stretch);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        for (int done = 0; done < stretch.samples; ++block) {
            const int length = std::min(lengths[block % lengths.size()], stretch.samples - done);
            left.resize(static_cast<std::size_t>(length));
            right.resize(static_cast<std::size_t>(length));
            for (int i = 0; i < length; ++i) {
                const auto x = input(n + i, stretch);
                left[i] = x.left;
                right[i] = x.right;
            }
            by_block.process_block(left, right, stretch.settings);
            for (int i = 0; i < length; ++i, ++n) {
                const auto y = by_sample.process(input(n, stretch), stretch.settings);
                ASSERT_EQ(std::bit_cast<std::uint32_t>(left[i]),
                          std::bit_cast<std::uint32_t>(y.left))
                    << "sample " << n << ", block " << block;
                ASSERT_EQ(std::bit_cast<std::uint32_t>(right[i]),
                          std::bit_cast<std::uint32_t>(y.right))
                    << "sample " << n << ", block " << block;
            }
            done += length;
        }
    }
}

} // namespace kelvar_dsp::dsp::testing
