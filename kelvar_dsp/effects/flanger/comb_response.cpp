#include "kelvar_dsp/effects/flanger/comb_response.hpp"

#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/dsp/one_pole.hpp"
#include "kelvar_dsp/dsp/safe_clamp.hpp"
#include "kelvar_dsp/dsp/sample_rate.hpp"
#include "kelvar_dsp/effects/delay_line.hpp"

#include <cmath>
#include <complex>
#include <numbers>

namespace kelvar_dsp::effects {

namespace {

// The flanger's line: 30 ms and the four guard samples of its interpolated
// read. The test against the running flanger holds the two together.
constexpr double kLongestDelay_s = 0.03;
constexpr std::size_t kLineGuardSamples = 4;
constexpr float kDampOff_hz = 20000.0f;

} // namespace

float flanger_echo_delay(float delay_ms, float depth_ms, float sweep, float sample_rate_hz) {
    const float fs = dsp::usable_sample_rate(sample_rate_hz);
    const float depth = depth_ms * fs / 1000.0f;
    const float base = delay_ms * fs / 1000.0f;
    const std::size_t length =
        delay_line_length(std::floor(kLongestDelay_s * fs)) + kLineGuardSamples;
    const float longest = static_cast<float>(length - 3);
    // clamp_delay alone holds the read to one sample or more, NaN included; a max
    // before it would let clang fold the two into one that passes NaN through.
    return DelayLine::clamp_delay(base + sweep * depth, longest) + 1.0f;
}

float flanger_comb_response(float echo_delay_samples, float feedback, float mix, float damp_hz,
                            float frequency_hz, float sample_rate_hz) {
    const float fs = dsp::usable_sample_rate(sample_rate_hz);
    const double w = 2.0 * std::numbers::pi * frequency_hz / fs;
    const std::complex<double> echo = std::polar(1.0, -w * echo_delay_samples);
    std::complex<double> loop_lowpass = 1.0;
    if (damp_hz < kDampOff_hz) {
        const double c = dsp::one_pole_coef(damp_hz, fs);
        loop_lowpass = c / (1.0 - (1.0 - c) * std::polar(1.0, -w));
    }
    const double g = dsp::finite_or_zero(feedback);
    const double m = dsp::clamped_or(mix, 0.0f, 1.0f, 0.0f);
    const std::complex<double> wet = echo / (1.0 - g * loop_lowpass * echo);
    return static_cast<float>(std::abs((1.0 - m) + m * wet));
}

} // namespace kelvar_dsp::effects
