#pragma once

#include "kelvar_dsp/dsp/float_lanes.hpp"
#include "kelvar_dsp/effects/delay_line.hpp"

#include <array>
#include <cstdint>

namespace kelvar_dsp::effects {

// DelayLine::interpolate on every lane: the same products, divisions and
// sums in the same order.
inline dsp::lanes::Lanes interpolate_lanes(dsp::lanes::Lanes t, dsp::lanes::Lanes s0,
                                           dsp::lanes::Lanes s1, dsp::lanes::Lanes s2,
                                           dsp::lanes::Lanes s3) {
    using namespace dsp::lanes;
    const Lanes one = splat(1.0f);
    const Lanes two = splat(2.0f);
    const Lanes six = splat(6.0f);
    // Halving is exact, as a division by 2 is.
    const Lanes half = splat(0.5f);
    const Lanes negated_t = _mm_xor_ps(t, splat(-0.0f));
    const Lanes below = t - one;
    const Lanes above = t + one;
    const Lanes far = t - two;
    return negated_t * below * far / six * s0 + above * below * far * half * s1 -
           above * t * far * half * s2 + above * t * below / six * s3;
}

// Four fractional reads at once: lane i reads *lines[i] at delays[i], each
// exactly what DelayLine::read gives, before or after that line's write of
// the sample alike. A read that is not wanted may repeat another lane's.
// `longest` holds each line's longest_delay(), which the caller keeps.
inline dsp::lanes::Lanes read_lanes(const std::array<const DelayLine*, 4>& lines,
                                    dsp::lanes::Lanes delays, dsp::lanes::Lanes longest) {
    using namespace dsp::lanes;
    // max(1, NaN) is 1, as in DelayLine::clamp_delay.
    const Lanes d = std_min(std_max(splat(1.0f), delays), longest);
    // d >= 1 and far below 2^31: truncation is floor.
    const __m128i whole = _mm_cvttps_epi32(d);
    const Lanes t = d - _mm_cvtepi32_ps(whole);
    alignas(16) std::int32_t index[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(index), whole);
    Lanes r0 = lines[0]->reversed_taps(static_cast<std::size_t>(index[0]));
    Lanes r1 = lines[1]->reversed_taps(static_cast<std::size_t>(index[1]));
    Lanes r2 = lines[2]->reversed_taps(static_cast<std::size_t>(index[2]));
    Lanes r3 = lines[3]->reversed_taps(static_cast<std::size_t>(index[3]));
    // Rows become taps: r0 then holds s(i + 2) of every lane, r3 s(i - 1).
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    return interpolate_lanes(t, r3, r2, r1, r0);
}

// The longest_delay() of four lines, for read_lanes.
inline dsp::lanes::Lanes longest_delays(const std::array<const DelayLine*, 4>& lines) {
    return _mm_setr_ps(lines[0]->longest_delay(), lines[1]->longest_delay(),
                       lines[2]->longest_delay(), lines[3]->longest_delay());
}

} // namespace kelvar_dsp::effects
