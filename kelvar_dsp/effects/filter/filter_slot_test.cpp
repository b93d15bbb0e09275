#include "kelvar_dsp/dsp/xorshift32.hpp"
#include "kelvar_dsp/effects/filter/filter_slot.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace kelvar_dsp::effects::filter {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The slot runs both channels in the lanes of one section: it must equal a
// state-variable filter per channel with the mix formula, bit for bit, under
// every mode, moving and hostile settings and hostile inputs.
TEST(FilterSlot, IsOneStateVariableFilterPerChannel) {
    const float rate_hz = 48000.0f;
    FilterSlot slot(rate_hz);
    StateVariableFilter left;
    StateVariableFilter right;
    dsp::Xorshift32 random{0x5eed};
    const auto uniform = [&random] { return static_cast<float>(random.next() >> 8) * 0x1p-24f; };
    const float hostile[] = {kNan, kInf, -kInf, 1e30f, -1e30f, 0.0f};
    for (int n = 0; n < 40000; ++n) {
        FilterSettings s;
        s.mode = static_cast<FilterMode>((n / 700) % 5);
        s.cutoff_hz = 20.0f + 20000.0f * uniform() * uniform();
        s.resonance = 1.2f * uniform() - 0.1f;
        s.mix = (n / 1100) % 3 == 0 ? 1.0f : 1.4f * uniform() - 0.2f;
        if (n % 997 < 6) {
            s.cutoff_hz = hostile[n % 6];
            s.resonance = hostile[(n + 1) % 6];
            s.mix = hostile[(n + 2) % 6];
        }
        float in_left = 2.0f * uniform() - 1.0f;
        float in_right = (n / 300) % 2 == 0 ? 0.0f : 1e-30f * uniform();
        if (n % 1301 == 5) {
            in_left = kInf;
        } else if (n % 1999 == 3) {
            in_left = 3e38f; // the states overflow
        }
        if (n % 1709 == 9) {
            in_right = kNan;
        }
        const StereoSample got = slot.process({in_left, in_right}, s);

        const float x_left = std::isfinite(in_left) ? in_left : 0.0f;
        const float x_right = std::isfinite(in_right) ? in_right : 0.0f;
        left.mode = s.mode;
        right.mode = s.mode;
        const float wet_left = left.process(x_left, s.cutoff_hz, s.resonance, rate_hz);
        const float wet_right = right.process(x_right, s.cutoff_hz, s.resonance, rate_hz);
        // The mix held within 0..1, a NaN one 0.
        const float mix = std::isfinite(s.mix) ? std::min(std::max(s.mix, 0.0f), 1.0f) : 0.0f;
        const float expected_left = mix == 1.0f ? wet_left : x_left + (wet_left - x_left) * mix;
        const float expected_right =
            mix == 1.0f ? wet_right : x_right + (wet_right - x_right) * mix;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(got.left),
                  std::bit_cast<std::uint32_t>(expected_left))
            << n;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(got.right),
                  std::bit_cast<std::uint32_t>(expected_right))
            << n;
    }
}

// A block is the same samples one at a time, bit for bit: odd lengths, the
// settings (mode included) changing between blocks, hostile settings and
// inputs that break the states, and silence that decays into the range
// where the states are cleared.
TEST(FilterSlot, BlocksAreTheSamplesOneAtATime) {
    const float rate_hz = 44100.0f;
    FilterSlot by_sample(rate_hz);
    FilterSlot by_block(rate_hz);
    dsp::Xorshift32 random{0xb10c};
    const auto uniform = [&random] { return static_cast<float>(random.next() >> 8) * 0x1p-24f; };
    const float hostile[] = {kNan, kInf, -kInf, 1e30f, -1e30f, 0.0f};
    std::vector<float> left;
    std::vector<float> right;
    int n = 0;
    for (int block = 0; block < 600; ++block) {
        FilterSettings s;
        s.mode = static_cast<FilterMode>(block % 5);
        s.cutoff_hz = 20.0f + 20000.0f * uniform() * uniform();
        s.resonance = 1.2f * uniform() - 0.1f;
        s.mix = block % 3 == 0 ? 1.0f : 1.4f * uniform() - 0.2f;
        if (block % 17 == 4) {
            s.cutoff_hz = hostile[block % 6];
            s.resonance = hostile[(block + 1) % 6];
            s.mix = hostile[(block + 2) % 6];
        }
        const std::size_t length = 1 + random.next() % (block % 4 == 0 ? 700u : 67u);
        left.resize(length);
        right.resize(length);
        for (std::size_t i = 0; i < length; ++i, ++n) {
            const bool quiet = n % 30000 > 20000;
            left[i] = quiet ? 0.0f : 2.0f * uniform() - 1.0f;
            right[i] = quiet ? 1e-30f * uniform() : (n % 2 == 0 ? -left[i] : 0.25f);
            if (n % 5003 == 11) {
                left[i] = 3e38f; // the states overflow
            } else if (n % 4001 == 7) {
                right[i] = n % 2 == 0 ? kNan : -kInf;
            }
        }
        std::vector<StereoSample> expected;
        for (std::size_t i = 0; i < length; ++i) {
            expected.push_back(by_sample.process({left[i], right[i]}, s));
        }
        by_block.process_block(left, right, s);
        for (std::size_t i = 0; i < length; ++i) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(left[i]),
                      std::bit_cast<std::uint32_t>(expected[i].left))
                << block << " " << i;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(right[i]),
                      std::bit_cast<std::uint32_t>(expected[i].right))
                << block << " " << i;
        }
    }
}

} // namespace
} // namespace kelvar_dsp::effects::filter
