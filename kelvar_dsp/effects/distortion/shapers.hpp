#pragma once

#include "kelvar_dsp/effects/distortion/kernels.hpp"

#include <cstddef>
#include <cstdint>
#include <emmintrin.h>

namespace kelvar_dsp::effects::distortion {

// The waveshaper curves, by the value the shape parameter stores; any
// value past Fold acts as Fold.
enum class DistShape : std::uint8_t {
    Soft = 0, // tanh
    Hard = 1, // clip at +-1
    Fold = 2, // sin(pi/2 x): folds back beyond +-1
};

// Any stored value as one of the three shapes.
DistShape dist_shape(std::uint8_t value);

// The static curve of a shape at x.
float shape_curve(DistShape shape, float x);

// The gain into the shaper for a drive setting (at least 1): the fold's
// curve turns over so fast that its drive is scaled into 1..8 over 1..20.
float shape_drive(DistShape shape, float drive);

// The shaper's average over the segment from the previous driven input x1
// to x: (F(x) - F(x1)) / (x - x1) with F the curve's antiderivative, which
// suppresses most of the aliasing a plain curve would fold back. Near-equal
// inputs take the curve at the midpoint instead.
float antialiased_shape(DistShape shape, float x, float previous_x);

// The soft shape's mean in two parts, for a caller that carries F of the
// previous input over from the last segment instead of computing it again:
// F(u) = ln cosh u + ln 2 = |u| + ln(1 + e^(-2|u|)) in double precision,
// and the mean from F at both ends.
double soft_antiderivative(float u);
float soft_mean(float x, float previous_x, double antiderivative, double previous_antiderivative);

// soft_antiderivative of two inputs at once (given as doubles), each lane
// exactly what soft_antiderivative gives for it: the distortion's two
// channels share one evaluation. F is summed from its own series rather
// than the math library's exp and log1p; it stays within 1e-15 of them
// (see shapers_test.cpp for the bound and why it cannot be heard).
__m128d soft_antiderivative_pair(__m128d u);

// From here on ln(1 + e^(-2|u|)) < 4.3e-18 is below half the spacing of
// doubles near |u|, so F(u) rounds to |u| exactly.
inline constexpr double kSoftAntiderivativeLinear = 20.0;

// soft_antiderivative of each of `count` points, on the given kernel.
void soft_antiderivatives(DistortionKernel kernel, const float* points, double* antiderivatives,
                          std::size_t count);

} // namespace kelvar_dsp::effects::distortion
