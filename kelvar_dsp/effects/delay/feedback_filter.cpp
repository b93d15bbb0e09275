/*
 * Builds and evaluates the delay loop's cut filters. feedback_filter_coefs turns the low and high
 * cut frequencies into one-pole lowpass coefficients, leaving a cut's coefficient at its default
 * when the frequency sits at or past that cut's off threshold. The response functions evaluate the
 * one-pole transfer function on the unit circle to give a magnitude at one frequency. The low cut
 * is formed as one minus a lowpass, in cascade with the high cut's lowpass.
 */
#include "kelvar_dsp/effects/delay/feedback_filter.hpp"

#include "kelvar_dsp/dsp/one_pole.hpp"
#include "kelvar_dsp/dsp/sample_rate.hpp"

#include <complex>
#include <numbers>

namespace kelvar_dsp::effects {

namespace {

// A low cut at or below 20 Hz, or a high cut at or above 20000 Hz, leaves that coefficient at
// FeedbackFilterCoefs' default.
constexpr float kLowCutOff_hz = 20.0f;
constexpr float kHighCutOff_hz = 20000.0f;

// e^-jw at the frequency.
std::complex<double> unit_delay(float frequency_hz, float sample_rate_hz) {
    const double w = 2.0 * std::numbers::pi * frequency_hz / sample_rate_hz;
    return std::polar(1.0, -w);
}

// c / (1 - (1 - c) z^-1); LP(0) = 0, also at w = 0 where the quotient is 0 / 0.
std::complex<double> one_pole_lowpass(float coefficient, std::complex<double> z_inverse) {
    // Returning 0 sidesteps the 0 / 0. In the low-cut term it makes 1 − LP equal 1.
    if (coefficient == 0.0f) {
        return 0.0;
    }
    const double c = coefficient;
    return c / (1.0 - (1.0 - c) * z_inverse);
}

} // namespace

FeedbackFilterCoefs feedback_filter_coefs(float low_cut_hz, float high_cut_hz,
                                          float sample_rate_hz) {
    const float fs = dsp::usable_sample_rate(sample_rate_hz);
    FeedbackFilterCoefs coefs;
    if (low_cut_hz > kLowCutOff_hz) {
        coefs.low_cut = dsp::one_pole_coef(low_cut_hz, fs);
    }
    if (high_cut_hz < kHighCutOff_hz) {
        coefs.high_cut = dsp::one_pole_coef(high_cut_hz, fs);
    }
    return coefs;
}

float feedback_filter_response(FeedbackFilterCoefs coefs, float frequency_hz,
                               float sample_rate_hz) {
    const auto z_inverse = unit_delay(frequency_hz, dsp::usable_sample_rate(sample_rate_hz));
    // Worked case: at w = 0, z^-1 is 1 and LP = c / c = 1, so for any nonzero low-cut coefficient
    // the low-cut factor is 0 and DC is blocked.
    const auto response = one_pole_lowpass(coefs.high_cut, z_inverse) *
                          (1.0 - one_pole_lowpass(coefs.low_cut, z_inverse));
    return static_cast<float>(std::abs(response));
}

float one_pole_lowpass_response(float cutoff_hz, float frequency_hz, float sample_rate_hz) {
    const float fs = dsp::usable_sample_rate(sample_rate_hz);
    return static_cast<float>(std::abs(
        one_pole_lowpass(dsp::one_pole_coef(cutoff_hz, fs), unit_delay(frequency_hz, fs))));
}

} // namespace kelvar_dsp::effects
