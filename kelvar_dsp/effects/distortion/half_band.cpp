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
    return ((lanes[0] + lanes[4]) + (lanes[1] + lanes[5])) +
           ((lanes[2] + lanes[6]) + (lanes[3] + lanes[7]));
}

// The eight lanes of half_band_sum in two registers: lanes 0..3 and 4..7,
// the first register's lane 0 taking the newest sample from `newest`.
float half_band_sum_with_newest(float newest, const float* window) {
    const float* h = kHalfBandCoefficients.data();
    const __m128 first_taps = _mm_move_ss(_mm_loadu_ps(window), _mm_set_ss(newest));
    __m128 low = _mm_add_ps(_mm_setzero_ps(), _mm_mul_ps(_mm_loadu_ps(h), first_taps));
    __m128 high =
        _mm_add_ps(_mm_setzero_ps(), _mm_mul_ps(_mm_loadu_ps(h + 4), _mm_loadu_ps(window + 4)));
    for (int k = kLanes; k < kHalfBandTaps; k += kLanes) {
        low = _mm_add_ps(low, _mm_mul_ps(_mm_loadu_ps(h + k), _mm_loadu_ps(window + k)));
        high = _mm_add_ps(high, _mm_mul_ps(_mm_loadu_ps(h + k + 4), _mm_loadu_ps(window + k + 4)));
    }
    // ((l0 + l4) + (l1 + l5)) + ((l2 + l6) + (l3 + l7)), as half_band_sum.
    alignas(16) float pairs[4];
    _mm_store_ps(pairs, _mm_add_ps(low, high));
    return (pairs[0] + pairs[1]) + (pairs[2] + pairs[3]);
}

} // namespace kelvar_dsp::effects::distortion
