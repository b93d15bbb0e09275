#pragma once

namespace kelvar_dsp::synthesis::tavlin {

// Linear gain of a drawbar at `position` 0..8, interpolated in decibels
// between whole positions (and linearly from silence to position 1).
// Positions outside 0..8 are clamped; NaN gives 0.
float drawbar_gain(float position);

} // namespace kelvar_dsp::synthesis::tavlin
