/*
 * Checks StereoBiquad against two separate Biquad objects with the same coefficients, bit for bit.
 * It runs five matched designs at 48 kHz through noise, decaying inputs and non-finite inputs.
 */
#include "kelvar_dsp/effects/eq/stereo_biquad.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace kelvar_dsp::effects::eq {
namespace {

// The two-lane section is the plain pair of sections, bit for bit: noise,
// decays into the tiny-state range, and inputs that break one channel at a
// time, through every kind of design.
TEST(StereoBiquad, IsTwoBiquadsBitForBit) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::uint32_t state = 0x12345u;
    const auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits, 0..16777215, divided by 2^23 give 0 to just under 2, so the samples lie
        // in -1 to just under 1.
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    };
    for (const EqBand band :
         {EqBand{EqBandKind::LowCut, 40.0f}, EqBand{EqBandKind::LowShelf, 120.0f, 12.0f},
          EqBand{EqBandKind::Peak, 900.0f, -18.0f, 6.0f},
          EqBand{EqBandKind::HighShelf, 7000.0f, 30.0f}, EqBand{EqBandKind::HighCut, 3000.0f}}) {
        const BiquadCoefficients<double> c = Biquad::design_matched(band, 48000.0f);
        StereoBiquad stereo;
        stereo.set_coefficients(c);
        Biquad left;
        Biquad right;
        left.coefficients = c;
        right.coefficients = c;
        for (int n = 0; n < 6000; ++n) {
            double x_left = noise();
            double x_right = -0.5 * noise();
            if (n >= 2000 && n < 4000) {
                x_left = 0.0; // decays into subnormals and is cut off
                // This keeps the right channel fed with values far below the 1e-30 state cut-off.
                x_right = 1e-300 * x_right;
            }
            // Lone non-finite inputs hit the left channel, then the right, then both, so each
            // lane's fault handling is checked on its own.
            if (n == 4100) {
                x_left = inf;
            } else if (n == 4200) {
                x_right = nan;
            } else if (n == 4300) {
                x_left = 1e308;
                x_right = -inf;
            }
            // _mm_set_pd takes the high lane first, so x_left lands in lane 0.
            const __m128d y = stereo.process(_mm_set_pd(x_right, x_left));
            const double expected_left = left.process(x_left);
            const double expected_right = right.process(x_right);
            // Comparing bit patterns means NaN outputs and the sign of zero must match too; a
            // plain == would fail on any NaN.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(_mm_cvtsd_f64(y)),
                      std::bit_cast<std::uint64_t>(expected_left))
                << "kind " << int(band.kind) << " sample " << n;
            // unpackhi copies lane 1 into lane 0, where _mm_cvtsd_f64 reads it.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(_mm_cvtsd_f64(_mm_unpackhi_pd(y, y))),
                      std::bit_cast<std::uint64_t>(expected_right))
                << "kind " << int(band.kind) << " sample " << n;
        }
    }
}

} // namespace
} // namespace kelvar_dsp::effects::eq
