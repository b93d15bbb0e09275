#pragma once

// Four float lanes of one SSE2 register (SSE2 runs on every x86-64 CPU), for
// effects that run the same step on several channels, voices or lines at
// once. Every operation here gives, lane by lane, exactly what its scalar
// namesake gives, NaN and signed zeros included, so a kernel written with
// them is bit-identical to the plain code it mirrors: no fused multiply-add,
// no reciprocal estimates. Arithmetic is written with the compilers' own
// operators on the vector type (+ - * / are ADDPS, SUBPS, MULPS, DIVPS).

#include <cstdint>
#include <emmintrin.h>
#include <limits>

namespace kelvar_dsp::dsp::lanes {

using Lanes = __m128;

inline Lanes splat(float v) {
    return _mm_set1_ps(v);
}
// Lane 0 a, lane 1 b, the others 0.
inline Lanes pair(float a, float b) {
    return _mm_setr_ps(a, b, 0.0f, 0.0f);
}
inline float lane0(Lanes v) {
    return _mm_cvtss_f32(v);
}
inline float lane1(Lanes v) {
    return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)));
}
inline float lane2(Lanes v) {
    return _mm_cvtss_f32(_mm_movehl_ps(v, v));
}
inline float lane3(Lanes v) {
    return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3)));
}

// std::max(a, b) is (a < b) ? b : a; MAXPS x, y is (x > y) ? x : y, so the
// operands swap. Likewise for std::min(a, b), (b < a) ? b : a.
inline Lanes std_max(Lanes a, Lanes b) {
    return _mm_max_ps(b, a);
}
inline Lanes std_min(Lanes a, Lanes b) {
    return _mm_min_ps(b, a);
}

inline Lanes magnitude(Lanes v) {
    return _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
}

// All ones where the condition holds; comparisons with NaN are false.
inline Lanes less(Lanes a, Lanes b) {
    return _mm_cmplt_ps(a, b);
}
inline Lanes less_equal(Lanes a, Lanes b) {
    return _mm_cmple_ps(a, b);
}
inline Lanes greater_equal(Lanes a, Lanes b) {
    return _mm_cmpge_ps(a, b);
}
inline Lanes both(Lanes a, Lanes b) {
    return _mm_and_ps(a, b);
}
inline Lanes either(Lanes a, Lanes b) {
    return _mm_or_ps(a, b);
}
inline bool any(Lanes mask) {
    return _mm_movemask_ps(mask) != 0;
}
// mask ? a : b, lane by lane.
inline Lanes select(Lanes mask, Lanes a, Lanes b) {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}
// mask ? 0 : v.
inline Lanes zero_where(Lanes mask, Lanes v) {
    return _mm_andnot_ps(mask, v);
}

// Lanes holding a finite value (false for infinities and NaN).
inline Lanes finite(Lanes v) {
    return _mm_cmple_ps(magnitude(v), _mm_set1_ps(std::numeric_limits<float>::max()));
}

// dsp::flush_to_zero lane by lane: a normal finite value stays, anything
// else becomes 0.
inline Lanes flush_to_zero(Lanes v) {
    const Lanes m = magnitude(v);
    const Lanes normal =
        _mm_and_ps(_mm_cmpge_ps(m, _mm_set1_ps(std::numeric_limits<float>::min())),
                   _mm_cmple_ps(m, _mm_set1_ps(std::numeric_limits<float>::max())));
    return _mm_and_ps(normal, v);
}

// dsp::finite_or_zero lane by lane.
inline Lanes finite_or_zero(Lanes v) {
    return _mm_and_ps(finite(v), v);
}

} // namespace kelvar_dsp::dsp::lanes
