/*
 * Chooses the widest distortion kernel this processor runs, testing AVX-512 and then AVX2 with the
 * compiler's CPU-feature builtin, and falls back to SSE2.
 */
#include "kelvar_dsp/effects/distortion/kernels.hpp"

#include <initializer_list>

namespace kelvar_dsp::effects::distortion {

bool cpu_runs(DistortionKernel kernel) {
    switch (kernel) {
    case DistortionKernel::Sse2:
        return true;
    case DistortionKernel::Avx2:
        return __builtin_cpu_supports("avx2");
    case DistortionKernel::Avx512:
        // AVX-512 also requires AVX2, because its bodies hand leftover counts to the AVX2 ones.
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f");
    }
    return false;
}

DistortionKernel best_distortion_kernel() {
    for (const DistortionKernel kernel : {DistortionKernel::Avx512, DistortionKernel::Avx2}) {
        if (cpu_runs(kernel)) {
            return kernel;
        }
    }
    return DistortionKernel::Sse2;
}

} // namespace kelvar_dsp::effects::distortion
