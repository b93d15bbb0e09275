#pragma once

#include "kelvar_dsp/dsp/double_pair_math.hpp"

#include <array>
#include <cmath>
#include <emmintrin.h>
#include <numbers>

namespace kelvar_dsp::effects {

// The sweep shared by the chorus and the flanger. The phase is in cycles,
// kept in [0, 1), and advances by rate / fs in double precision so that a
// slow sweep keeps its period over a long stretch. An increment that is not
// finite (a NaN or infinite rate) is not added: the sweep stands still.
inline double advance_lfo_phase(double phase, float rate_hz, float sample_rate_hz) {
    const double increment = static_cast<double>(rate_hz) / static_cast<double>(sample_rate_hz);
    if (std::isfinite(increment)) {
        phase += increment;
    }
    phase -= std::floor(phase);
    // A tiny negative phase rounds up to exactly 1 in the subtraction above.
    return phase < 1.0 ? phase : 0.0;
}

// sin(2 pi x), x in cycles.
inline float lfo_sine(double x) {
    return static_cast<float>(std::sin(2.0 * std::numbers::pi * x));
}

// sin and cos of 2 pi x, for sweeps read at fixed offsets from one phase.
struct LfoAngle {
    double sine = 0.0;
    double cosine = 1.0;
};

namespace detail {

// sin(t) / t (lane 0) and cos(t) (lane 1) as series in z = t^2, n = 0 .. 8:
// for |t| <= pi / 4 the rest stays below 1e-17.
inline constexpr int kSineCosineTerms = 8;
inline constexpr std::array<dsp::pair_math::detail::Twice, kSineCosineTerms + 1>
    kSineCosineCoefficients = [] {
        std::array<dsp::pair_math::detail::Twice, kSineCosineTerms + 1> c{};
        double odd = 1.0;  // 1 / (2n + 1)!
        double even = 1.0; // 1 / (2n)!
        for (int n = 0; n <= kSineCosineTerms; ++n) {
            const double sign = n % 2 == 0 ? 1.0 : -1.0;
            c[n] = {{sign * odd, sign * even}};
            odd /= (2.0 * n + 2.0) * (2.0 * n + 3.0);
            even /= (2.0 * n + 1.0) * (2.0 * n + 2.0);
        }
        return c;
    }();

} // namespace detail

// A phase in [0, 1) is split exactly into quarters q and a rest r within
// +-1/8 of a cycle, whose sine and cosine come from one series on the two
// lanes of a register, then turned by the quarters; within a few units in
// the last place of the math library's (lfo_render_test.cpp holds the
// sweeps to it). Other values take the math library's.
inline LfoAngle lfo_angle(double x) {
    if (!(x >= 0.0 && x < 1.0)) {
        const double angle = 2.0 * std::numbers::pi * x;
        return {std::sin(angle), std::cos(angle)};
    }
    // 0 <= 4x < 4: the conversion rounds to the nearest quarter, and x - q / 4
    // is exact (a multiple of x's spacing, at most 1/8).
    const int quarters = _mm_cvtsd_si32(_mm_set_sd(4.0 * x));
    const double angle = (x - 0.25 * quarters) * (2.0 * std::numbers::pi);
    const __m128d z = _mm_set1_pd(angle * angle);
    const __m128d series = dsp::pair_math::detail::estrin(detail::kSineCosineCoefficients, 0,
                                                          detail::kSineCosineTerms, z);
    const __m128d scaled = _mm_mul_pd(series, _mm_setr_pd(angle, 1.0));
    const double sine = _mm_cvtsd_f64(scaled);
    const double cosine = _mm_cvtsd_f64(_mm_unpackhi_pd(scaled, scaled));
    switch (quarters & 3) {
    case 0:
        return {sine, cosine};
    case 1:
        return {cosine, -sine};
    case 2:
        return {-sine, -cosine};
    default:
        return {-cosine, sine};
    }
}

// sin(2 pi (x + offset)) from the angles of x and of the offset, by the
// angle-sum identity: one sine and cosine of the phase serve every voice.
inline float lfo_sine_shifted(const LfoAngle& at, const LfoAngle& offset) {
    return static_cast<float>(at.sine * offset.cosine + at.cosine * offset.sine);
}

// The triangle in phase with the sine: 0, 1, 0, -1 at the quarters.
inline float lfo_triangle(double x) {
    const double f = x - std::floor(x);
    if (f < 0.25) {
        return static_cast<float>(4.0 * f);
    }
    if (f < 0.75) {
        return static_cast<float>(2.0 - 4.0 * f);
    }
    return static_cast<float>(4.0 * f - 4.0);
}

} // namespace kelvar_dsp::effects
