/*
 * Feeds OscBuffer scripted samples and checks where window_start lands: a rise from at or below 0
 * to above 0.01 publishes the 1024 samples from that edge, and without one the window moves
 * whenever the writer comes within two samples of its start.
 */
#include "kelvar_dsp/osc_buffer.hpp"

#include <gtest/gtest.h>

namespace kelvar_dsp {
namespace {

TEST(OscBuffer, RisingEdgePublishesWindowAfter1024Samples) {
    OscBuffer scope;
    scope.push(0.0f);
    scope.push(0.0f);
    for (int i = 2; i < 1025; ++i) {
        scope.push(0.5f);
    }
    // The edge is at index 2; publishing needs write + 1 - 2 to reach 1024, so the last push here,
    // at index 1024, falls one short.
    EXPECT_EQ(scope.window_start(), 0u) << "1025 samples: the edge window is not complete";
    scope.push(0.5f); // the 1026th sample
    EXPECT_EQ(scope.window_start(), 2u);
    const auto window = scope.snapshot();
    EXPECT_EQ(window[0], 0.5f);
    EXPECT_EQ(window[1023], 0.5f);
}

TEST(OscBuffer, EdgeMustFollowSampleAtOrBelowZero) {
    OscBuffer scope;
    for (float x : {-0.005f, 0.005f, 0.02f}) {
        scope.push(x);
    }
    for (int i = 3; i < 2046; ++i) {
        scope.push(0.02f);
    }
    // No trigger was armed, so only the free-running rule moves the window.
    EXPECT_EQ(scope.window_start(), 0u);
    scope.push(0.02f); // 2047th push
    // At index 2046, (2046 + 2) % 2048 meets the start 0, which then moves to (2046 + 2048 - 1023)
    // % 2048 = 1023.
    EXPECT_EQ(scope.window_start(), 1023u);
}

TEST(OscBuffer, SilenceRunsFreeEvery1023Samples) {
    OscBuffer scope;
    int pushes = 0;
    auto push_until = [&](int count) {
        for (; pushes < count; ++pushes) {
            scope.push(0.0f);
        }
    };
    push_until(2046);
    EXPECT_EQ(scope.window_start(), 0u);
    push_until(2047);
    EXPECT_EQ(scope.window_start(), 1023u);
    push_until(2047 + 1022);
    EXPECT_EQ(scope.window_start(), 1023u);
    push_until(2047 + 1023);
    EXPECT_EQ(scope.window_start(), 2046u);
    push_until(2047 + 2 * 1023);
    EXPECT_EQ(scope.window_start(), 1021u);
    push_until(2047 + 3 * 1023);
    EXPECT_EQ(scope.window_start(), 2044u);
}

TEST(OscBuffer, ConstantSignalArmsOnlyAtItsFirstSample) {
    OscBuffer scope;
    for (int i = 0; i < 1024; ++i) {
        scope.push(0.3f);
    }
    EXPECT_EQ(scope.window_start(), 0u); // triggered at index 0, published at once
    for (int i = 1024; i < 4000; ++i) {
        scope.push(0.3f);
    }
    // With no further edge the window runs free: 0 -> ... as for silence.
    EXPECT_NE(scope.window_start(), 0u);
}

} // namespace
} // namespace kelvar_dsp
