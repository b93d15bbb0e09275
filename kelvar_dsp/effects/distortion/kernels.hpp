#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvar_dsp::effects::distortion {

// The code the distortion's block step runs its heaviest loops on: SSE2, or
// AVX2 where the processor has it, or AVX-512 (the soft antiderivatives and
// the gain's exp and log on eight lanes, AVX2 for the rest), chosen once when a
// distortion is made.
// All give the same bits: the same operations lane by lane, no fused
// multiply-add.
enum class DistortionKernel : std::uint8_t { Sse2, Avx2, Avx512 };
bool cpu_runs(DistortionKernel kernel);
DistortionKernel best_distortion_kernel();
// Whether the kernel runs the AVX2 bodies (AVX-512 takes them where it has none of its own).
inline bool runs_avx2(DistortionKernel kernel) {
    return kernel != DistortionKernel::Sse2;
}

// The AVX2 bodies (kernels_avx2.cpp); callers check cpu_runs first.
// soft_antiderivative of each of `count` points.
void soft_antiderivatives_avx2(const float* points, double* antiderivatives, std::size_t count);
// The AVX-512 bodies (kernels_avx512.cpp), as their AVX2 namesakes.
void soft_antiderivatives_avx512(const float* points, double* antiderivatives, std::size_t count);
void automatic_gains_avx512(const float* log_gains, float* gains, std::size_t count);
void gain_logarithms_avx512(const float* ratios, float* logarithms, std::size_t count);
// half_band_sum, and that of the windows starting at last, last - 1, ..
// last - (count - 1) in turn.
float half_band_sum_avx2(const float* window);
void half_band_sums_avx2(const float* last, float* sums, std::size_t count);
// automatic_gain_of each of `count` logarithms.
void automatic_gains_avx2(const float* log_gains, float* gains, std::size_t count);
// gain_logarithm of each of `count` ratios.
void gain_logarithms_avx2(const float* ratios, float* logarithms, std::size_t count);

} // namespace kelvar_dsp::effects::distortion
