#pragma once

#include "kelvar_dsp/synthesis/tavlin/engine_snapshot.hpp"
#include "kelvar_dsp/synthesis/tavlin/manual.hpp"
#include "kelvar_dsp/synthesis/tavlin/percussion_envelope.hpp"
#include "kelvar_dsp/synthesis/tavlin/tone_wheel_bank.hpp"
#include "kelvar_dsp/synthesis/tavlin/tone_wheel_tick.hpp"

#include <array>

namespace kelvar_dsp::synthesis::tavlin {

// Lowest sample rate the engine works at; lower (or NaN) rates use it.
inline constexpr float kMinEngineSampleRate_hz = 8000.0f;

// The organ voice: three manuals on one wheel bank, drawbar gains,
// percussion, pedal tone shaping, key compression and expression, mixed to
// one mono sample per output sample.
struct OrganEngine {
    Manual upper;
    Manual lower;
    PedalManual pedal;
    ToneWheelBank wheels;
    EngineSnapshot cached{};
    PercussionEnvelope percussion{};
    std::array<float, 2> pedal_gain_target{};
    std::array<float, 2> pedal_gain{};
    float sample_rate = kMinEngineSampleRate_hz;
    float inverse_rate = 1.0f / kMinEngineSampleRate_hz;
    std::array<float, 9> upper_gain_target{};
    std::array<float, 9> upper_gain{};
    std::array<float, 9> lower_gain_target{};
    std::array<float, 9> lower_gain{};
    float drawbar_level_target = 1.0f;
    float drawbar_level = 1.0f;
    float percussion_level_target = 0.0f;
    float percussion_level = 0.0f;
    float expression_gain = 1.0f;
    float key_compression_gain = 1.0f;
    float pedal_lowpass_coef = 0.0f;
    float pedal_lowpass = 0.0f;
    float coef_10ms = 0.0f;
    float coef_5ms = 0.0f;

    explicit OrganEngine(float sample_rate_hz);

    // Compares the sample's settings with the cached copy and recomputes what
    // changed: the registration's targets, the expression gain, the wheels on
    // a tuning or vintage change.
    void apply_snapshot(const EngineSnapshot& snapshot);
    // The drawbar gain targets and the drawbar and percussion levels of the
    // snapshot's registration.
    void recompute_registration(const EngineSnapshot& snapshot);
    // Mixes the manuals' buses into the organ sample.
    float mix_buses(const Manual::Buses& upper_buses, const Manual::Buses& lower_buses,
                    const PedalManual::Buses& pedal_buses);

    // One organ sample: applies the settings, turns the wheels, steps the
    // three manuals and mixes their buses.
    float render_organ_sample(const EngineSnapshot& snapshot);

    // The bus sums of one sample: the drawbar-weighted upper and lower sums,
    // the raw percussion source bus and the pedal's two harmonic mixes.
    struct BusMix {
        float upper = 0.0f;
        float lower = 0.0f;
        float percussion_source = 0.0f;
        float pedal_low = 0.0f;
        float pedal_high = 0.0f;
    };
    // The 10 ms glides of the drawbar gains and levels, first in every mix;
    // skipped once they have come to rest.
    void glide_gains();
    // Everything of the mix after the bus sums: percussion, pedal low-pass,
    // key compression, leakage and expression.
    float mix_organ(const BusMix& mix);

    // Runs the wheels and the manuals' bus sums on this instruction set, one
    // the CPU runs (cpu_runs); every instruction set gives the same samples.
    void set_kernel(WheelKernel kernel);

    // Returns the manuals to rest and clears the percussion, pedal low-pass
    // and key-compression state; the wheels, the cached settings and the
    // drawbar gains stay.
    void reset();

private:
    // Lets the tests compare the voice with and without its shortcut.
    friend struct OrganEngineInternals;

    // Linear key-compression gain by the number of keys down (0..10).
    std::array<float, 11> key_compression_gains_{};

    // The last glide of the drawbar gains and levels changed none of them, so
    // neither will the next one while the targets stay; a recompute of the
    // targets clears it.
    bool gains_settled_ = false;
};

} // namespace kelvar_dsp::synthesis::tavlin
