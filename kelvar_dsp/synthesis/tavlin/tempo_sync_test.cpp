/*
 * Checks both tempo-sync functions against worked divisions and tempos. The cases include clamped,
 * NaN and infinite tempos, the unsynced division values, and delay times pushed against the time
 * parameter's range.
 */
#include "kelvar_dsp/params/fx/effect_groups.hpp"
#include "kelvar_dsp/synthesis/tavlin/tempo_sync.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelvar_dsp::synthesis::tavlin {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST(TempoSyncedRate, DivisionsAtTempo) {
    struct Case {
        std::uint8_t division;
        float tempo_bpm;
        float rate_hz;
    };
    // Division 7 (0.75 beats) at 90 BPM is 1.5 / 0.75 = 2 Hz, and division 6 (0.6666667 beats) at
    // 60 BPM is about 1.5 Hz.
    for (const Case c :
         {Case{5, 120.0f, 2.0f}, Case{11, 120.0f, 12.0f}, Case{1, 120.0f, 0.125f},
          Case{12, 120.0f, 16.0f}, Case{7, 90.0f, 2.0f}, Case{6, 60.0f, 1.5f},
          // Tempo clamped to 1..999 BPM, not-a-number and infinity as 120.
          Case{5, 0.0f, 1.0f / 60.0f}, Case{5, -30.0f, 1.0f / 60.0f},
          Case{5, 5000.0f, 999.0f / 60.0f}, Case{5, kNaN, 2.0f}, Case{5, kInfinity, 2.0f}}) {
        const auto rate = tempo_synced_rate(c.division, c.tempo_bpm);
        ASSERT_TRUE(rate.has_value()) << int(c.division);
        EXPECT_FLOAT_EQ(*rate, c.rate_hz) << int(c.division) << " at " << c.tempo_bpm;
    }
    // Index 0 means free running; 13 and 255 lie past the tables.
    for (const std::uint8_t free : {0, 13, 255}) {
        EXPECT_FALSE(tempo_synced_rate(free, 120.0f).has_value()) << int(free);
    }
}

TEST(SyncedDelayTime, DivisionsAtTempoWithinTheTimeRange) {
    params::fx::DelayParams delay{effects::DelaySettings{}};
    // The default delay settings leave the division unsynced, so no time comes back.
    EXPECT_FALSE(synced_delay_time(delay, 120.0f).has_value());
    struct Case {
        std::int32_t division;
        float tempo_bpm;
        float time_s;
    };
    // These expectations bound the delay time to 0.02..2 s. A tempo of 0 floors to 1 BPM, giving
    // 60 s clamped to 2. Infinity gives 0 s, raised to 0.02. 1/32 at 999 BPM is 7.5 / 999 ≈ 0.0075
    // s, also raised to 0.02.
    for (const Case c : {Case{1, 120.0f, 2.0f}, Case{12, 300.0f, 0.025f}, Case{5, 120.0f, 0.5f},
                         Case{7, 100.0f, 0.45f}, Case{12, 999.0f, 0.02f}, Case{5, 0.0f, 2.0f},
                         Case{5, kNaN, 0.5f}, Case{5, kInfinity, 0.02f}}) {
        delay.sync.set_value(c.division);
        const auto time = synced_delay_time(delay, c.tempo_bpm);
        ASSERT_TRUE(time.has_value()) << c.division;
        EXPECT_FLOAT_EQ(*time, c.time_s) << c.division << " at " << c.tempo_bpm;
    }
}

} // namespace
} // namespace kelvar_dsp::synthesis::tavlin
