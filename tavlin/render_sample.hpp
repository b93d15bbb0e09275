#pragma once

#include "kelvar_dsp/effects/chain.hpp"
#include "kelvar_dsp/synthesis/tavlin/engine_snapshot.hpp"
#include "kelvar_dsp/synthesis/tavlin/modulation.hpp"

namespace tavlin {

class OrganPlugin;

// Output samples are clamped to this magnitude (about 12 dB above full scale);
// one that is not finite becomes 0.
inline constexpr float kOutputLimit = 4.0f;
// The linear "Gain" parameter's scale onto the output.
inline constexpr float kMasterGainScale = 8.035f;

// The part of a sample before the effect rack: smoothed expression, the organ
// (settings, wheels, manuals, mix; 0 when not finite), the modulation
// sources, the parameter reads of the effect frame and the two modulation
// slots, and the master gain's smoothed step. `frame_moved` says that the
// rack's frame must be modulated anew before this sample.
struct OrganStep {
    float organ = 0.0f;
    float gain = 0.0f;
    bool frame_moved = false;
    kelvar_dsp::synthesis::tavlin::ModSourceValues sources{};
};
OrganStep render_organ_step(OrganPlugin& plugin,
                            kelvar_dsp::synthesis::tavlin::EngineSnapshot& snapshot,
                            float tempo_bpm);
// The frame the rack gets from the parameters' frame, the two slots and
// these sources; keeps the sources, the offsets and the rotary speed state.
void modulate_frame(OrganPlugin& plugin,
                    const kelvar_dsp::synthesis::tavlin::ModSourceValues& sources);
// The rack's output scaled by the master gain, clamped (0 when not finite)
// and pushed to the oscilloscope.
kelvar_dsp::effects::StereoSample
finish_sample(OrganPlugin& plugin, kelvar_dsp::effects::StereoSample rack_out, float gain);

// One stereo output sample of the plug-in, in this order: smoothed
// expression, the organ (settings, wheels, manuals, mix), the modulation
// sources and the two modulation slots, the effect frame (smoothed, tempo
// synced, modulated), the effect rack, the master gain and the oscilloscope.
// Writes the per-sample smoothed expression into `snapshot`.
kelvar_dsp::effects::StereoSample
render_sample(OrganPlugin& plugin, kelvar_dsp::synthesis::tavlin::EngineSnapshot& snapshot,
              float tempo_bpm);

} // namespace tavlin
