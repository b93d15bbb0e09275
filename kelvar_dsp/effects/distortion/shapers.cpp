#include "kelvar_dsp/effects/distortion/shapers.hpp"

#include "kelvar_dsp/dsp/double_pair_math.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvar_dsp::effects::distortion {

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
constexpr float kQuarterPi = std::numbers::pi_v<float> / 4.0f;
// Segments shorter than these take the midpoint form: the difference
// quotient would only return rounding noise.
constexpr float kSoftShortestSegment = 0.001f;
constexpr float kHardShortestSegment = 1e-6f;
constexpr float kFoldSmallAngle = 0.001f;

// Antiderivative of the clip: u^2 / 2 inside +-1, |u| - 1/2 beyond.
double hard_antiderivative(double u) {
    const double magnitude = std::abs(u);
    return magnitude <= 1.0 ? 0.5 * u * u : magnitude - 0.5;
}

float hard(float x, float previous_x) {
    if (std::abs(x) <= 1.0f && std::abs(previous_x) <= 1.0f) {
        return (x + previous_x) / 2.0f;
    }
    if (x >= 1.0f && previous_x >= 1.0f) {
        return 1.0f;
    }
    if (x <= -1.0f && previous_x <= -1.0f) {
        return -1.0f;
    }
    const float dx = x - previous_x;
    if (std::abs(dx) > kHardShortestSegment) {
        return static_cast<float>((hard_antiderivative(x) - hard_antiderivative(previous_x)) /
                                  static_cast<double>(dx));
    }
    return std::min(std::max((x + previous_x) / 2.0f, -1.0f), 1.0f);
}

// The mean of sin(pi/2 u) over the segment is sin(pi/2 mid) sin(a) / a with
// a = pi/4 dx; the Taylor form keeps small segments away from 0 / 0.
float fold(float x, float previous_x) {
    const float mid = (x + previous_x) / 2.0f;
    const float a = (x - previous_x) * kQuarterPi;
    const float sinc = std::abs(a) < kFoldSmallAngle ? 1.0f - a * a / 6.0f : std::sin(a) / a;
    return std::sin(kHalfPi * mid) * sinc;
}

} // namespace

// In double precision: the quotient subtracts two values of size |u| to
// find a difference of size dx, which single precision would swamp in
// rounding noise at high drive.
__m128d soft_antiderivative_pair(__m128d u) {
    namespace pair_math = dsp::pair_math;
    const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), u);
    const __m128d linear = _mm_cmpge_pd(magnitude, _mm_set1_pd(kSoftAntiderivativeLinear));
    // Held below the linear range, where e^(-2|u|) is a normal double; lanes
    // at or past it take |u| itself below. 1 + e^(-2|u|) lies in 1 .. 2.
    const __m128d held = _mm_min_pd(magnitude, _mm_set1_pd(kSoftAntiderivativeLinear));
    const __m128d decay = pair_math::exp(_mm_mul_pd(_mm_set1_pd(-2.0), held));
    const __m128d curved =
        _mm_add_pd(magnitude, pair_math::log(_mm_add_pd(_mm_set1_pd(1.0), decay)));
    return _mm_or_pd(_mm_and_pd(linear, magnitude), _mm_andnot_pd(linear, curved));
}

double soft_antiderivative(float u) {
    return _mm_cvtsd_f64(soft_antiderivative_pair(_mm_set1_pd(static_cast<double>(u))));
}

void soft_antiderivatives(DistortionKernel kernel, const float* points, double* antiderivatives,
                          std::size_t count) {
    if (kernel == DistortionKernel::Avx512) {
        soft_antiderivatives_avx512(points, antiderivatives, count);
        return;
    }
    if (kernel == DistortionKernel::Avx2) {
        soft_antiderivatives_avx2(points, antiderivatives, count);
        return;
    }
    std::size_t n = 0;
    for (; n + 2 <= count; n += 2) {
        const __m128d u = _mm_setr_pd(points[n], points[n + 1]);
        _mm_storeu_pd(antiderivatives + n, soft_antiderivative_pair(u));
    }
    for (; n < count; ++n) {
        antiderivatives[n] = soft_antiderivative(points[n]);
    }
}

float soft_mean(float x, float previous_x, double antiderivative, double previous_antiderivative) {
    const float dx = x - previous_x;
    if (std::abs(dx) > kSoftShortestSegment) {
        return static_cast<float>((antiderivative - previous_antiderivative) /
                                  static_cast<double>(dx));
    }
    return std::tanh((x + previous_x) / 2.0f);
}

DistShape dist_shape(std::uint8_t value) {
    return value <= static_cast<std::uint8_t>(DistShape::Fold) ? static_cast<DistShape>(value)
                                                               : DistShape::Fold;
}

float shape_curve(DistShape shape, float x) {
    switch (shape) {
    case DistShape::Soft:
        return std::tanh(x);
    case DistShape::Hard:
        return std::min(std::max(x, -1.0f), 1.0f);
    case DistShape::Fold:
    default:
        return std::sin(kHalfPi * x);
    }
}

float shape_drive(DistShape shape, float drive) {
    return shape == DistShape::Fold ? (drive - 1.0f) * 7.0f / 19.0f + 1.0f : drive;
}

float antialiased_shape(DistShape shape, float x, float previous_x) {
    switch (shape) {
    case DistShape::Soft:
        return soft_mean(x, previous_x, soft_antiderivative(x), soft_antiderivative(previous_x));
    case DistShape::Hard:
        return hard(x, previous_x);
    case DistShape::Fold:
    default:
        return fold(x, previous_x);
    }
}

} // namespace kelvar_dsp::effects::distortion
