/*
 * Runs tanh on floats two at a time, each pair loaded as one 64-bit value, widened to double for
 * pair_math::tanh and narrowed back, and picks the widest kernel this CPU supports.
 */
#include "kelvar_dsp/effects/delay/saturation_kernels.hpp"

#include "kelvar_dsp/dsp/double_pair_math.hpp"

#include <emmintrin.h>

namespace kelvar_dsp::effects {

void saturate_sse2(const float* in, float* out, std::size_t count) {
    namespace pair_math = dsp::pair_math;
    // Count is even, so these pairs cover every float.
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        const __m128 pair = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(in + i)));
        _mm_storel_pi(reinterpret_cast<__m64*>(out + i),
                      pair_math::narrow(pair_math::tanh(pair_math::widen(pair))));
    }
}

SaturationKernel best_saturation_kernel() {
    if (__builtin_cpu_supports("avx512f")) {
        return saturate_avx512;
    }
    return __builtin_cpu_supports("avx2") ? saturate_avx2 : saturate_sse2;
}

} // namespace kelvar_dsp::effects
