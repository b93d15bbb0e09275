#pragma once

#include "kelvar_dsp/effects/effect_frame_values.hpp"

#include <concepts>
#include <span>

namespace kelvar_dsp::effects {

// The shape of every effect in the rack:
// - `Settings`, the effect's own record of what it reads each sample, with
//   its dry/wet `mix` (the rack stops a slot whose mix is not above 0), and
//   `settings_from_frame`, which hands that record out of a sample's frame
//   (the frame holds every effect's record whole);
// - `clear`, which empties the effect's lines and filters and starts its
//   fades over, as the rack does whenever a slot starts (what is not
//   heard of itself, such as where the rotary's rotors stand, may stay);
// - `process`, the one-sample step, its output already mixed dry/wet;
// - `process_block`, that step over a block in place with one set of
//   settings (both spans of one length), which gives the one-sample step's
//   bits, however the block is cut.
template <typename E>
concept Effect = requires(E& effect, const EffectFrameValues& frame,
                          const typename E::Settings& settings, StereoSample input,
                          std::span<float> left, std::span<float> right) {
    { E::settings_from_frame(frame) } -> std::convertible_to<const typename E::Settings&>;
    { settings.mix } -> std::convertible_to<float>;
    { effect.clear() } -> std::same_as<void>;
    { effect.process(input, settings) } -> std::same_as<StereoSample>;
    { effect.process_block(left, right, settings) } -> std::same_as<void>;
};

} // namespace kelvar_dsp::effects
