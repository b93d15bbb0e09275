#pragma once

#include "kelvar_dsp/effects/chorus/chorus.hpp"
#include "kelvar_dsp/effects/delay/delay_effect.hpp"
#include "kelvar_dsp/effects/distortion/distortion.hpp"
#include "kelvar_dsp/effects/effect.hpp"
#include "kelvar_dsp/effects/effect_frame_values.hpp"
#include "kelvar_dsp/effects/eq/equalizer.hpp"
#include "kelvar_dsp/effects/filter/filter_slot.hpp"
#include "kelvar_dsp/effects/flanger/flanger.hpp"
#include "kelvar_dsp/effects/reverb/reverb.hpp"
#include "kelvar_dsp/effects/rotary/rotary_speaker.hpp"

#include <array>
#include <cstdint>
#include <span>

namespace kelvar_dsp::effects {

// Latency of the distortion slot's oversampling, in samples.
inline constexpr std::uint32_t kDistortionLatency = distortion::kDistortionLatency_samples;
// The longest delay the delay slot's lines hold.
inline constexpr float kDelayMaxTime_s = 2.5f;

// The rack of eight effect slots after the organ. It owns one instance of
// every effect, keeps the switches and the order the parameters hand it once
// per block, and runs the slots in rack order for every stereo sample.
//
// Every slot fades in and out over 10 ms when it is switched and starts from
// a cleared effect; every slot but the distortion is stopped outright while
// its mix is not above 0. A stopped slot costs one comparison per sample.
//
// Audio thread only: built, switched, reset and run there. Every buffer is
// sized in the constructor; nothing in the slot run allocates.
struct EffectChain {
    // The rate everything was built for (44100 Hz when the rate given was
    // not finite or not positive) and the ramps' step per sample: 10 ms from
    // 0 to 1.
    float sample_rate;
    float ramp_step;

    // One member per effect, built in this order.
    Chorus chorus;
    Flanger flanger;
    DelayEffect delay;
    Reverb reverb;
    rotary::RotarySpeaker rotary;
    eq::Equalizer equalizer;
    distortion::Distortion distortion;
    filter::FilterSlot filter;

    // By kind: the on switches last applied, whether the slot is running
    // (its effect holds live state), and whether it was switched on from
    // off and has not started since (it then fades in from silence).
    EffectSwitches enabled{1, 1, 1, 1, 1, 1, 1, 1};
    EffectOrder order{0, 1, 2, 3, 4, 5, 6, 7};
    EffectSwitches running{};
    EffectSwitches reset_pending{};
    // By kind: the cross-fade from the slot's input (0) to the effect's
    // output (1), and the gain on what the effect hears while it ramps up
    // after a start.
    std::array<float, kEffectKindCount> wet_ramp{};
    std::array<float, kEffectKindCount> input_ramp{};

    explicit EffectChain(float sample_rate_hz);

    // Clears every effect's audio state and stops every slot; switches,
    // order and pending resets stay, and so do the rotary's rotors.
    void reset();
    // Clears one effect's audio state.
    void reset_effect(EffectKind kind);
    // Once per block, before the first sample: the on switches by kind and
    // the rack order by slot. A switch that goes from off to on leaves a
    // reset pending until the slot next starts.
    void apply_switches(const EffectSwitches& switches, const EffectOrder& next_order);
    // 31 while the distortion is switched on, whatever its mix, else 0.
    std::uint32_t latency() const;

    // One stereo sample through the eight slots in rack order.
    StereoSample process(float left, float right, const EffectFrameValues& frame);
    // A run of stereo samples that share one frame, in place (both spans the
    // same length): slot after slot, each over the whole run. The same
    // result, bit for bit, as `process` on each sample in turn; a slot that
    // runs steadily at full wet gets the run in one block step.
    void process_run(std::span<float> left, std::span<float> right, const EffectFrameValues& frame);
    // One effect on one sample; its output already holds the effect's own
    // dry/wet mix.
    StereoSample process_slot(EffectKind kind, const EffectFrameValues& frame, StereoSample input);

private:
    // The one place where a kind meets its effect: `action` called with the
    // effect of `kind`. A switch over the kinds, which the compiler turns
    // into one jump; everything past it is written once for every effect.
    template <typename Action>
    void with_effect(EffectKind kind, Action&& action);
    // One sample of slot `k` holding `effect`, which is running or switched
    // on: the mix test, the start, the ramps and the cross-fade, as
    // `process` does it for each slot. Returns the slot's output.
    template <Effect E>
    StereoSample step_slot(E& effect, int k, const typename E::Settings& settings,
                           StereoSample input);
    // Slot `k` over a run in place, as step_slot on each sample in turn.
    template <Effect E>
    void run_slot(E& effect, int k, const typename E::Settings& settings, std::span<float> left,
                  std::span<float> right);

public:
    // Rotor positions of the rotary speaker, in revolutions 0 to below 1.
    double horn_phase() const { return rotary.horn().phase(); }
    double drum_phase() const { return rotary.drum().phase(); }
};

static_assert(Effect<filter::FilterSlot> && Effect<distortion::Distortion> && Effect<Chorus> &&
              Effect<Flanger> && Effect<DelayEffect> && Effect<Reverb> && Effect<eq::Equalizer> &&
              Effect<rotary::RotarySpeaker>);

// The rack order from the eight "FX order" slot values: values 1..8 name
// kinds 0..7, repeats and other values are skipped, missing kinds follow in
// increasing order.
EffectOrder parse_effect_order(std::span<const std::int32_t> slot_values);

} // namespace kelvar_dsp::effects
