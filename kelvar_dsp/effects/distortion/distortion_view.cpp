#include "kelvar_dsp/effects/distortion/distortion_view.hpp"

#include "kelvar_dsp/effects/distortion/presence_design.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace kelvar_dsp::effects::distortion {

namespace {

constexpr double kPi = std::numbers::pi;

// (tan(pi f / fs) / tan(pi fc / fs))^4: the Linkwitz-Riley and Butterworth
// responses in the bilinear frequency axis.
double warped_ratio_power4(double corner_hz, double frequency_hz, double rate_hz) {
    const double ratio =
        std::tan(kPi * frequency_hz / rate_hz) / std::tan(kPi * corner_hz / rate_hz);
    const double square = ratio * ratio;
    return square * square;
}

} // namespace

float distortion_transfer(DistShape shape, float drive, float bias, float x) {
    // Non-finite settings as the sound takes them.
    const float t = shape_drive(shape, std::isfinite(drive) ? std::max(drive, 1.0f) : 1.0f);
    const float b = std::isfinite(bias) ? bias : 0.5f;
    return shape_curve(shape, x * t + b) - shape_curve(shape, b);
}

CrossoverBands crossover_response(float crossover_hz, float frequency_hz, float sample_rate_hz) {
    const double q = warped_ratio_power4(crossover_hz, frequency_hz, sample_rate_hz);
    // high = 1 / (1 + 1/q) keeps q = infinity (a corner at 0 Hz) finite.
    return {static_cast<float>(1.0 / (1.0 + q)), static_cast<float>(1.0 / (1.0 + 1.0 / q))};
}

MagnitudeAndPower low_cut_response(float cutoff_hz, float frequency_hz, float sample_rate_hz) {
    const double corner_hz = std::max(20.0, static_cast<double>(cutoff_hz));
    const double q = warped_ratio_power4(corner_hz, frequency_hz, sample_rate_hz);
    const double power = 1.0 / (1.0 + 1.0 / q);
    return {static_cast<float>(std::sqrt(power)), static_cast<float>(power)};
}

float distortion_tone_response(float tone, float presence_db, float frequency_hz,
                               float sample_rate_hz) {
    const double rate = sample_rate_hz;
    const double mix = std::isfinite(tone) ? std::min(std::max(tone, 0.0f), 1.0f) : 0.5;
    // The tone lowpass H1 = (1 - a) / (1 - a e^(-jw)), a = exp(-2 pi 1000 / fs).
    const double pole = std::exp(-6283.1855 / rate);
    const double w = 2.0 * kPi * frequency_hz / rate;
    const std::complex<double> lowpass =
        (1.0 - pole) / (1.0 - pole * std::exp(std::complex<double>(0.0, -w)));
    const double tone_magnitude = std::abs(mix + (1.0 - mix) * lowpass);

    const float gain_db = std::isfinite(presence_db) ? presence_db : 0.5f;
    // |H2| through its power response, floored at 1e-24 (-240 dB) and taken through dB.
    const double power =
        std::max(eq::power_response(presence_shelf_design(gain_db, sample_rate_hz),
                                    eq::half_angle_sine_squared(frequency_hz, rate)),
                 1e-24);
    const double shelf_magnitude = std::pow(10.0, 10.0 * std::log10(power) / 20.0);
    return static_cast<float>(tone_magnitude * shelf_magnitude);
}

} // namespace kelvar_dsp::effects::distortion
