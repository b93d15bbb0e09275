#pragma once

#include "kelvar_dsp/synthesis/tavlin/wheel_variation.hpp"

#include <array>
#include <cstdint>

namespace kelvar_dsp::synthesis::tavlin {

// Wheels are numbered 1..91; every per-wheel array has this many slots so
// that slot 0 (no wheel, also the missing crosstalk partner) and the padding
// slots 92..95 stay 0.
inline constexpr int kWheelSlots = 96;
inline constexpr int kWheelCount = 91;

using WheelSignals = std::array<float, kWheelSlots>;

// The 91 tonewheels: integer phase accumulators read through a short sine
// polynomial, with optional 2nd, 3rd and 5th harmonics, one crosstalk
// partner per wheel and a leakage of all wheels together.
struct ToneWheelBank {
    alignas(64) std::array<std::uint32_t, kWheelSlots> phase{};
    alignas(64) std::array<std::uint32_t, kWheelSlots> increment{};
    alignas(64) std::array<float, kWheelSlots> level{};
    alignas(64) std::array<float, kWheelSlots> second{};
    alignas(64) std::array<float, kWheelSlots> third{};
    alignas(64) std::array<float, kWheelSlots> fifth{};
    alignas(64) WheelSignals output{};
    // output plus the partner's leak: the signals the manuals pick up.
    alignas(64) WheelSignals crosstalk_output{};
    std::array<std::uint8_t, kWheelSlots> partner{};
    double sample_rate = 44100.0;
    double tuning_hz = 440.0;
    WheelVariation variation{};
    float partner_gain = 0.0f;
    float leak_gain = 0.0f;
    // This sample's leakage signal.
    float leak = 0.0f;

    ToneWheelBank(const WheelVariation& variation, float sample_rate_hz);

    // Reference pitch of A; clamped to 400..480 Hz, NaN or infinity ignored.
    void set_tuning(float hz);
    void set_variation(const WheelVariation& variation);
    void rebuild();
    // Advances every wheel by one sample.
    void tick();

    // Frequency of wheel 1..91 at the current tuning, in Hz.
    double wheel_frequency_hz(int wheel) const;

private:
    void draw_start_phases();
};

// Odd polynomial approximation of sin(2 pi u) for u in -0.25..0.25 cycles.
float wheel_sine(float u);

// Folds a phase (a full cycle is 2^32) into the quarter-wave argument u of
// wheel_sine, in cycles.
float wheel_quarter_wave(std::uint32_t phase);

} // namespace kelvar_dsp::synthesis::tavlin
