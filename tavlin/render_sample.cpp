/*
 * Renders one output sample of the organ plug-in in three stages. render_organ_step smooths
 * expression, renders the organ, reads the modulation sources, and refreshes the parameter reads
 * of the effect frame and the slots. modulate_frame rebuilds the rack's frame, but render_sample
 * calls it only when frame_moved reports a change. finish_sample applies the master gain, clamps,
 * and feeds the oscilloscope. plugin.effect_frame and source_values_now carry over between calls,
 * so a frame that has not moved is reused as it stands.
 */
#include "tavlin/render_sample.hpp"

#include "kelvar_dsp/synthesis/tavlin/effect_frame.hpp"
#include "kelvar_dsp/synthesis/tavlin/modulation.hpp"
#include "tavlin/organ_plugin.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace tavlin {

namespace {

namespace dsp = kelvar_dsp::synthesis::tavlin;
using kelvar_dsp::effects::EffectFrameValues;
using kelvar_dsp::effects::StereoSample;

// NaN and infinities become 0, and anything else is clamped to ±kOutputLimit: 5.0 comes out as
// 4.0, while -0.5 passes unchanged.
float finished_output(float sample) {
    return std::isfinite(sample) ? std::clamp(sample, -kOutputLimit, kOutputLimit) : 0.0f;
}

// Compares raw bytes rather than float values, so a switch between +0 and -0 counts as a change,
// and identical NaN bit patterns count as equal.
bool same_bits(const dsp::ModSourceValues& a, const dsp::ModSourceValues& b) {
    return std::memcmp(a.data(), b.data(), sizeof(a)) == 0;
}

} // namespace

// The frame the rack gets: the parameters' frame with the slots' offsets and
// switch votes applied. Also writes the offsets and the rotary speed state.
void modulate_frame(OrganPlugin& plugin, const dsp::ModSourceValues& sources) {
    // Stored first, so the next render_organ_step compares its sources against the ones this frame
    // was built from.
    dsp::copy_mod_source_values(plugin.source_values_now, sources);
    EffectFrameValues& frame = plugin.effect_frame;
    // Starts from the unmodulated frame on every call, so offsets never pile up across samples.
    frame = plugin.frame_reads.frame;
    const auto& slots = plugin.slot_reads.slots;
    // Fills plugin.mod_offsets from the slots and returns the switch votes, which the rotary speed
    // and brake take separately below.
    const dsp::SwitchVotes votes = dsp::accumulate_offsets(slots, sources, plugin.mod_offsets);
    frame.rotary.speed = dsp::voted_rotary_speed(frame.rotary.speed, votes.rotary_speed);
    frame.rotary.brake = dsp::voted_rotary_brake(frame.rotary.brake, votes.rotary_brake);
    // Adds the accumulated offsets onto the frame, whose rotary speed and brake already hold their
    // voted values.
    dsp::apply_modulation_offsets(plugin.params->fx, slots, plugin.mod_offsets, frame);
    // Records the voted speed; the tests read it back as rotary_speed_state.
    plugin.rotary_speed_state = frame.rotary.speed;
}

OrganStep render_organ_step(OrganPlugin& plugin, dsp::EngineSnapshot& snapshot, float tempo_bpm) {
    const auto& controller = plugin.controller;
    // One-pole smoothing toward the controller's expression. With a coefficient of 0.1, a jump
    // from 0 to 1 reaches 0.1 after one sample and 0.19 after two.
    plugin.expression += (controller.expression - plugin.expression) * plugin.expression_coef;
    snapshot.expression = plugin.expression;

    OrganStep step;
    step.organ = plugin.engine->render_organ_sample(snapshot);
    // Nothing that is not a number reaches the effects.
    if (!std::isfinite(step.organ)) {
        step.organ = 0.0f;
    }

    // Stepped once per sample, so the pedal sources' glide is counted in samples.
    plugin.pedal_sources.step(controller.sustain != 0, controller.latch != 0);
    step.sources = dsp::mod_source_values(controller.mod_wheel, plugin.pedal_sources.pedal,
                                          plugin.pedal_sources.pedal_latch);

    auto& params = *plugin.params;
    // Both updates run before they are combined, so neither is skipped when the other reports a
    // change.
    const bool frame_read = plugin.frame_reads.update(params.fx, tempo_bpm);
    const bool slots_read = plugin.slot_reads.update(params.mod);
    // The modulated frame depends on the frame, the slots and the sources
    // alone: while none of them moved, last sample's stands.
    step.frame_moved =
        frame_read || slots_read || !same_bits(step.sources, plugin.source_values_now);
    step.gain = params.gain.next_smoothed() * kMasterGainScale;
    return step;
}

StereoSample finish_sample(OrganPlugin& plugin, StereoSample rack_out, float gain) {
    // Gain is applied before clamping, so the limit bounds the final output whatever the gain.
    StereoSample out{finished_output(rack_out.left * gain), finished_output(rack_out.right * gain)};
    // The scope gets the mono average of the already clamped output.
    plugin.scope->push((out.left + out.right) * 0.5f);
    return out;
}

StereoSample render_sample(OrganPlugin& plugin, dsp::EngineSnapshot& snapshot, float tempo_bpm) {
    const OrganStep step = render_organ_step(plugin, snapshot, tempo_bpm);
    // When nothing moved, plugin.effect_frame still holds the previous sample's modulated frame.
    if (step.frame_moved) {
        modulate_frame(plugin, step.sources);
    }
    // The organ is mono, so the same sample feeds both rack inputs.
    const StereoSample out = plugin.chain->process(step.organ, step.organ, plugin.effect_frame);
    return finish_sample(plugin, out, step.gain);
}

} // namespace tavlin
