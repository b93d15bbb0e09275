#pragma once

// The flanger held still at one point of its sweep, as a comb filter: what
// the editor's flanger picture draws. The slot reads its line before it
// writes, so the first echo of a side comes one sample after its read
// delay, and the loop feeds the (optionally damped) echo back into the line:
//
//   W = z^-D / (1 - feedback LP z^-D),  H = (1 - mix) + mix W,
//
// with LP the loop's one-pole lowpass c / (1 - (1 - c) z^-1) at the damping
// corner (LP = 1 while damping is off, at 20000 Hz and above or NaN). The
// echo delay is a whole or fractional number of samples; the line's
// four-point interpolation is left out of the magnitude.

namespace kelvar_dsp::effects {

// The echo delay D in samples of one side at a sweep value (-1..1): the read
// delay max(delay + sweep x depth, 1) as the line clamps it (NaN reads one
// sample, a delay past the line its longest read), plus one.
float flanger_echo_delay(float delay_ms, float depth_ms, float sweep, float sample_rate_hz);

// |H| at the frequency for an echo delay D. The feedback and mix are taken
// as the slot takes them: a feedback that is not finite counts as 0, the mix
// is held to 0..1 (NaN 0); a damping corner below 10 Hz acts as 10 Hz.
float flanger_comb_response(float echo_delay_samples, float feedback, float mix, float damp_hz,
                            float frequency_hz, float sample_rate_hz);

} // namespace kelvar_dsp::effects
