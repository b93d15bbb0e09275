#pragma once

#include "kelvar_dsp/synthesis/tavlin/tone_wheel_tick.hpp"
#include "kelvar_dsp/synthesis/tavlin/wheel_batch.hpp"
#include "kelvar_dsp/synthesis/tavlin/wheel_variation.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kelvar_dsp::synthesis::tavlin {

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
class ToneWheelBank {
public:
    static constexpr int kBatch = kWheelBatch;
    using Lanes = BatchLanes;

    ToneWheelBank(const WheelVariation& variation, float sample_rate_hz);

    // Reference pitch of A; clamped to 400..480 Hz, NaN or infinity ignored.
    void set_tuning(float hz);
    void set_variation(const WheelVariation& variation);
    // Recomputes the wheel table from the rate, tuning and variation.
    void rebuild();
    // Advances every wheel by one sample and sets leak.
    void tick();

    // This sample's leakage signal (sum of all outputs x leak_gain).
    float leak() const { return leak_; }
    // The current phases (as of the last tick).
    std::array<std::uint32_t, kWheelSlots> phases() const;
    // This sample's signal per wheel plus its partner's leak: the signals
    // the manuals pick up.
    const WheelSignals& crosstalk_signals();
    // The same signals for every sample of the batch, by wheel; this
    // sample's are at batch_lane().
    const std::array<Lanes, kWheelSlots>& crosstalk_batch();
    int batch_lane() const { return std::max(batch_cursor_, 1) - 1; }
    // Counts the batches computed: the same number, the same batch.
    std::uint32_t batch_number() const { return batch_number_; }

    // The wheels at the current settings.
    const WheelTable& table() const { return table_; }
    double sample_rate() const { return sample_rate_; }
    double tuning_hz() const { return tuning_hz_; }
    // Frequency of wheel 1..91 at the current tuning, in Hz.
    double wheel_frequency_hz(int wheel) const;

    // The instruction-set path of the batch kernels: one the CPU runs
    // (cpu_runs); every path gives the same samples.
    void set_kernel(WheelKernel kernel) { kernel_ = kernel; }
    WheelKernel kernel() const { return kernel_; }

private:
    void draw_start_phases();
    // Moves the batch's start phases to the current phases and drops the
    // samples computed ahead.
    void settle_phases();

    WheelTable table_{};
    WheelBatch batch_{};
    double sample_rate_ = 44100.0;
    double tuning_hz_ = 440.0;
    WheelVariation variation_{};
    float leak_ = 0.0f;
    // Samples of the batch handed out so far, 0..kBatch.
    int batch_cursor_ = 0;
    std::uint32_t batch_number_ = 0;
    bool batch_ready_ = false;
    bool crosstalk_lanes_ready_ = false;
    bool crosstalk_rows_ready_ = false;
    WheelKernel kernel_ = best_wheel_kernel();
};

// Odd polynomial approximation of sin(2 pi u) for u in -0.25..0.25 cycles.
float wheel_sine(float u);

// Folds a phase (a full cycle is 2^32) into the quarter-wave argument u of
// wheel_sine, in cycles.
float wheel_quarter_wave(std::uint32_t phase);

} // namespace kelvar_dsp::synthesis::tavlin
