/*
 * Computes the half-band filter's 32-tap dot products for the twice-rate sampler, one sample at a
 * time or in blocks. HalfBandHistory::push_block lays a block of inputs, newest first, ahead of
 * the 32 stored samples in one run. It refills the doubled history from that run, then reads each
 * window as a pointer stepping back through it. The upsampler doubles the sums; the decimator adds
 * half of the second stream's sample 16 steps back to the first stream's sums.
 */
#include "kelvar_dsp/effects/distortion/half_band.hpp"

#include <xmmintrin.h>

namespace kelvar_dsp::effects::distortion {

namespace {
constexpr int kLanes = 8;
}

float half_band_sum(const float* window) {
    std::array<float, kLanes> lanes{};
    for (int k = 0; k < kHalfBandTaps; k += kLanes) {
        for (int lane = 0; lane < kLanes; ++lane) {
            lanes[lane] += kHalfBandCoefficients[k + lane] * window[k + lane];
        }
    }
    // Lane l is paired with lane l + 4 first. half_band_sum_with_newest and the AVX2 body repeat
    // this order, and the bit-equality tests depend on it.
    return ((lanes[0] + lanes[4]) + (lanes[1] + lanes[5])) +
           ((lanes[2] + lanes[6]) + (lanes[3] + lanes[7]));
}

// The eight lanes of half_band_sum in two registers: lanes 0..3 and 4..7,
// the first register's lane 0 taking the newest sample from `newest`.
float half_band_sum_with_newest(float newest, const float* window) {
    const float* h = kHalfBandCoefficients.data();
    // The loaded window[0] is dropped: _mm_move_ss puts newest in lane 0.
    const __m128 first_taps = _mm_move_ss(_mm_loadu_ps(window), _mm_set_ss(newest));
    // Adding the first product to zero matches the zero-initialised lanes of half_band_sum, where
    // 0 + (-0) gives +0, so even signed zeros agree.
    __m128 low = _mm_add_ps(_mm_setzero_ps(), _mm_mul_ps(_mm_loadu_ps(h), first_taps));
    __m128 high =
        _mm_add_ps(_mm_setzero_ps(), _mm_mul_ps(_mm_loadu_ps(h + 4), _mm_loadu_ps(window + 4)));
    for (int k = kLanes; k < kHalfBandTaps; k += kLanes) {
        low = _mm_add_ps(low, _mm_mul_ps(_mm_loadu_ps(h + k), _mm_loadu_ps(window + k)));
        high = _mm_add_ps(high, _mm_mul_ps(_mm_loadu_ps(h + k + 4), _mm_loadu_ps(window + k + 4)));
    }
    // ((l0 + l4) + (l1 + l5)) + ((l2 + l6) + (l3 + l7)), as half_band_sum.
    alignas(16) float pairs[4];
    // pairs[0..3] hold l0 + l4 through l3 + l7.
    _mm_store_ps(pairs, _mm_add_ps(low, high));
    return (pairs[0] + pairs[1]) + (pairs[2] + pairs[3]);
}

// The inputs newest first ahead of the current window, so that the window
// after input i starts at count - 1 - i; the run's first 32 samples are the
// window after the last input.
void HalfBandHistory::push_block(const float* inputs, std::size_t count, float* sums, float* taps,
                                 std::size_t tap, DistortionKernel kernel) {
    if (count == 0) {
        return;
    }
    // Holds up to 64 inputs and 32 history samples; a count above kHalfBandLongestRun would
    // overrun it.
    std::array<float, kHalfBandLongestRun + kHalfBandTaps> run;
    for (std::size_t i = 0; i < count; ++i) {
        // With count 3 and inputs a, b, c, the run starts c, b, a.
        run[count - 1 - i] = inputs[i];
    }
    for (std::size_t k = 0; k < kHalfBandTaps; ++k) {
        // The old history, newest first, follows the oldest new input.
        run[count + k] = samples_[newest_ + k];
    }
    for (std::size_t k = 0; k < kHalfBandTaps; ++k) {
        // The 32 newest samples fill both halves, so window() at newest_ 0 is samples_[0..31].
        samples_[k] = run[k];
        samples_[k + kHalfBandTaps] = run[k];
    }
    newest_ = 0;
    // Input i's window starts at run[count - 1 - i]: with count 3, input 0 (a) is at run[2],
    // followed by the old history.
    const float* const last = run.data() + (count - 1);
    if (sums != nullptr && runs_avx2(kernel)) {
        half_band_sums_avx2(last, sums, count);
    } else if (sums != nullptr) {
        for (std::size_t i = 0; i < count; ++i) {
            sums[i] = half_band_sum(last - i);
        }
    }
    if (taps != nullptr) {
        for (std::size_t i = 0; i < count; ++i) {
            // The sample tap steps back after input i.
            taps[i] = (last - i)[tap];
        }
    }
}

void HalfBandUpsampler::process_block(const float* inputs, float* interpolated, float* aligned,
                                      std::size_t count, DistortionKernel kernel) {
    // Tap 15 gives the aligned sample d[n - 15].
    history_.push_block(inputs, count, interpolated, aligned, 15, kernel);
    for (std::size_t i = 0; i < count; ++i) {
        interpolated[i] = 2.0f * interpolated[i];
    }
}

void HalfBandDecimator::process_block(const float* first, const float* second, float* outputs,
                                      std::size_t count, DistortionKernel kernel) {
    std::array<float, kHalfBandLongestRun> centre;
    first_.push_block(first, count, outputs, nullptr, 0, kernel);
    // The second stream only needs its sample 16 steps back, so no sums are taken.
    second_.push_block(second, count, nullptr, centre.data(), 16, kernel);
    for (std::size_t i = 0; i < count; ++i) {
        outputs[i] = 0.5f * centre[i] + outputs[i];
    }
}

} // namespace kelvar_dsp::effects::distortion
