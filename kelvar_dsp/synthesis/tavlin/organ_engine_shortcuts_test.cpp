#include "kelvar_dsp/synthesis/tavlin/organ_engine.hpp"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>

namespace kelvar_dsp::synthesis::tavlin {

// The engine's glide shortcut, which the plain voice goes without.
struct OrganEngineInternals {
    static bool gains_settled(const OrganEngine& engine) { return engine.gains_settled_; }
    static void unsettle_gains(OrganEngine& engine) { engine.gains_settled_ = false; }
};

namespace {

const KeyTravelSettings kStandardTravel{};

// The organ sample computed plainly, without the engine's
// shortcuts: when a setting changed, every setting recomputed (as for a
// first snapshot, the wheels rebuilt and their batch dropped too); every
// glide stepped; every manual summed from this sample's wheel signals,
// silent manuals included.
float plain_organ_sample(OrganEngine& engine, const EngineSnapshot& s, bool changed) {
    if (changed) {
        engine.cached.percussion_on = kSnapshotUnseen;
    }
    engine.apply_snapshot(s);
    OrganEngineInternals::unsettle_gains(engine);
    engine.wheels.tick();
    const WheelSignals& signals = engine.wheels.crosstalk_signals();
    const Manual::Buses upper = engine.upper.render(signals, engine.inverse_rate);
    const Manual::Buses lower = engine.lower.render(signals, engine.inverse_rate);
    const PedalManual::Buses pedal = engine.pedal.render(signals, engine.inverse_rate);
    return engine.mix_buses(upper, lower, pedal);
}

// One performance: the settings change now and then (drawbars, percussion,
// key compression, vintage, tuning, expression gliding), keys go down and
// up on all three manuals, and long stretches hold still or fall silent.
struct Performance {
    EngineSnapshot settings;

    // Returns true when it changed a setting.
    bool before_sample(int i, OrganEngine& engine) {
        KeyboardManual<ManualGeometry>& upper = engine.upper;
        const EngineSnapshot before = settings;
        switch (i) {
        case 100:
            settings.upper_drawbars = {8, 8, 8, 0, 0, 0, 0, 0, 0};
            settings.lower_drawbars = {0, 0, 6, 6, 0, 0, 0, 0, 0};
            settings.pedal_drawbars = {5, 3};
            break;
        case 500:
            for (const int key : {24, 28, 31}) {
                upper.press_key(key, 0.9f, kStandardTravel);
            }
            engine.lower.press_key(12, 0.5f, kStandardTravel);
            engine.pedal.press_key(0, 1.0f, kStandardTravel);
            break;
        case 3001:
            settings.percussion_on = 1;
            settings.percussion_fast = 1;
            break;
        case 5003:
            settings.key_compression = 1;
            upper.press_key(40, 1.0f, kStandardTravel);
            break;
        case 7000:
            upper.release_key(24, kStandardTravel);
            settings.upper_drawbars[8] = 8;
            break;
        case 9011:
            settings.vintage = 0;
            settings.tuning_hz = 452.0f;
            break;
        case 11000:
            for (int key = 0; key < 61; ++key) {
                upper.release_key(key, kStandardTravel);
                engine.lower.release_key(key, kStandardTravel);
            }
            engine.pedal.release_key(0, kStandardTravel);
            break;
        case 15000:
            settings.vintage = 1;
            settings.percussion_third = 1;
            upper.press_key(33, 0.3f, kStandardTravel);
            break;
        default:
            break;
        }
        // The expression glides down and back in the middle.
        if (i >= 8000 && i < 8400) {
            settings.expression = 1.0f - 0.001f * static_cast<float>(i - 8000);
        } else if (i >= 8400 && i < 8800) {
            settings.expression = 0.6f + 0.001f * static_cast<float>(i - 8400);
        }
        return !snapshots_equal(before, settings);
    }
};

TEST(OrganEngineShortcuts, EverySampleEqualsThePlainVoiceBitForBit) {
    for (const WheelKernel kernel : {WheelKernel::Sse2, WheelKernel::Avx2, WheelKernel::Avx512}) {
        if (!cpu_runs(kernel)) {
            continue;
        }
        OrganEngine engine(48000.0f);
        OrganEngine plain(48000.0f);
        engine.set_kernel(kernel);
        plain.set_kernel(kernel);
        Performance performance;
        Performance plain_performance;
        int settled = 0;
        for (int i = 0; i < 20000; ++i) {
            performance.before_sample(i, engine);
            const bool changed = plain_performance.before_sample(i, plain);
            settled += OrganEngineInternals::gains_settled(engine) ? 1 : 0;
            const float a = engine.render_organ_sample(performance.settings);
            const float b = plain_organ_sample(plain, plain_performance.settings, changed);
            ASSERT_EQ(std::bit_cast<std::uint32_t>(a), std::bit_cast<std::uint32_t>(b))
                << "sample " << i << " kernel " << static_cast<int>(kernel);
        }
        // The glides came to rest between the changes.
        EXPECT_GT(settled, 10000);
    }
}

} // namespace
} // namespace kelvar_dsp::synthesis::tavlin
