/*
 * Picks and runs the sweep-angle kernel: AVX2 only where the CPU reports it, otherwise one
 * lfo_angle per phase.
 */
#include "kelvar_dsp/effects/chorus/sweep_angles.hpp"

namespace kelvar_dsp::effects {

bool cpu_runs(AngleKernel kernel) {
    // Plain needs no CPU feature; any other kernel depends on AVX2 support.
    return kernel == AngleKernel::Plain || __builtin_cpu_supports("avx2");
}

AngleKernel fastest_angle_kernel() {
    return cpu_runs(AngleKernel::Avx2) ? AngleKernel::Avx2 : AngleKernel::Plain;
}

void sweep_angles_of_run(const double* phases, double* sines, double* cosines, std::size_t count,
                         AngleKernel kernel) {
    if (kernel == AngleKernel::Avx2) {
        sweep_angles_avx2(phases, sines, cosines, count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const LfoAngle at = lfo_angle(phases[i]);
        sines[i] = at.sine;
        cosines[i] = at.cosine;
    }
}

} // namespace kelvar_dsp::effects
