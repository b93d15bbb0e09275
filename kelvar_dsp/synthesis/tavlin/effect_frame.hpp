#pragma once

#include "kelvar_dsp/effects/chain.hpp"
#include "kelvar_dsp/synthesis/tavlin/modulation.hpp"

#include <cstdint>
#include <span>

namespace kelvar_dsp::params::fx {
class FxParams;
}

namespace kelvar_dsp::synthesis::tavlin {

// Fills the frame fields of one effect from its parameters: every float
// parameter's smoother steps exactly once, the enumerated, integer and
// switch values are read and mapped to the effect's codes. Returns true
// when a smoother is still ramping, so that the next step would move it
// again.
bool read_effect_group(params::fx::FxParams& fx, effects::EffectKind kind,
                       effects::EffectFrameValues& frame);

// The same for all eight effects: the whole frame.
bool read_effect_frame(params::fx::FxParams& fx, effects::EffectFrameValues& frame);

// Chorus and flanger rates and the delay time locked to the tempo where
// their sync division is set.
void apply_tempo_sync(const params::fx::FxParams& fx, float tempo_bpm,
                      effects::EffectFrameValues& frame);

// The frame field a continuous modulation destination (3..25) drives, or
// null for any other value.
float* destination_field(effects::EffectFrameValues& frame, std::uint8_t destination);

// Each continuous destination whose offset is not 0 (NaN counts as not 0)
// takes its modulated value: the offset added in the parameter's normalized
// domain, clamped to its range. Only the slots' destinations can carry an
// offset, so only they are visited, in increasing destination order.
void apply_modulation_offsets(const params::fx::FxParams& fx, std::span<const ModSlotState> slots,
                              const ModOffsets& offsets, effects::EffectFrameValues& frame);

} // namespace kelvar_dsp::synthesis::tavlin
