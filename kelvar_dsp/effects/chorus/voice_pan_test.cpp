/*
 * Checks the chorus panning against worked values: the gains for each voice count and spread, and
 * each voice's offset, including settings outside the ranges a control can give, which must behave
 * like their clamped counterparts.
 */
#include "kelvar_dsp/effects/chorus/voice_pan.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelvar_dsp::effects {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Expected gains worked out in double precision from g = sqrt(2 / n) and the
// angles ((2i / (n - 1) - 1) spread + 1) pi / 4.
TEST(VoicePanGains, FollowTheEqualPowerLaw) {
    struct Case {
        std::uint8_t voices;
        float spread;
        VoicePanGains expected;
    };
    // Out-of-range cases take their expected gains from a call with the clamped setting, so they
    // test only that the clamping matches: nine voices play as four, spreads above 1 or infinite
    // act as 1, and spreads below 0 or NaN act as 0.
    const Case cases[] = {
        {0, 1.0f, {}},
        {1, 0.3f, {{{1.0f, 1.0f}}}},
        {2, 1.0f, {{{1.0f, 0.0f}, {0.0f, 1.0f}}}},
        {2, 0.0f, {{{0.7071068f, 0.7071068f}, {0.7071068f, 0.7071068f}}}},
        {3, 0.5f, {{{0.7543445f, 0.3124597f}, {0.5773503f, 0.5773503f}, {0.3124597f, 0.7543445f}}}},
        {4,
         1.0f,
         {{{0.7071068f, 0.0f},
           {0.6123724f, 0.3535534f},
           {0.3535534f, 0.6123724f},
           {0.0f, 0.7071068f}}}},
        {4,
         0.25f,
         {{{0.5879378f, 0.3928475f},
           {0.531631f, 0.4662279f},
           {0.4662279f, 0.531631f},
           {0.3928475f, 0.5879378f}}}},
        // Settings no knob can reach: more voices than the chorus has, a
        // spread beyond its range or not a number.
        {9, 1.0f, voice_pan_gains(4, 1.0f)},
        {3, 7.0f, voice_pan_gains(3, 1.0f)},
        {3, kInfinity, voice_pan_gains(3, 1.0f)},
        {3, -2.0f, voice_pan_gains(3, 0.0f)},
        {3, kNaN, voice_pan_gains(3, 0.0f)},
    };
    // All four slots are checked, so voices beyond the count must come back with zero gain.
    for (const Case& c : cases) {
        const VoicePanGains gains = voice_pan_gains(c.voices, c.spread);
        for (int i = 0; i < kChorusMaxVoices; ++i) {
            EXPECT_NEAR(gains[i].left, c.expected[i].left, 1e-6f)
                << int(c.voices) << " voices, spread " << c.spread << ", voice " << i;
            EXPECT_NEAR(gains[i].right, c.expected[i].right, 1e-6f)
                << int(c.voices) << " voices, spread " << c.spread << ", voice " << i;
        }
    }
}

TEST(VoiceSpreadOffset, PlacesVoicesEvenlyAcrossTheSpread) {
    struct Case {
        std::uint8_t voices;
        int index;
        float spread;
        float expected;
    };
    // Worked case: four voices, index 1, spread 0.6 gives (2 x 1 / 3 - 1) x 0.6 = -0.2; an
    // infinite spread is held to 1, putting the last voice at 1, while NaN falls to 0.
    const Case cases[] = {
        {0, 0, 1.0f, 0.0f}, {1, 0, 1.0f, 0.0f},      {2, 0, 1.0f, -1.0f}, {2, 1, 1.0f, 1.0f},
        {3, 1, 0.8f, 0.0f}, {3, 2, 0.5f, 0.5f},      {4, 1, 0.6f, -0.2f}, {4, 0, 0.25f, -0.25f},
        {4, 3, kNaN, 0.0f}, {4, 3, kInfinity, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(voice_spread_offset(c.voices, c.index, c.spread), c.expected, 1e-6f)
            << int(c.voices) << " voices, voice " << c.index << ", spread " << c.spread;
    }
}

} // namespace
} // namespace kelvar_dsp::effects
