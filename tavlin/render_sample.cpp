#include "tavlin/render_sample.hpp"

#include "kelvar_dsp/synthesis/tavlin/effect_frame.hpp"
#include "kelvar_dsp/synthesis/tavlin/modulation.hpp"
#include "tavlin/organ_plugin.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavlin {

namespace {

namespace dsp = kelvar_dsp::synthesis::tavlin;
using kelvar_dsp::effects::EffectFrameValues;
using kelvar_dsp::effects::StereoSample;

constexpr int kModSlots = 2;

float finished_output(float sample) {
    return std::isfinite(sample) ? std::clamp(sample, -kOutputLimit, kOutputLimit) : 0.0f;
}

} // namespace

StereoSample render_sample(OrganPlugin& plugin, dsp::EngineSnapshot& snapshot, float tempo_bpm) {
    const auto& controller = plugin.controller;
    plugin.expression += (controller.expression - plugin.expression) * plugin.expression_coef;
    snapshot.expression = plugin.expression;

    float organ = plugin.engine->render_organ_sample(snapshot);
    // Nothing that is not a number reaches the effects.
    if (!std::isfinite(organ)) {
        organ = 0.0f;
    }

    plugin.pedal_sources.step(controller.sustain != 0, controller.latch != 0);
    const dsp::ModSourceValues sources = dsp::mod_source_values(
        controller.mod_wheel, plugin.pedal_sources.pedal, plugin.pedal_sources.pedal_latch);
    dsp::copy_mod_source_values(plugin.source_values_now, sources);

    auto& params = *plugin.params;
    std::array<dsp::ModSlotState, kModSlots> slots;
    for (int s = 0; s < kModSlots; ++s) {
        slots[s] = dsp::read_mod_slot(params.mod.slots[s]);
    }

    EffectFrameValues frame;
    dsp::read_effect_frame(params.fx, frame);
    dsp::apply_tempo_sync(params.fx, tempo_bpm, frame);

    dsp::ModOffsets& offsets = plugin.mod_offsets;
    const dsp::SwitchVotes votes = dsp::accumulate_offsets(slots, sources, offsets);
    frame.rotary_speed = dsp::voted_rotary_speed(frame.rotary_speed, votes.rotary_speed);
    frame.rotary_brake = dsp::voted_rotary_brake(frame.rotary_brake, votes.rotary_brake);
    dsp::apply_modulation_offsets(params.fx, slots, offsets, frame);
    plugin.rotary_speed_state = frame.rotary_speed;

    StereoSample out = plugin.chain->process(organ, organ, frame);
    const float gain = params.gain.next_smoothed() * kMasterGainScale;
    out.left = finished_output(out.left * gain);
    out.right = finished_output(out.right * gain);
    plugin.scope->push((out.left + out.right) * 0.5f);
    return out;
}

} // namespace tavlin
