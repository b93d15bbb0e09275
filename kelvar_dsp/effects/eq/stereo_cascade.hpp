#pragma once

#include "kelvar_dsp/effects/eq/stereo_biquad.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <emmintrin.h>

namespace kelvar_dsp::effects::eq {

// Which instructions run a block of sections in series: SSE2 runs on every
// x86-64 CPU; AVX2 only where the CPU has it.
enum class CascadeKernel : std::uint8_t {
    Sse2,
    Avx2,
};

bool cpu_runs(CascadeKernel kernel);
// The widest kernel this CPU runs, decided once per equalizer.
CascadeKernel best_cascade_kernel();

inline constexpr int kLargestCascade = 5;

// Up to five sections in series, each at full level, with their states: a
// block runs them sample by sample, StereoBiquad::step after step.
struct StereoCascade {
    struct States {
        __m128d state1;
        __m128d state2;
    };
    int count = 0;
    std::array<const StereoCoefficients*, kLargestCascade> coefficients{};
    std::array<States, kLargestCascade> states{};
};

// A left and a right input as the equalizer takes them, in lanes 0 and 1 in
// double precision: not finite counts as 0, the rest held within -100..100.
// MAXPD a, b is a > b ? a : b where std::max(a, b) is a < b ? b : a: for a
// finite a they differ only where a equals the bound, which gives the same
// bits either way.
inline __m128d held_input_pair(float left, float right) {
    constexpr double kLargestInput = 100.0;
    const __m128d x = _mm_cvtps_pd(_mm_unpacklo_ps(_mm_set_ss(left), _mm_set_ss(right)));
    const __m128d finite_probe = _mm_sub_pd(x, x);
    const __m128d finite = _mm_cmpord_pd(finite_probe, finite_probe);
    const __m128d held =
        _mm_min_pd(_mm_max_pd(x, _mm_set1_pd(-kLargestInput)), _mm_set1_pd(kLargestInput));
    return _mm_and_pd(finite, held);
}

// dry + (wet - dry) x mix per channel in single precision, the wet signal
// itself at full mix; lanes 0 and 1 hold left and right.
inline __m128 mixed_pair(__m128d dry, __m128d wet, float mix) {
    const __m128 w = _mm_cvtpd_ps(wet);
    if (mix == 1.0f) {
        return w;
    }
    const __m128 d = _mm_cvtpd_ps(dry);
    return _mm_add_ps(d, _mm_mul_ps(_mm_sub_ps(w, d), _mm_set1_ps(mix)));
}

// One sample through sections in series, all with finite coefficients, on
// finite inputs: StereoBiquad::process one after the other, bit for bit, in
// AVX2's encoding (three operands, no register copies).
__m128d run_in_series_avx2(StereoBiquad* const* sections, int count, __m128d x);

// The cascade over a block in place with AVX2, bit for bit the SSE2 steps:
// pairs of sections share a 256-bit register, each section a sample behind
// the one before it, so that no sample waits on the whole series. Needs at
// least 2 sections, all with finite coefficients, and a block of at least
// twice as many samples.
void run_cascade_avx2(StereoCascade& cascade, float* left, float* right, std::size_t length,
                      float mix);

} // namespace kelvar_dsp::effects::eq
