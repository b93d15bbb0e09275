#pragma once

#include "kelvar_dsp/synthesis/tavlin/tone_wheel_tick.hpp"
#include "kelvar_dsp/synthesis/tavlin/wheel_variation.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kelvar_dsp::synthesis::tavlin {

// Wheels are numbered 1..91; every per-wheel array has this many slots so
// that slot 0 (no wheel, also the missing crosstalk partner) and the padding
// slots 92..95 stay 0.
inline constexpr int kWheelSlots = 96;
inline constexpr int kWheelCount = 91;

using WheelSignals = std::array<float, kWheelSlots>;

// Bits of ToneWheelBank::harmonic_mask.
inline constexpr std::uint8_t kHasSecond = 1;
inline constexpr std::uint8_t kHasThird = 2;
inline constexpr std::uint8_t kHasFifth = 4;

// The 91 tonewheels: integer phase accumulators read through a short sine
// polynomial, with optional 2nd, 3rd and 5th harmonics, one crosstalk
// partner per wheel and a leakage of all wheels together.
//
// The wheels depend on nothing but their own settings, so the bank computes
// them kBatch samples ahead, one vector lane per sample, and hands out one
// sample per tick. Every sample is exactly what a sample-by-sample
// computation gives, the leakage sum included (each lane sums its sample's
// wheels in wheel order). A settings change discards the samples computed
// ahead and continues from the exact current phases.
struct ToneWheelBank {
    // Long enough to spread each wheel's set-up over many samples and to give
    // every instruction set several independent lane groups per wheel.
    static constexpr int kBatch = 32;
    using Lanes = std::array<float, kBatch>;

    // Phases at the start of the computed batch (a full cycle is 2^32); the
    // phase of the current sample is batch_phase + batch_cursor x increment.
    alignas(64) std::array<std::uint32_t, kWheelSlots> batch_phase{};
    // Phase step per sample; 0 for a silenced wheel.
    alignas(64) std::array<std::uint32_t, kWheelSlots> increment{};
    // (i + 1) x increment for lane i: the phases of a batch.
    alignas(64) std::array<std::array<std::uint32_t, kBatch>, kWheelSlots> lane_increment{};
    // kBatch x increment: from one batch's phases to the next one's.
    alignas(64) std::array<std::uint32_t, kWheelSlots> batch_increment{};
    alignas(64) std::array<float, kWheelSlots> level{};
    alignas(64) std::array<float, kWheelSlots> second{};
    alignas(64) std::array<float, kWheelSlots> third{};
    alignas(64) std::array<float, kWheelSlots> fifth{};
    // Which harmonic levels of a wheel are not 0: bit 0 second, bit 1 third,
    // bit 2 fifth.
    std::array<std::uint8_t, kWheelSlots> harmonic_mask{};
    // Wheel signals of the batch by wheel, one lane per sample; slot 0 and
    // 92..95 stay 0.
    alignas(64) std::array<Lanes, kWheelSlots> batch_output{};
    alignas(64) Lanes batch_leak{};
    // The batch's crosstalk signals by wheel, one lane per sample, filled
    // when first asked for.
    alignas(64) std::array<Lanes, kWheelSlots> crosstalk_lanes{};
    // The batch by sample, filled when first asked for.
    alignas(64) std::array<WheelSignals, kBatch> output_rows{};
    alignas(64) std::array<WheelSignals, kBatch> crosstalk_rows{};
    std::array<std::uint8_t, kWheelSlots> partner{};
    double sample_rate = 44100.0;
    double tuning_hz = 440.0;
    WheelVariation variation{};
    float partner_gain = 0.0f;
    float leak_gain = 0.0f;
    // This sample's leakage signal (sum of all outputs x leak_gain).
    float leak = 0.0f;
    // Samples of the batch handed out so far, 0..kBatch.
    int batch_cursor = 0;
    // Counts the batches computed: the same number, the same batch.
    std::uint32_t batch_number = 0;
    bool batch_ready = false;
    bool output_rows_ready = false;
    bool crosstalk_lanes_ready = false;
    bool crosstalk_rows_ready = false;
    // The instruction-set path of the batch kernels.
    WheelKernel kernel = best_wheel_kernel();

    ToneWheelBank(const WheelVariation& variation, float sample_rate_hz);

    // Reference pitch of A; clamped to 400..480 Hz, NaN or infinity ignored.
    void set_tuning(float hz);
    void set_variation(const WheelVariation& variation);
    void rebuild();
    // Advances every wheel by one sample and sets leak.
    void tick();

    // The current phases (as of the last tick).
    std::array<std::uint32_t, kWheelSlots> phases() const;
    // This sample's signal per wheel.
    const WheelSignals& output_signals();
    // This sample's signal per wheel plus its partner's leak: the signals
    // the manuals pick up.
    const WheelSignals& crosstalk_signals();
    // The same signals for every sample of the batch, by wheel; this
    // sample's are at batch_lane().
    const std::array<Lanes, kWheelSlots>& crosstalk_batch();
    int batch_lane() const { return std::max(batch_cursor, 1) - 1; }

    // Frequency of wheel 1..91 at the current tuning, in Hz.
    double wheel_frequency_hz(int wheel) const;

private:
    void draw_start_phases();
    // Moves batch_phase to the current phases and drops the samples
    // computed ahead.
    void settle_phases();
};

// Odd polynomial approximation of sin(2 pi u) for u in -0.25..0.25 cycles.
float wheel_sine(float u);

// Folds a phase (a full cycle is 2^32) into the quarter-wave argument u of
// wheel_sine, in cycles.
float wheel_quarter_wave(std::uint32_t phase);

} // namespace kelvar_dsp::synthesis::tavlin
