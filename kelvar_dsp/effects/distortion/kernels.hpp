#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvar_dsp::effects::distortion {

// The code the distortion's block step runs its heaviest loops on: SSE2, or
// AVX2 where the processor has it, chosen once when a distortion is made.
// Both give the same bits: the same operations lane by lane, no fused
// multiply-add.
enum class DistortionKernel : std::uint8_t { Sse2, Avx2 };
bool cpu_runs(DistortionKernel kernel);
DistortionKernel best_distortion_kernel();

// The AVX2 bodies (kernels_avx2.cpp); callers check cpu_runs first.
// soft_antiderivative of each of `count` points.
void soft_antiderivatives_avx2(const float* points, double* antiderivatives, std::size_t count);
// half_band_sum, and that of the windows starting at last, last - 1, ..
// last - (count - 1) in turn.
float half_band_sum_avx2(const float* window);
void half_band_sums_avx2(const float* last, float* sums, std::size_t count);
// automatic_gain_of each of `count` logarithms.
void automatic_gains_avx2(const float* log_gains, float* gains, std::size_t count);
// gain_logarithm of each of `count` ratios.
void gain_logarithms_avx2(const float* ratios, float* logarithms, std::size_t count);

} // namespace kelvar_dsp::effects::distortion
