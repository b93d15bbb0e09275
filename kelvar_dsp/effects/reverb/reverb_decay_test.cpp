/*
 * Checks the decay functions against worked values: decay times at chosen sizes, the damping
 * cutoff and pole, a line gain that loses 60 dB over its decay time, and the Room and Hall output
 * gains at two rates and three size and damp corners. The last test builds real networks and reads
 * back the gain they configured, so the line lengths each network picks at the rate are checked as
 * well.
 */
#include "kelvar_dsp/effects/reverb/hall_reverb.hpp"
#include "kelvar_dsp/effects/reverb/reverb_decay.hpp"
#include "kelvar_dsp/effects/reverb/room_reverb.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace kelvar_dsp::effects {
namespace {

TEST(ReverbDecay, DecayTimesFollowTheSize) {
    struct Case {
        double (*decay_time_s)(float);
        float size;
        double expected_s;
    };
    // Hall at size 0.5 is 12^0.5 = 3.4641 s; Room at size 1 is 4134 / (0.1215 x 44100) = 10.68 s.
    const Case cases[] = {
        {room_decay_time_s, 0.0f, 0.6051666}, {room_decay_time_s, 0.5f, 1.2379901},
        {room_decay_time_s, 1.0f, 10.684101}, {hall_decay_time_s, 0.0f, 1.0},
        {hall_decay_time_s, 0.5f, 3.4641016}, {hall_decay_time_s, 1.0f, 12.0},
        {plate_decay_time_s, 0.0f, 0.8},      {plate_decay_time_s, 1.0f, 8.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.decay_time_s(c.size), c.expected_s, 1e-6) << c.size;
    }
}

TEST(ReverbDecay, DampingCutoffRunsFrom20kHzTo1kHz) {
    EXPECT_DOUBLE_EQ(damping_cutoff_hz(0.0f), 20000.0);
    // Damp 0.5 gives 20000 / sqrt(20) = 4472.136 Hz.
    EXPECT_NEAR(damping_cutoff_hz(0.5f), 4472.136, 1e-3);
    EXPECT_NEAR(damping_cutoff_hz(1.0f), 1000.0, 1e-9);
    EXPECT_NEAR(damping_pole(1000.0, 44100.0f), 0.8672085, 1e-6);
}

TEST(ReverbDecay, LineGainLoses60DbOverTheDecayTime) {
    // A 1201-sample line at 44100 Hz with T = 12 s: G = 10^(-3 x 1201 / (12 x 44100)).
    const LineParams p = line_params(1201, 12.0, 0.25, 44100.0f);
    EXPECT_NEAR(p.gain, 0.98444535f, 1e-6f);
    EXPECT_NEAR(p.blend, std::pow(0.98444535f, 4.0f), 1e-6f);
    EXPECT_EQ(p.damping, 0.25f);
    // After T / (n / fs) passes the line is down by 60 dB.
    EXPECT_NEAR(std::pow(static_cast<double>(p.gain), 12.0 * 44100.0 / 1201.0), 0.001, 1e-6);
}

TEST(ReverbDecay, RoomAndHallGainsEvenOutTheLoudnessOfTheirLoops) {
    // Worked out independently in double precision from each network's line
    // lengths at the rate.
    struct Case {
        bool hall;
        float fs;
        float size;
        float damp;
        double gain;
    };
    // Size 1 with damp 0 gives the longest and brightest loops and so the lowest gain, and size 0
    // with damp 1 the highest; the results at 44100 and 48000 Hz stay within about 0.3 % of each
    // other.
    const Case cases[] = {
        {false, 44100.0f, 0.5f, 0.5f, 0.0371334263}, {false, 44100.0f, 1.0f, 0.0f, 0.0128011802},
        {false, 44100.0f, 0.0f, 1.0f, 0.051017283},  {false, 48000.0f, 0.5f, 0.5f, 0.0371636338},
        {false, 48000.0f, 1.0f, 0.0f, 0.0128155695}, {false, 48000.0f, 0.0f, 1.0f, 0.0510277499},
        {true, 44100.0f, 0.5f, 0.5f, 0.910627206},   {true, 44100.0f, 1.0f, 0.0f, 0.431427483},
        {true, 44100.0f, 0.0f, 1.0f, 2.21549753},    {true, 48000.0f, 0.5f, 0.5f, 0.912417557},
        {true, 48000.0f, 1.0f, 0.0f, 0.432184984},   {true, 48000.0f, 0.0f, 1.0f, 2.21849547},
    };
    for (const Case& c : cases) {
        float gain = 0.0f;
        if (c.hall) {
            HallReverb hall(c.fs);
            hall.configure(c.size, c.damp);
            gain = hall.gain();
        } else {
            RoomReverb room(c.fs);
            room.configure(c.size, c.damp);
            gain = room.gain();
        }
        // The gains span 0.0128 to 2.22, so the tolerance scales with the expected value.
        EXPECT_NEAR(gain, c.gain, c.gain * 1e-5) << c.hall << " " << c.fs << " " << c.size;
    }
}

} // namespace
} // namespace kelvar_dsp::effects
