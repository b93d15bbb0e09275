#pragma once

#include "kelvar_dsp/effects/chain.hpp"
#include "kelvar_dsp/synthesis/tavlin/engine_snapshot.hpp"

namespace tavlin {

class OrganPlugin;

// Output samples are clamped to this magnitude (about 12 dB above full scale);
// one that is not finite becomes 0.
inline constexpr float kOutputLimit = 4.0f;
// The linear "Gain" parameter's scale onto the output.
inline constexpr float kMasterGainScale = 8.035f;

// One stereo output sample of the plug-in, in this order: smoothed
// expression, the organ (settings, wheels, manuals, mix), the modulation
// sources and the two modulation slots, the effect frame (smoothed, tempo
// synced, modulated), the effect rack, the master gain and the oscilloscope.
// Writes the per-sample smoothed expression into `snapshot`.
kelvar_dsp::effects::StereoSample
render_sample(OrganPlugin& plugin, kelvar_dsp::synthesis::tavlin::EngineSnapshot& snapshot,
              float tempo_bpm);

} // namespace tavlin
