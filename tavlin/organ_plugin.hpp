#pragma once

// The plug-in object the host adapters drive: one per instance, under CLAP and
// VST3 alike. It owns the organ engine, the effect rack, the controller state
// and the note routing table, and holds the shared handles of everything the
// editor reads (parameters, note state, oscilloscope, published values).
//
// Threads: construction, initialize and editor run on the host's main thread;
// process on the audio thread; reset on either, never during a process call.
// Only process touches the engine, the rack, the controller and the routing.

#include "kelvar_dsp/dsp/sample_rate.hpp"
#include "kelvar_dsp/effects/chain.hpp"
#include "kelvar_dsp/effects/limiter/output_limiter.hpp"
#include "kelvar_dsp/osc_buffer.hpp"
#include "kelvar_dsp/shared_note_state.hpp"
#include "kelvar_dsp/shared_values.hpp"
#include "kelvar_dsp/synthesis/tavlin/controller_state.hpp"
#include "kelvar_dsp/synthesis/tavlin/engine_snapshot.hpp"
#include "kelvar_dsp/synthesis/tavlin/key_travel_settings.hpp"
#include "kelvar_dsp/synthesis/tavlin/modulation.hpp"
#include "kelvar_dsp/synthesis/tavlin/one_pole_smoother.hpp"
#include "kelvar_dsp/synthesis/tavlin/organ_engine.hpp"
#include "kelvar_dsp/synthesis/tavlin/parameter_reads.hpp"
#include "platform/host_adapter/editor_refresh_flag.hpp"
#include "platform/host_adapter/editor_window_state.hpp"
#include "platform/host_adapter/plugin_interface.hpp"
#include "tavlin/note_routing.hpp"
#include "tavlin/params/organ_params.hpp"
#include "tavlin/rack_run.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace tavlin {

class OrganPlugin final : public platform::host::PluginInterface {
public:
    // Every rate-dependent part is built for this rate until a host names one.
    static constexpr float kDefaultSampleRate = kelvar_dsp::dsp::kDefaultSampleRate_hz;
    static constexpr std::size_t kRotaryValues = 3;

    OrganPlugin();

    std::shared_ptr<platform::params::ParameterSet> parameter_set() override;
    // The sound library's one rate rule: the engine, the rack, the limiter and the
    // parameter smoothers all run at the rate it holds.
    float held_sample_rate(float requested) const override {
        return kelvar_dsp::dsp::usable_sample_rate(requested);
    }
    bool initialize(float sample_rate) override;
    void reset() override;
    platform::host::ProcessResult process(platform::host::AudioBlock& block,
                                          platform::host::BlockContext& context) override;
    std::shared_ptr<platform::host::Editor> editor() override;

    // Copies what a block needs from the parameters into the plug-in's fields
    // and the effect rack; returns the block's organ settings.
    kelvar_dsp::synthesis::tavlin::EngineSnapshot apply_params();
    // Plays the notes the editor queued, when the queue is free right now.
    void drain_editor_notes();

    // Rate-dependent parts live on the heap so that initialize can replace
    // them whole without a large temporary on the stack.
    std::unique_ptr<kelvar_dsp::synthesis::tavlin::OrganEngine> engine;
    std::unique_ptr<kelvar_dsp::effects::EffectChain> chain;
    // Built and cleared with the rest, but heard only while limiter_on is 1.
    std::unique_ptr<kelvar_dsp::effects::limiter::OutputLimiter> limiter;
    kelvar_dsp::synthesis::tavlin::ControllerState controller;
    // The 17 x 128 routing table with the split points and channel routing.
    NoteRouting routing;
    std::shared_ptr<params::OrganParams> params;
    std::shared_ptr<platform::host::EditorWindowState> window_state;
    std::shared_ptr<platform::host::EditorRefreshFlag> refresh_flag;
    std::shared_ptr<kelvar_dsp::SharedNoteState> note_state;
    std::shared_ptr<kelvar_dsp::OscBuffer> scope;
    std::shared_ptr<kelvar_dsp::SharedValues> rotary_values;
    std::shared_ptr<kelvar_dsp::SharedValues> source_values;
    std::shared_ptr<kelvar_dsp::SharedValues> offset_values;
    // Modulation offset per destination, written by the per-sample render.
    kelvar_dsp::synthesis::tavlin::ModOffsets mod_offsets{};
    // The render's parameter reads, kept while nothing moves, and the effect
    // frame the rack got at the last sample (after modulation).
    kelvar_dsp::synthesis::tavlin::EffectFrameReads frame_reads;
    kelvar_dsp::synthesis::tavlin::ModSlotReads slot_reads;
    kelvar_dsp::effects::EffectFrameValues effect_frame{};
    float sample_rate = kDefaultSampleRate;
    kelvar_dsp::synthesis::tavlin::KeyTravelSettings travel{};
    kelvar_dsp::synthesis::tavlin::OnePoleSmoother pedal_sources{kDefaultSampleRate};
    kelvar_dsp::synthesis::tavlin::ModSourceValues source_values_now{};
    // CC 11 smoothed over 5 ms, once per sample.
    float expression = 1.0f;
    float expression_coef = 0.0f;
    // The output limiter's switch: off at construction and at every
    // initialize, and nothing in the program turns it on. While on, every
    // output sample passes the limiter and its look-ahead adds to the
    // reported latency.
    std::uint8_t limiter_on = 0;
    // Rotary speed after modulation: 0 Stop, 1 Slow, 2 Fast.
    std::uint8_t rotary_speed_state = 1;

private:
    RackRun run_;

    void play_block(platform::host::AudioBlock& block, platform::host::BlockContext& context,
                    kelvar_dsp::synthesis::tavlin::EngineSnapshot& snapshot, float tempo_bpm);
    // The waiting run through the rack and out to the block.
    void flush_run(platform::host::AudioBlock& block);
    void publish_for_editor();
    RoutingTargets routing_targets();
    std::uint32_t latency_samples() const;
};

} // namespace tavlin
