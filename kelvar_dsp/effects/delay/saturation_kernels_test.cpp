#include "kelvar_dsp/effects/delay/saturation_kernels.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace kelvar_dsp::effects {
namespace {

// Every path this CPU runs gives the bits of the SSE2 one, which is the
// one-sample step's; across the whole range a write can reach, the edges of
// the series' range, zeros of both signs and the smallest values, and a
// count that leaves a pair over after the four-lane steps.
TEST(SaturationKernels, EveryPathGivesTheSameBits) {
    std::vector<float> in;
    for (float x = -25.0f; x <= 25.0f; x += 0.0037f) {
        in.push_back(x);
    }
    for (const float x :
         {0.0f, -0.0f, 20.0f, -20.0f, 19.999998f, 1e-30f, std::numeric_limits<float>::denorm_min(),
          std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()}) {
        in.push_back(x);
    }
    if (in.size() % 2 != 0) {
        in.push_back(0.5f);
    }
    if (in.size() % 4 == 0) {
        in.insert(in.end(), {0.25f, -0.75f});
    }
    std::vector<float> expected(in.size());
    saturate_sse2(in.data(), expected.data(), in.size());
    for (std::size_t i = 0; i < in.size(); i += 997) {
        EXPECT_NEAR(expected[i], std::tanh(in[i]), 1e-7f) << in[i];
    }
    struct Path {
        const char* name;
        bool runs;
        SaturationKernel kernel;
    };
    const Path paths[] = {{"AVX2", __builtin_cpu_supports("avx2") != 0, saturate_avx2},
                          {"AVX-512", __builtin_cpu_supports("avx512f") != 0, saturate_avx512}};
    for (const Path& path : paths) {
        if (!path.runs) {
            continue;
        }
        std::vector<float> out(in.size());
        path.kernel(in.data(), out.data(), in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(out[i]),
                      std::bit_cast<std::uint32_t>(expected[i]))
                << path.name << " at " << in[i];
        }
    }
}

} // namespace
} // namespace kelvar_dsp::effects
