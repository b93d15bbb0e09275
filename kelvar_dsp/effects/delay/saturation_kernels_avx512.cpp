// The AVX-512 path of the BBD's saturation. Everything after the target
// pragma is compiled for AVX-512, so every header is included before it: no
// inline function of a shared header may get an AVX-512 body here. Clang has
// no target pragma; its attribute pragma gives every function defined in the
// region the same target.
#include "kelvar_dsp/dsp/double_pair_math.hpp"
#include "kelvar_dsp/effects/delay/saturation_kernels.hpp"

#include <cstddef>
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
// GCC's own AVX-512 intrinsics start from an undefined register, which its
// flow analysis reports as uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "kelvar_dsp/dsp/wide_lanes_avx512.hpp"
#include "kelvar_dsp/effects/delay/saturation_lanes.hpp"

namespace kelvar_dsp::effects {

void saturate_avx512(const float* in, float* out, std::size_t count) {
    saturation_lanes::saturate<dsp::wide_lanes::Avx512>(in, out, count, saturate_sse2);
}

} // namespace kelvar_dsp::effects

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif
