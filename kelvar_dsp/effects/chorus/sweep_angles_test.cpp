#include "kelvar_dsp/effects/chorus/sweep_angles.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace kelvar_dsp::effects {
namespace {

// Phases across every quarter and its edges, a slow sweep's steps, and a few
// outside [0, 1) that lfo_angle hands to the math library.
std::vector<double> phases() {
    std::vector<double> x;
    for (const double edge : {0.0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0}) {
        x.push_back(edge);
        x.push_back(std::nextafter(edge, 0.0));
        x.push_back(std::nextafter(edge, 1.0));
    }
    double phase = 0.0;
    for (int i = 0; i < 5000; ++i) {
        phase += 0.8 / 48000.0 * (1 + i % 37);
        phase -= std::floor(phase);
        x.push_back(phase);
    }
    for (const double outside : {-0.1, 1.5, std::numeric_limits<double>::quiet_NaN(), 0.3}) {
        x.push_back(outside);
    }
    // A count that is not a multiple of four.
    x.push_back(0.7);
    return x;
}

TEST(SweepAngles, EveryKernelGivesTheBitsOfLfoAngle) {
    const std::vector<double> x = phases();
    for (const AngleKernel kernel : {AngleKernel::Plain, AngleKernel::Avx2}) {
        if (!cpu_runs(kernel)) {
            continue;
        }
        std::vector<double> sines(x.size());
        std::vector<double> cosines(x.size());
        sweep_angles(x.data(), sines.data(), cosines.data(), x.size(), kernel);
        for (std::size_t i = 0; i < x.size(); ++i) {
            const LfoAngle at = lfo_angle(x[i]);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(sines[i]), std::bit_cast<std::uint64_t>(at.sine))
                << x[i];
            EXPECT_EQ(std::bit_cast<std::uint64_t>(cosines[i]),
                      std::bit_cast<std::uint64_t>(at.cosine))
                << x[i];
        }
    }
}

} // namespace
} // namespace kelvar_dsp::effects
