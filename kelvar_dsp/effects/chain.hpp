#pragma once

#include "kelvar_dsp/effects/effect_frame_values.hpp"

#include <array>
#include <cstdint>
#include <span>

namespace kelvar_dsp::effects {

// Latency of the distortion slot's oversampling, in samples.
inline constexpr std::uint32_t kDistortionLatency = 31;

// The rack of eight effect slots. This build passes the signal through
// unchanged; it keeps the switches and the order so that latency and rack
// state behave as they will with the effects in place.
struct EffectChain {
    EffectSwitches enabled{1, 1, 1, 1, 1, 1, 1, 1};
    EffectOrder order{0, 1, 2, 3, 4, 5, 6, 7};
    EffectSwitches running{};
    EffectSwitches reset_pending{};
    float sample_rate = 44100.0f;

    explicit EffectChain(float sample_rate_hz);

    // Clears every effect's audio state and stops every slot; switches,
    // order and pending resets stay.
    void reset();
    // Once per block: the on switches by kind and the rack order by slot.
    void apply_switches(const EffectSwitches& switches, const EffectOrder& next_order);
    std::uint32_t latency() const;
    StereoSample process(float left, float right, const EffectFrameValues& frame);

    // Rotor positions of the rotary speaker, in revolutions 0 to below 1.
    double horn_phase() const { return 0.0; }
    double drum_phase() const { return 0.0; }
};

// The rack order from the eight "FX order" slot values: values 1..8 name
// kinds 0..7, repeats and other values are skipped, missing kinds follow in
// increasing order.
EffectOrder parse_effect_order(std::span<const std::int32_t> slot_values);

} // namespace kelvar_dsp::effects
