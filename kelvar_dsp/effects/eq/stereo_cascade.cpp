/*
 * Picks the cascade kernel at run time: SSE2 always runs, and AVX2 only where the CPU reports it.
 */
#include "kelvar_dsp/effects/eq/stereo_cascade.hpp"

namespace kelvar_dsp::effects::eq {

bool cpu_runs(CascadeKernel kernel) {
    return kernel == CascadeKernel::Sse2 || __builtin_cpu_supports("avx2");
}

CascadeKernel best_cascade_kernel() {
    return cpu_runs(CascadeKernel::Avx2) ? CascadeKernel::Avx2 : CascadeKernel::Sse2;
}

} // namespace kelvar_dsp::effects::eq
