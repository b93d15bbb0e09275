/*
 * Checks the tone wheel bank against the numbers its tables imply. The tests cover pitches and
 * increments from the gear ratios, the tuning clamp, silencing at 0.45 of the rate, and vintage
 * levels and harmonic bands. They also cover crosstalk pairing, the sine polynomial and fold,
 * bit-exact agreement between the batched bank and a plain sample-by-sample reference, identical
 * bits from every kernel, and a spectral check of one pure wheel. output_signals recovers a single
 * sample's raw outputs by running the batch kernel from the bank's current phases.
 */
#include "kelvar_dsp/synthesis/tavlin/tone_wheel_bank.hpp"
#include "kelvar_dsp/synthesis/tavlin/tone_wheel_tick.hpp"

#include <bit>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <numbers>

namespace kelvar_dsp::synthesis::tavlin {
namespace {

// The variation is seeded, so every call gives an identical bank.
ToneWheelBank vintage_bank(float rate_hz) {
    return ToneWheelBank(vintage_on_variation(), rate_hz);
}

// This sample's signal per wheel, before crosstalk: the bank's batch kernel
// run from the bank's current phases, so that the current sample falls in
// lane 0.
WheelSignals output_signals(const ToneWheelBank& bank) {
    const WheelTable& table = bank.table();
    const auto phases = bank.phases();
    auto batch = std::make_unique<WheelBatch>();
    for (int k = 0; k < kWheelSlots; ++k) {
        // Starting one increment back puts lane 0, which holds start plus one increment, exactly
        // on the current phase.
        batch->start_phase[k] = phases[k] - table.increment[k];
    }
    compute_wheel_batch(bank.kernel(), table, *batch);
    WheelSignals signals{};
    for (int k = 0; k < kWheelSlots; ++k) {
        // Only lane 0 is used; the other lanes hold later samples.
        signals[k] = batch->output[k][0];
    }
    return signals;
}

TEST(ToneWheelFrequencies, GearRatiosGiveTheWheelPitchesAndIncrements) {
    const ToneWheelBank bank = vintage_bank(48000.0f);
    struct Case {
        int wheel;
        double hz;
    };
    // Wheel 10 is 88 / 64 of the 40 Hz drive, 55 Hz. Wheel 84 is 108 / 70 of 40 × 64 Hz, and wheel
    // 85 is the first on the 3840 Hz drive.
    for (const Case c : {Case{1, 32.6923077}, Case{10, 55.0}, Case{49, 523.0769231},
                         Case{84, 3949.7142857}, Case{85, 4189.0909091}, Case{91, 5924.5714286}}) {
        EXPECT_NEAR(bank.wheel_frequency_hz(c.wheel), c.hz, 1e-6) << "wheel " << c.wheel;
    }
    // f / rate x 2^32, truncated.
    EXPECT_EQ(bank.table().increment[1], 2925258u);
    EXPECT_EQ(bank.table().increment[10], 4921316u);
    EXPECT_EQ(bank.table().increment[91], 530121677u);
    // At 44.1 kHz: 55 / 44100 × 2^32 ≈ 5356535.3, truncated.
    EXPECT_EQ(vintage_bank(44100.0f).table().increment[10], 5356535u);
}

TEST(ToneWheelFrequencies, TuningIsClampedAndNonFiniteTuningIgnored) {
    ToneWheelBank bank = vintage_bank(48000.0f);
    // 500 and 300 clamp to 480 and 400; 466 then lies inside the range and scales every wheel by
    // 466 / 440.
    bank.set_tuning(500.0f);
    EXPECT_EQ(bank.tuning_hz(), 480.0);
    bank.set_tuning(300.0f);
    EXPECT_EQ(bank.tuning_hz(), 400.0);
    bank.set_tuning(466.0f);
    EXPECT_NEAR(bank.wheel_frequency_hz(10), 55.0 * 466.0 / 440.0, 1e-9);
    const auto increments = bank.table().increment;
    // Non-finite values return before rebuild, so both the tuning and the table stay as they were.
    bank.set_tuning(std::numeric_limits<float>::quiet_NaN());
    bank.set_tuning(std::numeric_limits<float>::infinity());
    EXPECT_EQ(bank.tuning_hz(), 466.0);
    EXPECT_EQ(bank.table().increment, increments);
}

TEST(ToneWheelLimits, WheelsAndHarmonicsAtOrAboveTheLimitAreSilenced) {
    // At 8000 Hz the limit is 3600 Hz.
    const ToneWheelBank low_bank = vintage_bank(8000.0f);
    const WheelTable& low = low_bank.table();
    // Wheel 82 is 88 / 64 × 2560 = 3520 Hz, under the limit. Wheel 83 is 67 / 46 × 2560 ≈ 3728.7
    // Hz, over it.
    EXPECT_GT(low.increment[82], 0u);
    EXPECT_GT(low.level[82], 0.0f);
    for (int n = 83; n <= 91; ++n) {
        EXPECT_EQ(low.increment[n], 0u) << n;
        EXPECT_EQ(low.level[n], 0.0f) << n;
        EXPECT_EQ(low.second[n], 0.0f) << n;
        EXPECT_EQ(low.third[n], 0.0f) << n;
    }
    // A third needs 3f < 3600. Wheel 63 at ≈1174.8 Hz gives ≈3524 Hz, while wheel 64 at ≈1244.4 Hz
    // gives ≈3733 Hz.
    EXPECT_GT(low.third[63], 0.0f);
    for (int n = 64; n <= 91; ++n) {
        EXPECT_EQ(low.third[n], 0.0f) << n;
    }

    // At these rates even wheel 91's third, ≈17774 Hz, is under the limit. So the second appears
    // only above wheel 12 and the fifth only up to it, just as the level bands set them.
    for (const float rate : {44100.0f, 96000.0f}) {
        const ToneWheelBank rate_bank = vintage_bank(rate);
        const WheelTable& bank = rate_bank.table();
        for (int n = 1; n <= kWheelCount; ++n) {
            EXPECT_GT(bank.increment[n], 0u) << n;
            EXPECT_GT(bank.third[n], 0.0f) << n;
            EXPECT_EQ(bank.second[n] > 0.0f, n > 12) << n;
            EXPECT_EQ(bank.fifth[n] > 0.0f, n <= 12) << n;
        }
    }
    // A rate below 1 or NaN is taken as 1 Hz: everything silent.
    const ToneWheelBank degenerate = vintage_bank(std::numeric_limits<float>::quiet_NaN());
    // The NaN rate fails the constructor's comparison and becomes 1 Hz, whose 0.45 Hz limit
    // silences wheel 1 as well.
    EXPECT_EQ(degenerate.sample_rate(), 1.0);
    EXPECT_EQ(degenerate.table().increment[1], 0u);
}

TEST(ToneWheelVariation, VintageLevelsAndHarmonicsFollowTheTables) {
    const ToneWheelBank vintage = vintage_bank(48000.0f);
    const WheelTable& bank = vintage.table();
    struct Case {
        int wheel;
        float second;
        float third;
        float fifth;
    };
    // The expected values are the −12, −38, −50 and −60 dB gains. Wheels on both sides of the band
    // edges 12/13, 43/44 and 48/49 are tested.
    for (const Case c :
         {Case{1, 0.0f, 0.25118864f, 0.07943282f}, Case{12, 0.0f, 0.25118864f, 0.07943282f},
          Case{13, 0.01f, 0.012589254f, 0.0f}, Case{43, 0.01f, 0.012589254f, 0.0f},
          Case{44, 0.0031622776f, 0.0031622776f, 0.0f}, Case{49, 0.001f, 0.001f, 0.0f},
          Case{91, 0.001f, 0.001f, 0.0f}}) {
        EXPECT_FLOAT_EQ(bank.second[c.wheel], c.second) << c.wheel;
        EXPECT_FLOAT_EQ(bank.third[c.wheel], c.third) << c.wheel;
        EXPECT_FLOAT_EQ(bank.fifth[c.wheel], c.fifth) << c.wheel;
    }
    // Levels must stay within ±0.5 dB, yet still actually spread, by more than 1 % on each side.
    const float spread = std::pow(10.0f, 0.5f / 20.0f);
    float lowest = 2.0f;
    float highest = 0.0f;
    for (int n = 1; n <= kWheelCount; ++n) {
        lowest = std::min(lowest, bank.level[n]);
        highest = std::max(highest, bank.level[n]);
    }
    EXPECT_GE(lowest, 1.0f / spread);
    EXPECT_LE(highest, spread);
    EXPECT_LT(lowest, 0.99f);
    EXPECT_GT(highest, 1.01f);
    EXPECT_FLOAT_EQ(bank.partner_gain, 0.01f);
    // leak_gain × sqrt(91) ≈ 3.162e-4, which is −70 dB before normalising.
    EXPECT_FLOAT_EQ(bank.leak_gain, 3.3149677e-05f);
    // Same seed, same levels: every instance sounds alike.
    EXPECT_EQ(vintage_bank(48000.0f).table().level, bank.level);
    EXPECT_EQ(vintage_bank(48000.0f).phases(), vintage.phases());
}

TEST(ToneWheelVariation, VintageOffGivesPureUnityWheelsWithoutCrosstalkOrLeak) {
    ToneWheelBank bank = vintage_bank(48000.0f);
    // Ticking first moves the cursor, so the phase check below shows that the switch continues
    // from where the wheels are.
    for (int i = 0; i < 10; ++i) {
        bank.tick();
    }
    const auto phases = bank.phases();
    bank.set_variation(vintage_off_variation());
    // Equal phases show that the switch kept the seed: no redraw ran, only the settle inside
    // rebuild.
    EXPECT_EQ(bank.phases(), phases);
    const WheelTable& table = bank.table();
    EXPECT_EQ(table.partner_gain, 0.0f);
    EXPECT_EQ(table.leak_gain, 0.0f);
    for (int n = 1; n <= kWheelCount; ++n) {
        EXPECT_EQ(table.level[n], 1.0f);
        EXPECT_EQ(table.second[n] + table.third[n] + table.fifth[n], 0.0f);
    }
    for (int i = 0; i < 100; ++i) {
        bank.tick();
        EXPECT_EQ(bank.leak(), 0.0f);
        // With partner_gain 0, each crosstalk signal is exactly the raw output; the leak is zero
        // because leak_gain is 0.
        EXPECT_EQ(bank.crosstalk_signals(), output_signals(bank));
    }
}

TEST(ToneWheelTick, CrosstalkPairsWheelsFourOctavesApart) {
    ToneWheelBank bank = vintage_bank(48000.0f);
    bank.tick();
    const WheelSignals out = output_signals(bank);
    const WheelSignals mixed = bank.crosstalk_signals();
    const float g = bank.table().partner_gain;
    // Wheels 1 and 49 each pick up the other at partner_gain; wheel 91 pairs back down with 43.
    EXPECT_EQ(mixed[1], out[1] + g * out[49]);
    EXPECT_EQ(mixed[49], out[49] + g * out[1]);
    EXPECT_EQ(mixed[91], out[91] + g * out[43]);
    for (int n = 44; n <= 48; ++n) {
        EXPECT_EQ(bank.table().partner[n], 0);
        EXPECT_EQ(mixed[n], out[n]);
    }
    // Slot 0, which the unpaired wheels point at, and the slots past 91 stay silent.
    for (const int slot : {0, 92, 93, 94, 95}) {
        EXPECT_EQ(out[slot], 0.0f);
        EXPECT_EQ(mixed[slot], 0.0f);
    }
}

TEST(ToneWheelSine, PolynomialAndQuarterWaveFold) {
    float worst = 0.0f;
    // 8193 points from −0.25 to 0.25 cycle, in steps of 1/16384.
    for (int i = -4096; i <= 4096; ++i) {
        const float u = static_cast<float>(i) / 16384.0f;
        const double exact = std::sin(2.0 * std::numbers::pi * static_cast<double>(u));
        worst = std::max(worst, static_cast<float>(std::fabs(wheel_sine(u) - exact)));
    }
    EXPECT_LT(worst, 2e-6f);

    // A quarter cycle folds to 0.25, where the polynomial gives close to 1. Half a cycle and zero
    // both give 0, and three quarters read as −0.25.
    EXPECT_EQ(wheel_quarter_wave(1u << 30), 0.25f);
    EXPECT_NEAR(wheel_sine(0.25f), 1.0f, 1e-6f);
    EXPECT_EQ(wheel_quarter_wave(1u << 31), 0.0f);
    EXPECT_EQ(wheel_quarter_wave(3u << 30), -0.25f);
    EXPECT_EQ(wheel_quarter_wave(0u), 0.0f);
    // Just past the quarter the wave comes back down symmetrically.
    EXPECT_EQ(wheel_quarter_wave((1u << 30) + 4096u), wheel_quarter_wave((1u << 30) - 4096u));
}

// Straightforward sample-by-sample reading of a wheel bank, with the signed
// 64-bit fold, to check the batched vector paths against.
struct ReferenceWheels {
    // Seeded from the bank's own phases; each tick adds one increment before the sine is read, as
    // the batch lanes do.
    std::array<std::uint32_t, kWheelSlots> phase{};
    WheelSignals output{};
    WheelSignals crosstalk{};
    float leak = 0.0f;

    void tick(const WheelTable& bank) {
        float sum = 0.0f;
        output = {};
        for (int n = 1; n <= kWheelCount; ++n) {
            phase[n] += bank.increment[n];
            const float s = wheel_sine(wheel_quarter_wave(phase[n]));
            const float q = s * s;
            // Chebyshev forms in s = sin x: the fifth is s(5 − 20s² + 16s⁴), the third s(3 − 4s²),
            // and the second uses 1 − 2s² = cos 2x. The bit-for-bit comparison depends on this
            // exact order of operations.
            output[n] = bank.level[n] * (bank.fifth[n] * s * (5.0f - q * (20.0f - 16.0f * q)) +
                                         (bank.third[n] * s * (3.0f - 4.0f * q) +
                                          (s + bank.second[n] * (1.0f - 2.0f * q))));
            // Summed in wheel order 1..91, the order the bank documents for each batch lane.
            sum = sum + output[n];
        }
        for (int n = 1; n <= kWheelCount; ++n) {
            // Unpaired wheels read partner 0, whose output stays zero.
            crosstalk[n] = output[n] + bank.partner_gain * output[bank.partner[n]];
        }
        leak = sum * bank.leak_gain;
    }
};

void expect_same_bits(const WheelSignals& a, const WheelSignals& b, int sample) {
    for (int k = 0; k < kWheelSlots; ++k) {
        // Compares bit patterns, so +0 against −0 or differing NaNs fail where == would not.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(a[k]), std::bit_cast<std::uint32_t>(b[k]))
            << "slot " << k << " sample " << sample;
    }
}

TEST(ToneWheelTick, BatchedWheelsMatchTheSampleBySampleReadingBitForBit) {
    for (const bool vintage : {true, false}) {
        // At 8000 Hz everything at or above 3600 Hz is silenced, so zeroed wheels and harmonics
        // are covered too.
        ToneWheelBank bank(vintage ? vintage_on_variation() : vintage_off_variation(), 8000.0f);
        ReferenceWheels reference;
        // Both start from the same phases; from here each side advances on its own.
        reference.phase = bank.phases();
        for (int i = 0; i < 3000; ++i) {
            if (i == 1001) {
                // A change in the middle of a batch continues from the exact phases.
                bank.set_tuning(466.0f);
            }
            if (i == 2003) {
                // Switching the variation between on and off keeps or clears the harmonics, level
                // spread and crosstalk, again between ticks.
                bank.set_variation(vintage ? vintage_off_variation() : vintage_on_variation());
            }
            bank.tick();
            reference.tick(bank.table());
            // Phases, leak, raw outputs and crosstalk are all checked on every sample, before and
            // after each settings change.
            ASSERT_EQ(bank.phases(), reference.phase) << "sample " << i;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(bank.leak()),
                      std::bit_cast<std::uint32_t>(reference.leak))
                << "sample " << i;
            expect_same_bits(output_signals(bank), reference.output, i);
            expect_same_bits(bank.crosstalk_signals(), reference.crosstalk, i);
        }
    }
}

TEST(ToneWheelTick, EveryKernelGivesTheSameBits) {
    const ToneWheelBank bank(vintage_on_variation(), 48000.0f);
    const WheelTable& table = bank.table();
    auto start = std::make_unique<WheelBatch>();
    // Any batch start works here; the bank's phases just give varied ones.
    start->start_phase = bank.phases();
    // Phases right at the fold boundaries.
    const std::uint32_t edges[] = {0u,
                                   1u << 30,
                                   (1u << 30) + 1u,
                                   (1u << 30) - 1u,
                                   1u << 31,
                                   (1u << 31) - 1u,
                                   (1u << 31) + 1u,
                                   3u << 30,
                                   (3u << 30) - 1u,
                                   (3u << 30) + 1u,
                                   0xFFFFFFFFu};
    for (std::size_t i = 0; i < std::size(edges); ++i) {
        // Wheels 1, 9, …, 81 start one increment before an edge, so their lane 0 lands exactly on
        // it.
        start->start_phase[1 + 8 * i] = edges[i] - table.increment[1 + 8 * i];
    }
    auto portable = std::make_unique<WheelBatch>();
    auto wide = std::make_unique<WheelBatch>();
    for (int batch = 0; batch < 200; ++batch) {
        *portable = *start;
        // The SSE2 path is the reference the wider kernels must match.
        compute_wheel_batch_sse2(table, *portable);
        fill_crosstalk_lanes_sse2(table, *portable);
        fill_crosstalk_rows_sse2(*portable);
        for (const WheelKernel kernel : {WheelKernel::Avx2, WheelKernel::Avx512}) {
            // Kernels the CPU cannot run are skipped rather than failed.
            if (!cpu_runs(kernel)) {
                continue;
            }
            *wide = *start;
            compute_wheel_batch(kernel, table, *wide);
            fill_crosstalk_lanes(kernel, table, *wide);
            fill_crosstalk_rows(kernel, *wide);
            ASSERT_EQ(std::memcmp(&portable->output, &wide->output, sizeof(wide->output)), 0)
                << "batch " << batch;
            ASSERT_EQ(std::memcmp(&portable->leak, &wide->leak, sizeof(wide->leak)), 0);
            ASSERT_EQ(std::memcmp(&portable->crosstalk_lanes, &wide->crosstalk_lanes,
                                  sizeof(wide->crosstalk_lanes)),
                      0);
            ASSERT_EQ(std::memcmp(&portable->crosstalk_rows, &wide->crosstalk_rows,
                                  sizeof(wide->crosstalk_rows)),
                      0);
        }
        for (int k = 0; k < kWheelSlots; ++k) {
            // Advancing as tick does at a batch end walks every wheel, the edge wheels included,
            // through 200 batches.
            start->start_phase[k] += table.batch_increment[k];
        }
    }
}

TEST(ToneWheelTick, SpectrumOfAPureWheelIsItsFrequency) {
    // With vintage off, wheel 10 has unit level, no harmonics and no crosstalk: a plain sine.
    ToneWheelBank bank(vintage_off_variation(), 48000.0f);
    // Wheel 10 is 55 Hz: 48000 samples hold 55 whole cycles.
    double re = 0.0;
    double im = 0.0;
    double energy = 0.0;
    for (int i = 0; i < 48000; ++i) {
        bank.tick();
        const double x = bank.crosstalk_signals()[10];
        const double angle = 2.0 * std::numbers::pi * 55.0 * i / 48000.0;
        re += x * std::cos(angle);
        im += x * std::sin(angle);
        energy += x * x;
    }
    // Correlating with 55 Hz over one second gives amplitude 2|X| / N. The truncated increment
    // puts the pitch a few parts in 10^8 low, well within the tolerance.
    const double amplitude = 2.0 * std::hypot(re, im) / 48000.0;
    EXPECT_NEAR(amplitude, 1.0, 1e-4);
    // Nearly all energy is in the fundamental.
    EXPECT_NEAR(energy / 48000.0, 0.5, 1e-4);
}

} // namespace
} // namespace kelvar_dsp::synthesis::tavlin
