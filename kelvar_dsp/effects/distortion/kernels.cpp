#include "kelvar_dsp/effects/distortion/kernels.hpp"

namespace kelvar_dsp::effects::distortion {

bool cpu_runs(DistortionKernel kernel) {
    return kernel == DistortionKernel::Avx2 ? __builtin_cpu_supports("avx2") : true;
}

DistortionKernel best_distortion_kernel() {
    return cpu_runs(DistortionKernel::Avx2) ? DistortionKernel::Avx2 : DistortionKernel::Sse2;
}

} // namespace kelvar_dsp::effects::distortion
