/*
 * Tests of the organ engine and the drawbar curve, each building an EngineSnapshot, applying or
 * rendering it, then reading the engine's public fields. They cover the drawbar gain curve, the
 * smoothing, pedal and percussion coefficients at a given rate, and the clamping of low or
 * unusable rates. They also cover how percussion reshapes the registration targets, the expression
 * range, and field-by-field snapshot comparison with NaN and signed zero. The sound tests render
 * samples and check pitch and peak, key compression across manuals, single-triggered percussion,
 * and what reset keeps.
 */
#include "kelvar_dsp/synthesis/tavlin/drawbar_gain.hpp"
#include "kelvar_dsp/synthesis/tavlin/one_pole_smoother.hpp"
#include "kelvar_dsp/synthesis/tavlin/organ_engine.hpp"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <vector>

namespace kelvar_dsp::synthesis::tavlin {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const KeyTravelSettings kStandardTravel{};

// Decibels to linear amplitude: -20 dB gives 0.1, -4.5 dB about 0.596.
float db_gain(double db) {
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

// Only the upper 8' drawbar out, everything else off.
EngineSnapshot plain_eight_foot() {
    EngineSnapshot s;
    s.upper_drawbars[2] = 8.0f;
    return s;
}

TEST(DrawbarGain, WholeAndFractionalPositions) {
    // Expected gains at whole positions: 8 is 1.0, 7 is -3 dB (0.708), 6 is -6 dB (0.501) and 3 is
    // -20 dB (0.1).
    const float whole[] = {0.0f,       0.02483134f, 0.04954502f, 0.1f, 0.1737801f,
                           0.2985383f, 0.5011872f,  0.7079458f,  1.0f};
    for (int position = 0; position <= 8; ++position) {
        EXPECT_FLOAT_EQ(drawbar_gain(static_cast<float>(position)), whole[position])
            << "position " << position;
    }
    EXPECT_EQ(drawbar_gain(8.0f), 1.0f);
    // Below position 1 the gain is linear: half of position 1's 0.02483134 is 0.01241567.
    EXPECT_FLOAT_EQ(drawbar_gain(0.5f), 0.01241567f);
    // Between whole positions the level moves in decibels.
    EXPECT_FLOAT_EQ(drawbar_gain(6.5f), db_gain(-4.5));
    // Out of range clamps: above 8 gives full gain, while negative and NaN positions give silence.
    EXPECT_EQ(drawbar_gain(9.0f), 1.0f);
    EXPECT_EQ(drawbar_gain(-1.0f), 0.0f);
    EXPECT_EQ(drawbar_gain(kNaN), 0.0f);
}

TEST(OrganEngineCoefficients, ValuesAt44100Hz) {
    OrganEngine engine(44100.0f);
    EXPECT_EQ(engine.sample_rate, 44100.0f);
    // Single-precision results of 1 - exp(-1 / (T x rate)) and 1 - exp(-2 pi f / rate).
    EXPECT_EQ(engine.coef_10ms, 0.0022649765f);
    EXPECT_EQ(engine.coef_5ms, 0.0045248866f);
    // Solving 1 - exp(-2 pi f / 44100) = 0.0349921 for f puts the pedal low-pass corner at about
    // 250 Hz.
    EXPECT_EQ(engine.pedal_lowpass_coef, 0.0349920988f);
    EXPECT_EQ(smoothing_coef_5ms(44100.0f), 0.0045248866f);
    float cell = 0.0f;
    // The two-argument form stores the coefficient in the cell and returns that same value.
    EXPECT_EQ(smoothing_coef_5ms(44100.0f, cell), cell);
    EXPECT_EQ(cell, 0.0045248866f);
    EXPECT_EQ(OnePoleSmoother(44100.0f).coefficient, 0.0045248866f);
    // Unusable rates take the 48 kHz coefficient.
    for (const float rate : {0.0f, -1.0f, kNaN, std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(smoothing_coef_5ms(rate), 0.00415802f) << rate;
    }

    // The percussion envelope computes its coefficients at the first mix.
    EXPECT_EQ(engine.percussion.sample_rate, 0.0f);
    engine.render_organ_sample(EngineSnapshot{});
    EXPECT_EQ(engine.percussion.sample_rate, 44100.0f);
    // 6.9077... is ln(1000), so the fast decay falls 60 dB in one second and the slow decay, over
    // 4 x 44100 samples, in four seconds.
    EXPECT_DOUBLE_EQ(engine.percussion.fast_decay, std::exp(-6.907755278982137 / 44100.0));
    EXPECT_DOUBLE_EQ(engine.percussion.slow_decay, std::exp(-6.907755278982137 / 176400.0));
    EXPECT_DOUBLE_EQ(engine.percussion.recharge,
                     1.0 - std::exp(-1.0 / (static_cast<double>(0.03f) * 44100.0)));
    EXPECT_EQ(engine.percussion.filter_coef, 0.0141465664f);
}

TEST(OrganEngineCoefficients, RatesAtOrBelow8000HzWorkAt8000Hz) {
    // A NaN rate fails every comparison, so it must be caught explicitly and lands on 8000 Hz like
    // the low rates.
    for (const float rate : {8000.0f, 4000.0f, 0.0f, -44100.0f, kNaN}) {
        const OrganEngine engine(rate);
        EXPECT_EQ(engine.sample_rate, 8000.0f) << rate;
        EXPECT_EQ(engine.inverse_rate, 1.0f / 8000.0f);
        // The wheel bank is built at the same clamped rate as the engine.
        EXPECT_EQ(engine.wheels.sample_rate(), 8000.0);
    }
}

TEST(OrganEngineSettings, PercussionRegistrationTargets) {
    struct Case {
        bool soft;
        bool fast;
        float drawbar_level;
        float percussion_level;
    };
    // The normal percussion level is 3.0 and fast multiplies it by 1.5 (4.5); soft gives 1.5036
    // and soft fast 2.2554, the same 1.5 ratio. Only non-soft percussion drops the drawbar level.
    for (const Case c : {Case{false, false, 0.60512f, 3.0f}, Case{false, true, 0.60512f, 4.5f},
                         Case{true, false, 1.0f, 1.5036f}, Case{true, true, 1.0f, 2.2554f}}) {
        OrganEngine engine(48000.0f);
        EngineSnapshot s = plain_eight_foot();
        s.upper_drawbars[8] = 8.0f;
        s.percussion_on = 1;
        s.percussion_soft = c.soft ? 1 : 0;
        s.percussion_fast = c.fast ? 1 : 0;
        engine.apply_snapshot(s);
        EXPECT_FLOAT_EQ(engine.drawbar_level_target, c.drawbar_level);
        EXPECT_FLOAT_EQ(engine.percussion_level_target, c.percussion_level);
        // With percussion on, the upper 1' drawbar target is 0 whatever its position, while the 8'
        // stays at full.
        EXPECT_EQ(engine.upper_gain_target[8], 0.0f);
        EXPECT_EQ(engine.upper_gain_target[2], 1.0f);
    }
    OrganEngine engine(48000.0f);
    EngineSnapshot s = plain_eight_foot();
    s.upper_drawbars[8] = 8.0f;
    engine.apply_snapshot(s);
    EXPECT_EQ(engine.drawbar_level_target, 1.0f);
    EXPECT_EQ(engine.percussion_level_target, 0.0f);
    EXPECT_EQ(engine.upper_gain_target[8], 1.0f);

    // Switching percussion on fades the 1' contacts out within about 10 ms.
    for (int i = 0; i < 9600; ++i) {
        engine.render_organ_sample(s);
    }
    s.percussion_on = 1;
    // 480 samples are 10 ms at 48 kHz, one time constant of the glide, so the 1' gain falls from 1
    // to about exp(-1) = 0.368.
    for (int i = 0; i < 480; ++i) {
        engine.render_organ_sample(s);
    }
    EXPECT_LT(engine.upper_gain[8], 0.37f);
    EXPECT_GT(engine.upper_gain[8], 0.36f);
}

TEST(OrganEngineSettings, ExpressionSpansFortyDecibels) {
    OrganEngine engine(48000.0f);
    EngineSnapshot s = plain_eight_foot();
    struct Case {
        float expression;
        float gain;
    };
    // 1 maps to 0 dB, 0.5 to -20 dB and 0 to -40 dB; values below 0 clamp to -40 dB, while NaN
    // gives unity gain.
    for (const Case c : {Case{1.0f, 1.0f}, Case{0.0f, 0.01f}, Case{0.5f, 0.1f}, Case{-2.0f, 0.01f},
                         Case{kNaN, 1.0f}}) {
        s.expression = c.expression;
        engine.apply_snapshot(s);
        EXPECT_FLOAT_EQ(engine.expression_gain, c.gain) << c.expression;
    }
}

TEST(OrganEngineSettings, SnapshotsCompareFieldByFieldWithNaNAlwaysChanged) {
    EngineSnapshot a = plain_eight_foot();
    EngineSnapshot b = a;
    EXPECT_TRUE(snapshots_equal(a, b));
    b.lower_drawbars[4] = 1.0f;
    EXPECT_FALSE(snapshots_equal(a, b));
    b = a;
    b.tuning_hz = kNaN;
    // NaN never equals itself, so a snapshot holding one differs even from itself.
    EXPECT_FALSE(snapshots_equal(b, b));
    b = a;
    b.vintage = 1;
    EXPECT_FALSE(snapshots_equal(a, b));

    // A NaN in the cached copy makes every later sample recompute.
    OrganEngine engine(48000.0f);
    EngineSnapshot s = plain_eight_foot();
    // The NaN drawbar gives a target of 0, and its cached copy makes the next apply_snapshot
    // recompute, overwriting the poked 0.25.
    s.upper_drawbars[0] = kNaN;
    engine.apply_snapshot(s);
    EXPECT_EQ(engine.upper_gain_target[0], 0.0f);
    engine.upper_gain_target[2] = 0.25f;
    engine.apply_snapshot(s);
    EXPECT_EQ(engine.upper_gain_target[2], 1.0f);
    // Without a NaN an unchanged snapshot recomputes nothing.
    s.upper_drawbars[0] = 0.0f;
    engine.apply_snapshot(s);
    engine.upper_gain_target[2] = 0.25f;
    engine.apply_snapshot(s);
    EXPECT_EQ(engine.upper_gain_target[2], 0.25f);
}

TEST(OrganEngineSettings, SnapshotCompareSeesEveryFieldAlone) {
    std::vector<float EngineSnapshot::*> scalars = {&EngineSnapshot::tuning_hz,
                                                    &EngineSnapshot::expression};
    // Accessors for all 22 float fields: nine upper, nine lower and two pedal drawbars, plus
    // tuning and expression.
    std::vector<std::function<float&(EngineSnapshot&)>> floats;
    for (int i = 0; i < 9; ++i) {
        floats.push_back([i](EngineSnapshot& s) -> float& { return s.upper_drawbars[i]; });
        floats.push_back([i](EngineSnapshot& s) -> float& { return s.lower_drawbars[i]; });
    }
    for (int i = 0; i < 2; ++i) {
        floats.push_back([i](EngineSnapshot& s) -> float& { return s.pedal_drawbars[i]; });
    }
    for (float EngineSnapshot::*field : scalars) {
        floats.push_back([field](EngineSnapshot& s) -> float& { return s.*field; });
    }
    const EngineSnapshot base = plain_eight_foot();
    for (std::size_t f = 0; f < floats.size(); ++f) {
        EngineSnapshot changed = base;
        // Each field changed alone must be seen in both argument orders.
        floats[f](changed) += 0.5f;
        EXPECT_FALSE(snapshots_equal(base, changed)) << "float " << f;
        EXPECT_FALSE(snapshots_equal(changed, base)) << "float " << f;
        floats[f](changed) = kNaN;
        EXPECT_FALSE(snapshots_equal(changed, changed)) << "float " << f;
        EngineSnapshot zero = base;
        floats[f](zero) = 0.0f;
        // 0 and -0 compare equal, so the comparison is by value here, not by bits.
        floats[f](changed) = -0.0f;
        EXPECT_TRUE(snapshots_equal(zero, changed)) << "float " << f;
    }
    for (std::uint8_t EngineSnapshot::*flag :
         {&EngineSnapshot::percussion_on, &EngineSnapshot::percussion_third,
          &EngineSnapshot::percussion_soft, &EngineSnapshot::percussion_fast,
          &EngineSnapshot::key_compression, &EngineSnapshot::vintage}) {
        EngineSnapshot changed = base;
        // Toggling bit 0 flips each flag between 0 and 1 alone.
        changed.*flag ^= 1;
        EXPECT_FALSE(snapshots_equal(base, changed));
    }
}

TEST(OrganEngineSettings, TuningAndVintageReachTheWheels) {
    OrganEngine engine(48000.0f);
    EngineSnapshot s;
    s.vintage = 0;
    s.tuning_hz = 466.0f;
    engine.apply_snapshot(s);
    EXPECT_EQ(engine.wheels.tuning_hz(), 466.0);
    // With vintage off, the wheel table's leakage is zero.
    EXPECT_EQ(engine.wheels.table().leak_gain, 0.0f);
    // A NaN tuning leaves the wheels at the last usable tuning, 466 Hz.
    s.tuning_hz = kNaN;
    engine.apply_snapshot(s);
    EXPECT_EQ(engine.wheels.tuning_hz(), 466.0);
    s.vintage = 1;
    engine.apply_snapshot(s);
    EXPECT_GT(engine.wheels.table().leak_gain, 0.0f);
}

struct ToneMeasure {
    double frequency_hz;
    double amplitude;
};

// Frequency from the rising zero crossings and peak amplitude of a settled
// tone, over one second at 48 kHz.
ToneMeasure measure_tone(OrganEngine& engine, const EngineSnapshot& s) {
    // 4800 samples (100 ms) let the key contacts and glides settle before measuring.
    for (int i = 0; i < 4800; ++i) {
        engine.render_organ_sample(s);
    }
    float previous = engine.render_organ_sample(s);
    double first_crossing = -1.0;
    double last_crossing = 0.0;
    int crossings = 0;
    double peak = 0.0;
    for (int i = 1; i <= 48000; ++i) {
        const float x = engine.render_organ_sample(s);
        peak = std::max(peak, static_cast<double>(std::fabs(x)));
        if (previous <= 0.0f && x > 0.0f) {
            // Linear interpolation of the crossing between samples i-1 and i: previous = -0.1 and
            // x = 0.3 put it a quarter of the way, at i - 0.75.
            const double at = i - 1 + previous / (previous - x);
            // The first crossing only starts the count; each later one closes a whole period.
            if (first_crossing < 0.0) {
                first_crossing = at;
            } else {
                ++crossings;
            }
            last_crossing = at;
        }
        previous = x;
    }
    // Whole periods divided by their span in seconds give the frequency.
    return {crossings * 48000.0 / (last_crossing - first_crossing), peak};
}

TEST(OrganEngineSound, EightFootAOnTheUpperManualIsAPureTone) {
    for (const float tuning : {440.0f, 466.0f}) {
        OrganEngine engine(48000.0f);
        EngineSnapshot s = plain_eight_foot();
        s.tuning_hz = tuning;
        // MIDI note 69 is upper key 33: wheel 46 on the 8' bus, trim 0 dB.
        engine.upper.press_key(33, 1.0f, kStandardTravel);
        const ToneMeasure tone = measure_tone(engine, s);
        EXPECT_NEAR(tone.frequency_hz, tuning, 0.01) << tuning;
        // Amplitude tolerance is relative, one part in ten thousand of 0.028.
        EXPECT_NEAR(tone.amplitude, 0.028, 0.028 * 1e-4) << tuning;
    }
}

TEST(OrganEngineSound, KeyCompressionFollowsTheKeysOfAllManuals) {
    struct Case {
        int upper_keys;
        int lower_keys;
        int pedal_keys;
        double db;
    };
    // Keys count across all three manuals: 2 keys give -1.16 dB and 3 give -2.03 dB, while 11 and
    // 25 keys both give -5 dB, so counts past the table's last entry keep its gain.
    for (const Case c : {Case{1, 0, 0, 0.0}, Case{2, 0, 0, -1.1598}, Case{1, 1, 1, -2.0291},
                         Case{6, 4, 1, -4.9998}, Case{10, 10, 5, -4.9998}}) {
        OrganEngine engine(48000.0f);
        EngineSnapshot s = plain_eight_foot();
        s.key_compression = 1;
        for (int k = 0; k < c.upper_keys; ++k) {
            engine.upper.press_key(k, 1.0f, kStandardTravel);
        }
        for (int k = 0; k < c.lower_keys; ++k) {
            engine.lower.press_key(k, 1.0f, kStandardTravel);
        }
        for (int k = 0; k < c.pedal_keys; ++k) {
            engine.pedal.press_key(k, 1.0f, kStandardTravel);
        }
        // 100 ms of samples before the gain is read.
        for (int i = 0; i < 4800; ++i) {
            engine.render_organ_sample(s);
        }
        EXPECT_NEAR(engine.key_compression_gain, db_gain(c.db), 1e-5) << c.db;
    }
    // Off: no compression whatever is held.
    OrganEngine engine(48000.0f);
    for (int k = 0; k < 8; ++k) {
        engine.upper.press_key(k, 1.0f, kStandardTravel);
    }
    for (int i = 0; i < 4800; ++i) {
        engine.render_organ_sample(plain_eight_foot());
    }
    // With compression off, the gain stays exactly 1 however many keys are down.
    EXPECT_EQ(engine.key_compression_gain, 1.0f);
}

TEST(OrganEngineSound, PercussionIsSingleTriggeredByTheUpperManual) {
    OrganEngine engine(48000.0f);
    EngineSnapshot s = plain_eight_foot();
    s.percussion_on = 1;
    s.percussion_fast = 1;
    engine.upper.press_key(30, 1.0f, kStandardTravel);
    for (int i = 0; i < 48000; ++i) {
        engine.render_organ_sample(s);
    }
    // Fast decay: 60 dB in one second.
    EXPECT_NEAR(engine.percussion.level, 0.001, 1e-5);
    // Another key while one is held adds no new attack; below 1e-7 the
    // envelope is exactly silent.
    engine.upper.press_key(40, 1.0f, kStandardTravel);
    // Two more seconds would take 0.001 down to about 1e-9, under the 1e-7 floor, so the level
    // reads exactly 0.
    for (int i = 0; i < 96000; ++i) {
        engine.render_organ_sample(s);
    }
    EXPECT_EQ(engine.percussion.level, 0.0);

    // Released and settled, the envelope recharges (30 ms time constant).
    engine.upper.release_key(30, kStandardTravel);
    engine.upper.release_key(40, kStandardTravel);
    // 100 ms is about 3.3 time constants of 30 ms, so recharge reaches about 1 - exp(-3.3),
    // roughly 0.96.
    for (int i = 0; i < 4800; ++i) {
        engine.render_organ_sample(s);
    }
    EXPECT_GT(engine.percussion.level, 0.9);

    // A lower chord neither triggers nor discharges it.
    const double charged = engine.percussion.level;
    engine.lower.press_key(10, 1.0f, kStandardTravel);
    engine.lower.press_key(14, 1.0f, kStandardTravel);
    for (int i = 0; i < 4800; ++i) {
        engine.render_organ_sample(s);
    }
    // The level may keep recharging, so it only has to stay at or above the charged value.
    EXPECT_GE(engine.percussion.level, charged);
}

TEST(OrganEngineSound, ResetReturnsTheVoiceToRestButKeepsTheWheels) {
    OrganEngine engine(48000.0f);
    EngineSnapshot s = plain_eight_foot();
    s.pedal_drawbars = {8.0f, 8.0f};
    s.key_compression = 1;
    engine.upper.press_key(30, 1.0f, kStandardTravel);
    engine.upper.press_key(31, 1.0f, kStandardTravel);
    engine.pedal.press_key(5, 1.0f, kStandardTravel);
    for (int i = 0; i < 9600; ++i) {
        engine.render_organ_sample(s);
    }
    const auto phases = engine.wheels.phases();
    // After reset the wheel phases are unchanged and the drawbar targets kept. The percussion
    // envelope is full (1.0), the pedal low-pass and key compression are back to rest, and no keys
    // are down.
    engine.reset();
    EXPECT_EQ(engine.wheels.phases(), phases);
    EXPECT_EQ(engine.percussion.level, 1.0);
    EXPECT_EQ(engine.pedal_lowpass, 0.0f);
    EXPECT_EQ(engine.key_compression_gain, 1.0f);
    EXPECT_EQ(engine.upper_gain_target[2], 1.0f);
    EXPECT_EQ(engine.upper.keys_down + engine.pedal.keys_down, 0u);
}

} // namespace
} // namespace kelvar_dsp::synthesis::tavlin
