// The AVX2 path of the BBD's saturation. Everything after the target pragma
// is compiled for AVX2, so every header is included before it: no inline
// function of a shared header may get an AVX2 body here. Clang has no target
// pragma; its attribute pragma gives every function defined in the region the
// same target.
#include "kelvar_dsp/dsp/double_pair_math.hpp"
#include "kelvar_dsp/effects/delay/saturation_kernels.hpp"

#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace kelvar_dsp::effects {

namespace {

using Quad = __m256d;

Quad twice_to_quad(const dsp::pair_math::detail::Twice& c) {
    return _mm256_broadcast_sd(&c.lanes[0]);
}

// pair_math::detail::estrin on four lanes: the same pairs, powers and tree.
template <std::size_t Count>
Quad estrin_quad(const std::array<dsp::pair_math::detail::Twice, Count>& c, int from, int to,
                 Quad x) {
    Quad level[8];
    int count = 0;
    for (int n = from; n <= to; n += 2) {
        level[count++] = n + 1 <= to ? _mm256_add_pd(twice_to_quad(c[n]),
                                                     _mm256_mul_pd(twice_to_quad(c[n + 1]), x))
                                     : twice_to_quad(c[n]);
    }
    Quad power = _mm256_mul_pd(x, x);
    while (count > 1) {
        int next = 0;
        for (int i = 0; i < count; i += 2) {
            level[next++] = i + 1 < count
                                ? _mm256_add_pd(level[i], _mm256_mul_pd(level[i + 1], power))
                                : level[i];
        }
        count = next;
        if (count > 1) {
            power = _mm256_mul_pd(power, power);
        }
    }
    return level[0];
}

// pair_math::expm1 on four lanes.
Quad expm1_quad(Quad y) {
    using namespace dsp::pair_math::detail;
    const Quad held =
        _mm256_min_pd(_mm256_max_pd(y, _mm256_set1_pd(-700.0)), _mm256_set1_pd(700.0));
    const __m128i k = _mm256_cvtpd_epi32(_mm256_mul_pd(held, _mm256_set1_pd(kInverseLn2)));
    const Quad whole = _mm256_cvtepi32_pd(k);
    const Quad r =
        _mm256_sub_pd(_mm256_sub_pd(held, _mm256_mul_pd(whole, _mm256_set1_pd(kLn2High))),
                      _mm256_mul_pd(whole, _mm256_set1_pd(kLn2Low)));
    const Quad q = _mm256_mul_pd(r, estrin_quad(kExpCoefficients, 1, kExpTerms, r));
    // 2^k: the biased exponent, widened without its sign, shifted into place.
    const __m128i biased = _mm_add_epi32(k, _mm_set1_epi32(1023));
    const Quad scale = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_cvtepu32_epi64(biased), 52));
    return _mm256_add_pd(_mm256_sub_pd(scale, _mm256_set1_pd(1.0)), _mm256_mul_pd(scale, q));
}

// pair_math::tanh on four lanes.
Quad tanh_quad(Quad x) {
    const Quad sign = _mm256_and_pd(x, _mm256_set1_pd(-0.0));
    const Quad magnitude =
        _mm256_min_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), x), _mm256_set1_pd(20.0));
    const Quad e = expm1_quad(_mm256_add_pd(magnitude, magnitude));
    return _mm256_or_pd(_mm256_div_pd(e, _mm256_add_pd(e, _mm256_set1_pd(2.0))), sign);
}

} // namespace

void saturate_avx2(const float* in, float* out, std::size_t count) {
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        _mm_storeu_ps(out + i, _mm256_cvtpd_ps(tanh_quad(_mm256_cvtps_pd(_mm_loadu_ps(in + i)))));
    }
    saturate_sse2(in + i, out + i, count - i);
}

} // namespace kelvar_dsp::effects

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
