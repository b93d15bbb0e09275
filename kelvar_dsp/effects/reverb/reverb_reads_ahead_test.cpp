#include "kelvar_dsp/dsp/xorshift32.hpp"
#include "kelvar_dsp/effects/reverb/reverb_reads_ahead.hpp"
#include "kelvar_dsp/testing/effects/reverb/plain_network_match.hpp"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>

namespace kelvar_dsp::effects {
namespace {

// A line of 40 samples filled with noise and written `written` samples in
// all, so that its write position and the wrap lie where the case wants.
DelayLine noisy_line(int written) {
    DelayLine line(40);
    dsp::Xorshift32 noise{0x1234567u};
    for (int n = 0; n < written; ++n) {
        line.write(noise_sample(noise));
    }
    return line;
}

// What the line reads at sample `ahead` of a run: after `ahead` more
// writes (their values do not matter to a read that reaches past them).
DelayLine advanced(DelayLine line, std::size_t ahead) {
    for (std::size_t n = 0; n < ahead; ++n) {
        line.write(-7.0f);
    }
    return line;
}

TEST(ReverbReadsAhead, GiveWhatTheLineReadsAfterTheWritesInBetween) {
    struct Case {
        int written;
        std::size_t first;
        float delays[4];
    };
    const Case cases[] = {
        {100, 0, {20.25f, 20.5f, 20.75f, 20.9f}}, // one whole delay, two loads
        {100, 4, {20.75f, 20.9f, 21.05f, 21.3f}}, // the whole delay steps inside the four
        {83, 2, {30.5f, 31.5f, 32.5f, 36.99f}},   // taps across the wrap, up to the longest
        {41, 1, {8.0f, 8.0f, 8.0f, 8.0f}},        // whole delays read the stored samples
        {120, 0, {0.5f, 50.0f, 12.0f, 12.5f}},    // clamped to 1 and to the longest
    };
    for (const Case& c : cases) {
        const DelayLine line = noisy_line(c.written);
        const auto longest = dsp::lanes::splat(line.longest_delay());
        alignas(16) float got[4];
        _mm_store_ps(got, read_four_ahead(line, _mm_loadu_ps(c.delays), longest, c.first));
        for (std::size_t i = 0; i < 4; ++i) {
            const float expected = advanced(line, c.first + i).read(c.delays[i]);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(expected))
                << c.written << " lane " << i;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(read_ahead(line, c.delays[i], c.first + i)),
                      std::bit_cast<std::uint32_t>(expected))
                << c.written << " lane " << i;
        }
    }
}

TEST(ReverbReadsAhead, WholeReadsComeFourNeighboursAtATime) {
    for (const int written : {100, 83, 41, 40}) {
        const DelayLine line = noisy_line(written);
        for (const std::uint64_t back : {std::uint64_t{9}, std::uint64_t{25}, std::uint64_t{40}}) {
            for (const std::size_t first : {std::size_t{0}, std::size_t{5}}) {
                alignas(16) float got[4];
                _mm_store_ps(got, read_at_four_ahead(line, back, first));
                for (std::size_t i = 0; i < 4; ++i) {
                    const float expected = advanced(line, first + i).read_at(back);
                    EXPECT_EQ(got[i], expected) << written << " back " << back << " lane " << i;
                    EXPECT_EQ(read_at_ahead(line, back, first + i), expected);
                }
            }
        }
    }
}

} // namespace
} // namespace kelvar_dsp::effects
