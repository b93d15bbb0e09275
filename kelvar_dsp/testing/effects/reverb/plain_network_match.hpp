#pragma once

// Test support: the reverb networks' tests hold each network against the
// same network written out plainly, sample for sample.

#include "kelvar_dsp/dsp/xorshift32.hpp"
#include "kelvar_dsp/effects/effect_frame_values.hpp"

#include <cstdint>
#include <gtest/gtest.h>

namespace kelvar_dsp::effects {

// Deterministic noise in -1 .. 1.
inline float noise_sample(dsp::Xorshift32& noise) {
    return static_cast<float>(noise.next() >> 8) * 0x1p-23f - 1.0f;
}

// Feeds `network` and `plain` `burst` samples of stereo noise and then
// silence up to `total` samples; every output pair must be the same.
// `plain.step(left, right, network)` reads the network's configured values.
template <typename Network, typename Plain>
void expect_same_samples(Network& network, Plain& plain, int burst, int total, std::uint32_t seed) {
    dsp::Xorshift32 noise{seed};
    for (int n = 0; n < total; ++n) {
        const float left = n < burst ? noise_sample(noise) : 0.0f;
        const float right = n < burst ? noise_sample(noise) : 0.0f;
        const StereoSample expected = plain.step(left, right, network);
        const StereoSample got = network.process(left, right);
        ASSERT_EQ(got.left, expected.left) << n;
        ASSERT_EQ(got.right, expected.right) << n;
    }
}

} // namespace kelvar_dsp::effects
