#include "kelvar_dsp/dsp/same_bits.hpp"
#include "kelvar_dsp/effects/distortion/distortion.hpp"
#include "kelvar_dsp/effects/distortion/half_band.hpp"
#include "kelvar_dsp/effects/distortion/kernels.hpp"
#include "kelvar_dsp/effects/distortion/shapers.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace kelvar_dsp::effects::distortion {
namespace {

// Values spread over -range..range, with the edges that matter put in front.
std::vector<float> spread(float range, std::vector<float> edges, int count) {
    std::uint32_t state = 0x1234567u;
    for (int n = 0; n < count; ++n) {
        state = state * 1664525u + 1013904223u;
        const float unit = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
        // Cubed, so that small magnitudes are well covered too.
        edges.push_back(range * unit * unit * unit);
    }
    return edges;
}

// A kernel gives the SSE2 one's bits, so the block step sounds the same on every processor.
void expect_bits_of_sse_two(DistortionKernel kernel) {
    // Soft antiderivatives: around 0, at and past the linear range, up to any driven input.
    const std::vector<float> points = spread(
        100000.0f, {0.0f, -0.0f, 1e-30f, -1e-7f, 19.999998f, 20.0f, -20.000002f, 1e4f}, 4001);
    std::vector<double> sse(points.size());
    std::vector<double> avx(points.size());
    soft_antiderivatives(DistortionKernel::Sse2, points.data(), sse.data(), points.size());
    soft_antiderivatives(kernel, points.data(), avx.data(), points.size());
    for (std::size_t n = 0; n < points.size(); ++n) {
        ASSERT_EQ(sse[n], avx[n]) << points[n];
    }

    // The gain's exponential over every logarithm it can take (0.02..16 and a step past).
    const std::vector<float> logs = spread(4.0f, {0.0f, -3.97f, 2.83f}, 3001);
    std::vector<float> sse_gains(logs.size());
    std::vector<float> avx_gains(logs.size());
    automatic_gains(DistortionKernel::Sse2, logs.data(), sse_gains.data(), logs.size());
    automatic_gains(kernel, logs.data(), avx_gains.data(), logs.size());
    for (std::size_t n = 0; n < logs.size(); ++n) {
        ASSERT_TRUE(dsp::same_bits(sse_gains[n], avx_gains[n])) << logs[n];
    }

    // The logarithms of the gain's target ratios (0.02..16).
    std::vector<float> ratios;
    for (float x = 0.02f; x <= 16.0f; x *= 1.0037f) {
        ratios.push_back(x);
    }
    std::vector<float> sse_logs(ratios.size());
    std::vector<float> avx_logs(ratios.size());
    gain_logarithms(DistortionKernel::Sse2, ratios.data(), sse_logs.data(), ratios.size());
    gain_logarithms(kernel, ratios.data(), avx_logs.data(), ratios.size());
    for (std::size_t n = 0; n < ratios.size(); ++n) {
        ASSERT_TRUE(dsp::same_bits(sse_logs[n], avx_logs[n])) << ratios[n];
    }

    // Half-band sums over windows of loud and quiet samples.
    const std::vector<float> samples = spread(4.0f, {}, 4096);
    for (std::size_t n = 0; n + kHalfBandTaps <= samples.size(); n += 7) {
        ASSERT_TRUE(dsp::same_bits(half_band_sum(&samples[n]), half_band_sum_avx2(&samples[n])))
            << n;
    }
}

TEST(DistortionKernels, AvxTwoGivesTheBitsOfSseTwo) {
    if (!cpu_runs(DistortionKernel::Avx2)) {
        GTEST_SKIP() << "no AVX2 here";
    }
    expect_bits_of_sse_two(DistortionKernel::Avx2);
}

TEST(DistortionKernels, AvxFiveTwelveGivesTheBitsOfSseTwo) {
    if (!cpu_runs(DistortionKernel::Avx512)) {
        GTEST_SKIP() << "no AVX-512 here";
    }
    expect_bits_of_sse_two(DistortionKernel::Avx512);
}

} // namespace
} // namespace kelvar_dsp::effects::distortion
