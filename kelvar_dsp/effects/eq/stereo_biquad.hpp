#pragma once

#include "kelvar_dsp/effects/eq/biquad.hpp"

#include <emmintrin.h>

namespace kelvar_dsp::effects::eq {

// The five coefficients of a section in both lanes of a register.
struct StereoCoefficients {
    __m128d b0 = _mm_setzero_pd();
    __m128d b1 = _mm_setzero_pd();
    __m128d b2 = _mm_setzero_pd();
    __m128d a1 = _mm_setzero_pd();
    __m128d a2 = _mm_setzero_pd();
};

// A left and a right Biquad with the same coefficients, run side by side in
// the two lanes of one SSE2 register (lane 0 left, lane 1 right; SSE2 runs on
// every x86-64 CPU). Lane by lane it is exactly Biquad::process: the same
// operations in the same order, the same fault rules, no fused multiply-add.
class StereoBiquad {
public:
    StereoBiquad() { set_coefficients({}); }

    void set_coefficients(const BiquadCoefficients<double>& c) {
        coefficients_ = c;
        lanes_ = {_mm_set1_pd(c.b0), _mm_set1_pd(c.b1), _mm_set1_pd(c.b2), _mm_set1_pd(c.a1),
                  _mm_set1_pd(c.a2)};
    }
    const BiquadCoefficients<double>& coefficients() const { return coefficients_; }

    __m128d process(__m128d x) { return step(lanes_, x, state1_, state2_); }

    // One step on both channels with the coefficients and states given, so
    // that loops over many samples can hold them in registers:
    // y = b0 x + s1; s1 = b1 x - a1 y + s2; s2 = b2 x - a2 y. A channel whose
    // step goes non-finite passes its x and restarts from rest; a channel
    // whose states both fall below 1e-30 has them set to 0.
    static __m128d step(const StereoCoefficients& c, __m128d x, __m128d& state1, __m128d& state2) {
        const __m128d y = _mm_add_pd(_mm_mul_pd(c.b0, x), state1);
        const __m128d s1 = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(c.b1, x), _mm_mul_pd(c.a1, y)), state2);
        const __m128d s2 = _mm_sub_pd(_mm_mul_pd(c.b2, x), _mm_mul_pd(c.a2, y));
        // v - v is 0 for a finite v and NaN for an infinite or NaN one.
        const __m128d probe =
            _mm_add_pd(_mm_add_pd(_mm_sub_pd(y, y), _mm_sub_pd(s1, s1)), _mm_sub_pd(s2, s2));
        const __m128d broken = _mm_cmpunord_pd(probe, probe);
        const __m128d magnitude =
            _mm_max_pd(_mm_andnot_pd(sign_bit(), s1), _mm_andnot_pd(sign_bit(), s2));
        const __m128d cleared = _mm_or_pd(broken, _mm_cmplt_pd(magnitude, _mm_set1_pd(kTinyState)));
        // Branches rather than blends on the common path, so that the checks
        // stay off the signal's path from x to y.
        if (_mm_movemask_pd(cleared) == 0) {
            state1 = s1;
            state2 = s2;
            return y;
        }
        state1 = _mm_andnot_pd(cleared, s1);
        state2 = _mm_andnot_pd(cleared, s2);
        return _mm_or_pd(_mm_and_pd(broken, x), _mm_andnot_pd(broken, y));
    }

    const StereoCoefficients& lanes() const { return lanes_; }
    __m128d state1() const { return state1_; }
    __m128d state2() const { return state2_; }
    void set_states(__m128d state1, __m128d state2) {
        state1_ = state1;
        state2_ = state2;
    }

    void reset() {
        state1_ = _mm_setzero_pd();
        state2_ = _mm_setzero_pd();
    }

private:
    static constexpr double kTinyState = 1e-30;
    static __m128d sign_bit() { return _mm_set1_pd(-0.0); }

    BiquadCoefficients<double> coefficients_;
    StereoCoefficients lanes_;
    __m128d state1_ = _mm_setzero_pd();
    __m128d state2_ = _mm_setzero_pd();
};

} // namespace kelvar_dsp::effects::eq
