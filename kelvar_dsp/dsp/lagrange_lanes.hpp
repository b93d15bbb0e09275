#pragma once

#include "kelvar_dsp/dsp/float_lanes.hpp"

#include <emmintrin.h>

namespace kelvar_dsp::dsp::lanes {

// The parts of a four-point third-order Lagrange read of a delay line that
// do not need the line's samples, for owners that work them out ahead of the
// reads, several samples or voices to a register. Lane by lane they are the
// steps of the effects' DelayLine::read: the delay held to [1, longest]
// (NaN as 1) and split into whole samples and fraction t, and the
// interpolation's products up to each tap, so that w0 s0 + w1 s1 - w2 s2 +
// w3 s3, summed in that order, is the read itself.

// Whole samples of the held delays; their fractions in `fraction`.
inline __m128i split_delays(Lanes delays, Lanes longest, Lanes& fraction) {
    // max(1, NaN) is 1.
    const Lanes held = std_min(std_max(splat(1.0f), delays), longest);
    // held >= 1 and far below 2^31: truncation is floor.
    const __m128i whole = _mm_cvttps_epi32(held);
    fraction = held - _mm_cvtepi32_ps(whole);
    return whole;
}

// The weights of the taps at -1, 0, 1 and 2 for the fraction t.
struct LagrangeWeights {
    Lanes w0;
    Lanes w1;
    Lanes w2;
    Lanes w3;
};

inline LagrangeWeights lagrange_weights(Lanes t) {
    const Lanes negated_t = _mm_xor_ps(t, splat(-0.0f));
    const Lanes below = t - splat(1.0f);
    const Lanes above = t + splat(1.0f);
    const Lanes far = t - splat(2.0f);
    // Halving is exact, as a division by 2 is.
    return {negated_t * below * far / splat(6.0f), above * below * far * splat(0.5f),
            above * t * far * splat(0.5f), above * t * below / splat(6.0f)};
}

// The read from the taps s(i - 1) .. s(i + 2) and their weights.
inline Lanes lagrange_sum(const LagrangeWeights& w, Lanes s0, Lanes s1, Lanes s2, Lanes s3) {
    return w.w0 * s0 + w.w1 * s1 - w.w2 * s2 + w.w3 * s3;
}

} // namespace kelvar_dsp::dsp::lanes
