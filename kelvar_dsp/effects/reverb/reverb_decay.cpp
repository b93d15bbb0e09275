/*
 * Turns the reverb's size and damp settings into decay times, a damping pole, per-line loop values
 * and a network output gain. Size maps to a decay time per algorithm and damp to a cutoff and then
 * to a pole; line_params combines a line's length with both, and loop_output_gain averages the
 * loop power of a network's mean line over octave bands to set how loud a Room or Hall network
 * plays. The functions hold no state, so they may be called in any order.
 */
#include "kelvar_dsp/effects/reverb/reverb_decay.hpp"

#include <cmath>
#include <complex>
#include <numbers>

namespace kelvar_dsp::effects {

namespace {
constexpr double kLowestOctave_hz = 31.25;
constexpr double kHighestOctave_hz = 8000.0;
constexpr double kRoomGainScale = 0.0637;
constexpr double kHallGainScale = 1.95;
} // namespace

double room_decay_time_s(float size) {
    // The log is negative while 0.28 size + 0.7 < 1, so the quotient is positive; at size 0.5,
    // log10(0.84) = -0.0757 and 4134 / (0.0757 x 44100) gives 1.238 s.
    return -4134.0 / (std::log10(0.28 * static_cast<double>(size) + 0.7) * 44100.0);
}

double hall_decay_time_s(float size) {
    return std::pow(12.0, static_cast<double>(size));
}

double plate_decay_time_s(float size) {
    return 0.8 * std::pow(10.0, static_cast<double>(size));
}

double damping_cutoff_hz(float damp) {
    return 20000.0 * std::pow(20.0, -static_cast<double>(damp));
}

double damping_pole(double cutoff_hz, float sample_rate_hz) {
    // A lower cutoff puts the pole nearer 1: 1000 Hz at 44100 Hz gives exp(-0.1425) = 0.867.
    return std::exp(-2.0 * std::numbers::pi * cutoff_hz / static_cast<double>(sample_rate_hz));
}

LineParams line_params(std::uint64_t length_samples, double decay_time_s, double pole,
                       float sample_rate_hz) {
    // After T fs / n passes the gain is 10^-3, which is -60 dB; n = 1201, T = 12 s, fs = 44100
    // give G = 0.98445.
    const double gain = std::pow(10.0, -3.0 * static_cast<double>(length_samples) /
                                           (decay_time_s * static_cast<double>(sample_rate_hz)));
    // Squaring twice gives the blend G^4.
    const double squared = gain * gain;
    return {static_cast<float>(gain), static_cast<float>(squared * squared),
            static_cast<float>(pole)};
}

float loop_output_gain(LoopNormalisation form, double gain_mean, double blend_mean, double pole,
                       float sample_rate_hz) {
    const double fs = static_cast<double>(sample_rate_hz);
    const double highest = 0.45 * fs;
    double sum = 0.0;
    int count = 0;
    // At 44100 or 48000 Hz all nine octaves from 31.25 Hz to 8 kHz count; at 16 kHz the cap of
    // 7200 Hz drops 8 kHz.
    for (double f = kLowestOctave_hz; f <= kHighestOctave_hz && f < highest; f *= 2.0) {
        const double w = 2.0 * std::numbers::pi * f / fs;
        const std::complex<double> response =
            blend_mean + (1.0 - pole) * (1.0 - blend_mean) / (1.0 - pole * std::polar(1.0, -w));
        const double power = gain_mean * gain_mean * std::norm(response);
        sum += form == LoopNormalisation::Hall ? power / (1.0 - power) : 1.0 / (1.0 - power);
        ++count;
    }
    const double scale = form == LoopNormalisation::Hall ? kHallGainScale : kRoomGainScale;
    // A louder loop raises the mean and so lowers the gain.
    return static_cast<float>(scale / std::sqrt(sum / static_cast<double>(count)));
}

} // namespace kelvar_dsp::effects
