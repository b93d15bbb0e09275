/*
 * Runs one FilterSlot beside two StateVariableFilters, one per channel, for 40000 steps, feeding
 * both the same settings and inputs and comparing each slot output bit for bit with the reference
 * filter's output passed through the mix formula. The settings change at every step, and some
 * steps inject non-finite, huge or zero cutoffs, resonances, mixes and inputs.
 */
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
    // The top 24 bits of the state scaled by 2^-24 give values in [0, 1) that a float holds
    // exactly.
    const auto uniform = [&random] { return static_cast<float>(random.next() >> 8) * 0x1p-24f; };
    const float hostile[] = {kNan, kInf, -kInf, 1e30f, -1e30f, 0.0f};
    for (int n = 0; n < 40000; ++n) {
        FilterSettings s;
        // Values 0 .. 4, so mode 4, past Notch, is checked to act as Lowpass in both.
        s.mode = static_cast<FilterMode>((n / 700) % 5);
        s.cutoff_hz = 20.0f + 20000.0f * uniform() * uniform();
        s.resonance = 1.2f * uniform() - 0.1f;
        s.mix = (n / 1100) % 3 == 0 ? 1.0f : 1.4f * uniform() - 0.2f;
        // Six steps in each 997 take the hostile cutoff, resonance and mix, each offset by one,
        // e.g. n = 0 gives cutoff NaN, resonance infinity, mix -infinity.
        if (n % 997 < 6) {
            s.cutoff_hz = hostile[n % 6];
            s.resonance = hostile[(n + 1) % 6];
            s.mix = hostile[(n + 2) % 6];
        }
        float in_left = 2.0f * uniform() - 1.0f;
        // The right channel is silent or below 1e-30, so its states reach the tiny-state clearing.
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

        // The reference gets the non-finite inputs as zero, as the slot does.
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
        // Comparing the bits also tells -0 from +0 and lets a NaN match only an identical NaN.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(got.left),
                  std::bit_cast<std::uint32_t>(expected_left))
            << n;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(got.right),
                  std::bit_cast<std::uint32_t>(expected_right))
            << n;
    }
}

} // namespace
} // namespace kelvar_dsp::effects::filter
