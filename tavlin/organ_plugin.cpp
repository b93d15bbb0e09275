/*
 * Runs the organ as a host plugin. Each processed block copies the parameters into the routing
 * table, the controller and the effect chain, plays queued editor notes, and then renders sample
 * by sample while playing host events at their times. Rendered samples are collected in run_ and
 * pushed through the effect chain in runs that share one modulation frame; each sample is then
 * finished, limited when the limiter is on, and written to the block. initialize rebuilds the
 * engine, chain and limiter for a rate and frees every routing entry. reset also clears the
 * active-note bits of routed notes and the pedal state. After rendering, rotary, source and offset
 * values are published for the editor.
 */
#include "tavlin/organ_plugin.hpp"

#include "kelvar_dsp/dsp/sample_rate.hpp"
#include "kelvar_dsp/synthesis/tavlin/tempo_sync.hpp"
#include "tavlin/editor/create_editor.hpp"
#include "tavlin/render_sample.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tavlin {

namespace {

namespace dsp = kelvar_dsp::synthesis::tavlin;
using platform::host::AudioBlock;
using platform::host::BlockContext;
using platform::host::HostEvent;
using platform::host::ProcessResult;

// Tempo sync falls back to its default tempo when the host gives no usable
// one.
float block_tempo(const BlockContext& context) {
    // With no tempo, or with a NaN, infinite, zero, negative or above-FLT_MAX tempo, the default
    // is used. The FLT_MAX bound keeps the cast below from producing infinity, so 120.0 becomes
    // 120 while 1e300 falls back to the default.
    if (!context.tempo_bpm) {
        return dsp::kDefaultTempo_bpm;
    }
    const double tempo = *context.tempo_bpm;
    if (!std::isfinite(tempo) || tempo <= 0.0 || tempo > FLT_MAX) {
        return dsp::kDefaultTempo_bpm;
    }
    return static_cast<float>(tempo);
}

// Turns a switch into the 0/1 flag form used by the engine snapshot and the controller.
std::uint8_t flag(const platform::params::SwitchParameter& p) {
    return p.value() ? 1 : 0;
}

} // namespace

// Builds everything at the default rate and fills the routing from the parameters, so notes route
// correctly even before the first process. pedal_hold stays 0 until apply_params copies the
// switch.
OrganPlugin::OrganPlugin()
    : params(std::make_shared<params::OrganParams>()),
      window_state(platform::host::default_window_state()),
      refresh_flag(std::make_shared<platform::host::EditorRefreshFlag>(true)),
      note_state(std::make_shared<kelvar_dsp::SharedNoteState>()),
      scope(std::make_shared<kelvar_dsp::OscBuffer>()),
      rotary_values(std::make_shared<kelvar_dsp::SharedValues>(kRotaryValues)),
      source_values(std::make_shared<kelvar_dsp::SharedValues>(dsp::kModSourceCount)),
      offset_values(std::make_shared<kelvar_dsp::SharedValues>(dsp::kModOffsetCount)),
      expression_coef(dsp::smoothing_coef_5ms(kDefaultSampleRate)) {
    controller.pedal_hold = 0;
    engine = std::make_unique<dsp::OrganEngine>(kDefaultSampleRate);
    chain = std::make_unique<kelvar_dsp::effects::EffectChain>(kDefaultSampleRate);
    limiter = std::make_unique<kelvar_dsp::effects::limiter::OutputLimiter>(kDefaultSampleRate);
    routing.clear();
    routing.split = params->split.value();
    routing.lower_split = params->lsplit.value();
    routing.channels =
        ChannelRouting::from_parameters(params->lower_ch.value(), params->pedal_ch.value());
}

std::shared_ptr<platform::params::ParameterSet> OrganPlugin::parameter_set() {
    return params;
}

bool OrganPlugin::initialize(float requested_rate) {
    // A rate that no coefficient can be computed from counts as the default rate.
    const float rate = held_sample_rate(requested_rate);
    // The limiter starts off after every initialize. Replacing the engine discards its manuals,
    // and routing.clear frees the entries recorded against them without touching the editor's
    // active-note mask.
    limiter_on = 0;
    sample_rate = rate;
    expression_coef = dsp::smoothing_coef_5ms(rate);
    engine = std::make_unique<dsp::OrganEngine>(rate);
    chain = std::make_unique<kelvar_dsp::effects::EffectChain>(rate);
    limiter = std::make_unique<kelvar_dsp::effects::limiter::OutputLimiter>(rate);
    dsp::smoothing_coef_5ms(rate, pedal_sources.coefficient);
    routing.clear();
    return true;
}

// clear_with_mask drops the active bit of every recorded note before freeing the entries.
// controller.reset keeps continuous values such as the mod wheel but clears sustain and latch, and
// both pedal sources return to 0.
void OrganPlugin::reset() {
    engine->reset();
    chain->reset();
    routing.clear_with_mask(*note_state);
    limiter->reset();
    controller.reset();
    pedal_sources.pedal = 0.0f;
    pedal_sources.pedal_latch = 0.0f;
}

std::shared_ptr<platform::host::Editor> OrganPlugin::editor() {
    return editor::create_editor(
        window_state, {params, note_state, scope, rotary_values, source_values, offset_values},
        refresh_flag);
}

// Called each block. Split, lower split and channels are recopied, but a change affects only notes
// played afterwards, because a note off follows the recorded entry. The returned snapshot,
// including the current smoothed expression, is what the render reads for the whole block.
dsp::EngineSnapshot OrganPlugin::apply_params() {
    const params::OrganParams& p = *params;
    travel.click = p.click.value();
    routing.split = p.split.value();
    routing.lower_split = p.lsplit.value();
    routing.channels = ChannelRouting::from_parameters(p.lower_ch.value(), p.pedal_ch.value());
    p.fx.apply_to_chain(*chain);
    controller.pedal_hold = flag(p.pedal_hold);

    dsp::EngineSnapshot snapshot;
    snapshot.percussion_on = flag(p.perc_on);
    snapshot.percussion_third = flag(p.perc_third);
    snapshot.percussion_soft = flag(p.perc_soft);
    snapshot.percussion_fast = flag(p.perc_fast);
    for (std::size_t i = 0; i < snapshot.upper_drawbars.size(); ++i) {
        snapshot.upper_drawbars[i] = static_cast<float>(p.upper[i].level.value());
        snapshot.lower_drawbars[i] = static_cast<float>(p.lower[i].level.value());
    }
    for (std::size_t i = 0; i < snapshot.pedal_drawbars.size(); ++i) {
        snapshot.pedal_drawbars[i] = static_cast<float>(p.pedal[i].level.value());
    }
    snapshot.tuning_hz = p.tuning.value();
    snapshot.expression = expression;
    snapshot.key_compression = flag(p.keycomp);
    snapshot.vintage = flag(p.vintage);
    return snapshot;
}

RoutingTargets OrganPlugin::routing_targets() {
    return {engine->upper, engine->lower, engine->pedal, travel, *note_state};
}

// Editor words are played with the same targets that host events use, so both share one routing
// table and one note mask.
void OrganPlugin::drain_editor_notes() {
    RoutingTargets targets = routing_targets();
    note_state->try_drain([&](std::uint64_t word) { play_editor_note(routing, targets, word); });
}

// apply_params runs first so that drained editor notes route with this block's split points, and
// those editor notes sound before any host event of the block. Latency is republished every block
// because it depends on whether the limiter is on.
ProcessResult OrganPlugin::process(AudioBlock& block, BlockContext& context) {
    params->take_preset_applied();
    dsp::EngineSnapshot snapshot = apply_params();
    drain_editor_notes();
    const float tempo = block_tempo(context);
    if (context.latency_samples != nullptr) {
        context.latency_samples->exchange(latency_samples(), std::memory_order_relaxed);
    }
    play_block(block, context, snapshot, tempo);
    publish_for_editor();
    return ProcessResult::KeepAlive;
}

// The rack's latency, and the limiter's look-ahead while it is on.
std::uint32_t OrganPlugin::latency_samples() const {
    // For example, a chain latency of 100 with a 64-sample limiter window gives 163. The sum is
    // clamped to the uint32 range before it is narrowed.
    const std::uint64_t latency =
        chain->latency() + (limiter_on == 1 ? limiter->window_samples() - 1 : 0);
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(latency, std::numeric_limits<std::uint32_t>::max()));
}

void OrganPlugin::play_block(AudioBlock& block, BlockContext& context,
                             dsp::EngineSnapshot& snapshot, float tempo_bpm) {
    RoutingTargets targets = routing_targets();
    const std::span<const HostEvent> events = context.events;
    std::size_t next = 0;
    const std::uint32_t frames = block.sample_count;
    // A block without samples renders nothing but still plays its events: a
    // host may stop with an empty block that carries the last note offs.
    if (frames == 0) {
        for (const HostEvent& event : events) {
            play_host_event(routing, targets, controller, event);
        }
        return;
    }
    for (std::uint32_t i = 0; i < frames; ++i) {
        // Events timed at or past the block's end are played at its last sample.
        const bool last = i + 1 == frames;
        // The loop stops at the first event whose time lies beyond i, so an event at time 5 is
        // played just before sample 5 renders. On the last sample every remaining event is played;
        // an event at time 9 in a 4-sample block plays before sample 3.
        while (next < events.size() && (events[next].time <= i || last)) {
            play_host_event(routing, targets, controller, events[next]);
            ++next;
        }
        const OrganStep step = render_organ_step(*this, snapshot, tempo_bpm);
        // The samples before this one go through the rack with the frame
        // they were rendered under.
        if (step.frame_moved) {
            flush_run(block);
            modulate_frame(*this, step.sources);
        }
        // A full run is flushed at once so the next push has room; the flush after the loop sends
        // whatever samples remain.
        run_.push(i, step.organ, step.gain);
        if (run_.full()) {
            flush_run(block);
        }
    }
    flush_run(block);
}

// Passes the collected samples through the chain under effect_frame, then finishes each one with
// its own gain and writes it at run_.first + j. A block with no channel pointers receives nothing,
// yet the run is still consumed.
void OrganPlugin::flush_run(platform::host::AudioBlock& block) {
    const std::size_t count = run_.count;
    if (count == 0) {
        return;
    }
    chain->process_run(std::span(run_.left.data(), count), std::span(run_.right.data(), count),
                       effect_frame);
    const std::uint32_t channels = block.channels != nullptr ? block.channel_count : 0;
    for (std::size_t j = 0; j < count; ++j) {
        // Always finite: the render finishes every sample for the host.
        kelvar_dsp::effects::StereoSample out =
            finish_sample(*this, {run_.left[j], run_.right[j]}, run_.gain[j]);
        if (limiter_on == 1) {
            out = limiter->process(out.left, out.right);
        }
        const std::size_t i = run_.first + j;
        if (channels >= 1) {
            block.channels[0][i] = out.left;
        }
        if (channels >= 2) {
            block.channels[1][i] = out.right;
        }
    }
    run_.count = 0;
}

// Publishes the horn phase, drum phase and rotary speed state, then the source values and offsets,
// and raises the refresh flag only after all three are in place.
void OrganPlugin::publish_for_editor() {
    const float rotary[kRotaryValues] = {static_cast<float>(chain->horn_phase()),
                                         static_cast<float>(chain->drum_phase()),
                                         static_cast<float>(rotary_speed_state)};
    rotary_values->publish(rotary, kRotaryValues);
    source_values->publish(source_values_now.data(), source_values_now.size());
    offset_values->publish(mod_offsets.data(), mod_offsets.size());
    refresh_flag->raise();
}

} // namespace tavlin
