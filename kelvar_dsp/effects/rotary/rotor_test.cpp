/*
 * Checks Rotor at 48 kHz against its design: each speed change covers 95 % of its span in the
 * design's time, the brake stops the horn well before the drum, the phase stays within one turn
 * both ways, and the block paths match single steps bit for bit.
 */
#include "kelvar_dsp/effects/rotary/rotor.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace kelvar_dsp::effects::rotary {
namespace {

constexpr float kRate_hz = 48000.0f;

// Steps lround(seconds × 48000) times with one fixed target: 1.8 s is 86400 steps, 0.01 s is 480.
void turn(Rotor& rotor, double target_rps, bool braking, double seconds) {
    const auto samples = static_cast<int>(std::lround(seconds * kRate_hz));
    for (int n = 0; n < samples; ++n) {
        rotor.step(target_rps, braking);
    }
}

TEST(Rotor, SpeedChangesCoverNinetyFivePercentInTheirTime) {
    struct Case {
        const char* what;
        const RotorDesign& design;
        RotarySpeed from;
        RotarySpeed to;
        double seconds;
    };
    const Case cases[] = {
        {"horn up to fast", kHornDesign, RotarySpeed::Stop, RotarySpeed::Fast, 1.8},
        {"drum up to fast", kDrumDesign, RotarySpeed::Stop, RotarySpeed::Fast, 7.0},
        {"horn down to slow", kHornDesign, RotarySpeed::Fast, RotarySpeed::Slow, 2.4},
        {"drum down to slow", kDrumDesign, RotarySpeed::Fast, RotarySpeed::Slow, 5.5},
        {"horn up from slow", kHornDesign, RotarySpeed::Slow, RotarySpeed::Fast, 1.8},
    };
    for (const Case& c : cases) {
        Rotor rotor(c.design, kRate_hz);
        // The enum's stored value indexes speeds_rps: Fast is 2, so the horn's target is 6.7 and
        // the drum's -6.2.
        const double from = c.design.speeds_rps[static_cast<int>(c.from)];
        const double to = c.design.speeds_rps[static_cast<int>(c.to)];
        turn(rotor, from, false, 60.0);
        ASSERT_NEAR(rotor.speed_rps(), from, 1e-9) << c.what;
        // Stopping 480 samples short and then taking them lands on exactly T × 48000 steps, after
        // which (1 - c) to that power, exp(-2.9957) = 0.05, of the change is left: covered is 0.95
        // and short_of stays below it.
        turn(rotor, to, false, c.seconds - 0.01);
        const double short_of = (rotor.speed_rps() - from) / (to - from);
        turn(rotor, to, false, 0.01);
        const double covered = (rotor.speed_rps() - from) / (to - from);
        EXPECT_LT(short_of, 0.95) << c.what;
        EXPECT_NEAR(covered, 0.95, 1e-6) << c.what;
        turn(rotor, to, false, 60.0);
        EXPECT_NEAR(rotor.speed_rps(), to, 1e-9) << c.what;
    }
}

TEST(Rotor, TheBrakeStopsTheHornLongBeforeTheDrum) {
    Rotor horn(kHornDesign, kRate_hz);
    Rotor drum(kDrumDesign, kRate_hz);
    const auto fast = static_cast<int>(RotarySpeed::Fast);
    turn(horn, kHornDesign.speeds_rps[fast], false, 30.0);
    turn(drum, kDrumDesign.speeds_rps[fast], false, 60.0);
    int horn_stopped = -1;
    int drum_stopped = -1;
    for (int n = 0; n < 10 * static_cast<int>(kRate_hz); ++n) {
        horn.step(0.0, true);
        drum.step(0.0, true);
        // Exact comparison works because next_speed returns a literal 0.0 once the target is 0 and
        // the speed is under 0.01 rps, while the decay by itself never reaches zero.
        if (horn_stopped < 0 && horn.speed_rps() == 0.0) {
            horn_stopped = n;
        }
        if (drum_stopped < 0 && drum.speed_rps() == 0.0) {
            drum_stopped = n;
        }
    }
    // A value of -1 means the rotor never stood within the 10 s; the expected stops, about 1.30 s
    // for the horn and 2.95 s for the drum, fall well inside.
    ASSERT_GT(horn_stopped, 0);
    ASSERT_GT(drum_stopped, 0);
    // Exponential decay to below 0.01 rps: ln(670) / ln(1/0.05) x 0.6 s for the horn.
    EXPECT_NEAR(horn_stopped / kRate_hz, std::log(6.7 / 0.01) / std::log(20.0) * 0.6, 0.01);
    EXPECT_NEAR(drum_stopped / kRate_hz, std::log(6.2 / 0.01) / std::log(20.0) * 1.375, 0.01);
    // Stopped rotors stand still.
    const double phase = horn.phase();
    horn.step(0.0, true);
    EXPECT_EQ(horn.phase(), phase);
}

TEST(Rotor, PhaseStaysWithinOneTurnBothWays) {
    Rotor horn(kHornDesign, kRate_hz);
    Rotor drum(kDrumDesign, kRate_hz);
    // 96000 steps are 2 s; the drum's negative target drives its phase down through 0 and the
    // horn's up through 1, so both wrap directions are checked on each sample.
    for (int n = 0; n < 96000; ++n) {
        horn.step(6.7, false);
        drum.step(-6.2, false);
        ASSERT_GE(horn.phase(), 0.0);
        ASSERT_LT(horn.phase(), 1.0);
        ASSERT_GE(drum.phase(), 0.0);
        ASSERT_LT(drum.phase(), 1.0);
    }
}

TEST(Rotor, BlockStepsAreSingleStepsToTheBit) {
    // Speeding up, settled at speed (where the block holds the speed and
    // only turns the phase, through many wraps both ways), braking to a
    // stop and standing.
    struct Stretch {
        double target_rps;
        bool braking;
        double seconds;
    };
    const Stretch stretches[] = {
        {6.7, false, 3.0}, {6.7, false, 80.0}, {-6.2, false, 80.0}, {0.7, false, 2.0},
        {0.0, true, 8.0},  {0.0, false, 1.0},  {0.0, false, 1.0},
    };
    // The horn alone, and the horn paired with the drum (which settles
    // later, so they are stepped apart, then interleaved). At the lowest
    // rate the drum settles in the fewest steps.
    constexpr float kLowRate_hz = 8000.0f;
    const auto same = [](double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    Rotor single_horn(kHornDesign, kLowRate_hz);
    Rotor single_drum(kDrumDesign, kLowRate_hz);
    Rotor block_horn(kHornDesign, kLowRate_hz);
    Rotor paired_horn(kHornDesign, kLowRate_hz);
    Rotor paired_drum(kDrumDesign, kLowRate_hz);
    // Blocks of 37 samples do not divide 8000, so block edges fall at varying points within each
    // stretch and each speed change.
    std::vector<double> horn_phases(37);
    std::vector<double> paired_horn_phases(37);
    std::vector<double> paired_drum_phases(37);
    for (const Stretch& s : stretches) {
        // Truncated: 3 s gives 24000 / 37 = 648 blocks, 23976 samples; every rotor skips the same
        // remainder, so they stay in step.
        const auto blocks = static_cast<int>(s.seconds * kLowRate_hz / 37.0);
        for (int b = 0; b < blocks; ++b) {
            block_horn.step_block(s.target_rps, s.braking, horn_phases);
            // The drum's target is the horn's negated, so in the stretch aimed at -6.2 the drum
            // runs toward +6.2.
            Rotor::step_blocks(paired_horn, s.target_rps, paired_horn_phases, paired_drum,
                               -s.target_rps, paired_drum_phases, s.braking);
            for (std::size_t k = 0; k < horn_phases.size(); ++k) {
                single_horn.step(s.target_rps, s.braking);
                single_drum.step(-s.target_rps, s.braking);
                ASSERT_TRUE(same(horn_phases[k], single_horn.phase()));
                ASSERT_TRUE(same(paired_horn_phases[k], single_horn.phase()));
                ASSERT_TRUE(same(paired_drum_phases[k], single_drum.phase()));
            }
            ASSERT_TRUE(same(block_horn.speed_rps(), single_horn.speed_rps()));
            ASSERT_TRUE(same(paired_horn.speed_rps(), single_horn.speed_rps()));
            ASSERT_TRUE(same(paired_drum.speed_rps(), single_drum.speed_rps()));
        }
    }
}

} // namespace
} // namespace kelvar_dsp::effects::rotary
