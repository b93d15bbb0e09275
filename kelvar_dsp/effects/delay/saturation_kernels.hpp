#pragma once

#include <cstddef>

namespace kelvar_dsp::effects {

// tanh of `count` floats (an even number), each widened to double, run
// through pair_math::tanh and narrowed: the BBD's block step saturates a
// stretch of writes at once. The AVX2 and AVX-512 paths run the same
// operations in the same order on four and eight lanes, and so give the same
// bits.
using SaturationKernel = void (*)(const float* in, float* out, std::size_t count);

void saturate_sse2(const float* in, float* out, std::size_t count);
void saturate_avx2(const float* in, float* out, std::size_t count);
void saturate_avx512(const float* in, float* out, std::size_t count);

// The widest path this CPU runs, chosen once by the line's owner.
SaturationKernel best_saturation_kernel();

} // namespace kelvar_dsp::effects
