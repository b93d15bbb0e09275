#pragma once

#include "kelvar_dsp/effects/lfo.hpp"

#include <cstddef>

namespace kelvar_dsp::effects {

// How a run of sweep angles is worked out: one lfo_angle after another, or
// four phases at a time on the lanes of an AVX2 register (the same
// operations lane by lane, so the same bits).
enum class AngleKernel { Plain, Avx2 };

// The fastest kernel this CPU runs, chosen once by the effects at
// construction.
AngleKernel fastest_angle_kernel();
bool cpu_runs(AngleKernel kernel);

// The sine and cosine of lfo_angle(phases[i]) in sines[i] and cosines[i],
// for i < count.
void sweep_angles_of_run(const double* phases, double* sines, double* cosines, std::size_t count,
                         AngleKernel kernel);

// The same; a single phase (a per-sample step) is not worth the trip to the
// kernel and takes lfo_angle here.
inline void sweep_angles(const double* phases, double* sines, double* cosines, std::size_t count,
                         AngleKernel kernel) {
    if (count == 1) {
        const LfoAngle at = lfo_angle(phases[0]);
        sines[0] = at.sine;
        cosines[0] = at.cosine;
        return;
    }
    sweep_angles_of_run(phases, sines, cosines, count, kernel);
}

// The AVX2 kernel; only for CPUs that have it.
void sweep_angles_avx2(const double* phases, double* sines, double* cosines, std::size_t count);

} // namespace kelvar_dsp::effects
