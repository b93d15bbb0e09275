#include "kelvar_dsp/effects/reverb/plate_reverb.hpp"

#include "kelvar_dsp/effects/reverb/reverb_decay.hpp"
#include "kelvar_dsp/effects/reverb/reverb_lengths.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_dsp::effects {

namespace {
struct InputAllPass {
    float length;
    float coefficient;
};
// Lengths in samples at 29761 Hz.
constexpr std::array<InputAllPass, PlateReverb::kInputAllPassCount> kInputAllPasses = {{
    {142.0f, 0.75f},
    {107.0f, 0.75f},
    {379.0f, 0.625f},
    {277.0f, 0.625f},
}};
// Modulated all-pass, delay 1, all-pass, delay 2.
constexpr std::array<float, 4> kLeftTankLengths = {672.0f, 4453.0f, 1800.0f, 3720.0f};
constexpr std::array<float, 4> kRightTankLengths = {908.0f, 4217.0f, 2656.0f, 3163.0f};
constexpr double kExcursionAtReference = 16.0;

// (line, delay at 29761 Hz, sign); lines 0..2 the left half, 3..5 the right.
constexpr PlateTapSet kLeftTaps = {{
    {3, 266, 1.0f},
    {3, 2974, 1.0f},
    {4, 1913, -1.0f},
    {5, 1996, 1.0f},
    {0, 1990, -1.0f},
    {1, 187, -1.0f},
    {2, 1066, -1.0f},
}};
constexpr PlateTapSet kRightTaps = {{
    {0, 353, 1.0f},
    {0, 3627, 1.0f},
    {1, 1228, -1.0f},
    {2, 2673, 1.0f},
    {3, 2111, -1.0f},
    {4, 335, -1.0f},
    {5, 121, -1.0f},
}};

constexpr double kLfoRate_hz = 1.0;
constexpr float kTapScale = 0.6f;
// h = 10^(-0.603905857 / T): the gain per pass through the tank that loses
// 60 dB over the decay time T.
constexpr double kDecayExponent = 0.603905857;

std::uint64_t excursion_capacity(float sample_rate_hz) {
    return static_cast<std::uint64_t>(
               std::ceil(kExcursionAtReference * static_cast<double>(sample_rate_hz) /
                         static_cast<double>(kPlateReferenceRate_hz))) +
           2;
}
} // namespace

PlateReverb::PlateReverb(float sample_rate_hz)
    : sample_rate_(sample_rate_hz),
      left_tank_(sample_rate_hz, kLeftTankLengths, excursion_capacity(sample_rate_hz)),
      right_tank_(sample_rate_hz, kRightTankLengths, excursion_capacity(sample_rate_hz)),
      left_taps_(PlateTank::set_taps(kLeftTaps, sample_rate_hz)),
      right_taps_(PlateTank::set_taps(kRightTaps, sample_rate_hz)),
      excursion_(static_cast<float>(kExcursionAtReference * static_cast<double>(sample_rate_hz) /
                                    static_cast<double>(kPlateReferenceRate_hz))) {
    lfo_.set(0, 0.0, kLfoRate_hz, sample_rate_hz);
    input_all_passes_.reserve(kInputAllPasses.size());
    for (const InputAllPass& all_pass : kInputAllPasses) {
        input_all_passes_.emplace_back(
            scaled_length(all_pass.length, sample_rate_hz, kPlateReferenceRate_hz),
            all_pass.coefficient);
    }
}

void PlateReverb::clear() {
    for (ReverbAllPass& all_pass : input_all_passes_) {
        all_pass.clear();
    }
    left_tank_.clear();
    right_tank_.clear();
}

void PlateReverb::configure(float size, float damp) {
    const double decay_time_s = plate_decay_time_s(size);
    const double decay = std::pow(10.0, -kDecayExponent / decay_time_s);
    const double squared = decay * decay;
    const double fourth = squared * squared;
    tank_values_ = {static_cast<float>(decay), static_cast<float>(fourth * fourth),
                    static_cast<float>(damping_pole(damping_cutoff_hz(damp), sample_rate_))};
    cross_feed_gain_ = static_cast<float>(decay);
    const float all_pass = static_cast<float>(std::min(std::max(decay + 0.15, 0.25), 0.5));
    left_tank_.set_all_pass_coefficient(all_pass);
    right_tank_.set_all_pass_coefficient(all_pass);
    gain_ = static_cast<float>(1.0 / std::sqrt(0.354 * decay_time_s + 0.82));
}

// Each tap reads the sample its delay + 1 writes back (the delay held
// inside the line), signed; summed in table order.
float PlateReverb::tap_sum(const PlateTapSet& taps, const TankLines& lines) {
    float sum = 0.0f;
    for (const PlateTap& tap : taps) {
        const DelayLine& line = *lines[tap.line];
        const std::uint64_t longest = line.length() - 1;
        sum += tap.sign * line.read_at((tap.delay < longest ? tap.delay : longest) + 1);
    }
    return sum;
}

StereoSample PlateReverb::process(float left, float right) {
    float diffused = (left + right) / 2.0f;
    for (ReverbAllPass& all_pass : input_all_passes_) {
        diffused = all_pass.process(diffused);
    }

    // The taps read the tank as it stood before this sample moves it.
    const TankLines lines{&left_tank_.plain_line(0),  &left_tank_.plain_line(1),
                          &left_tank_.plain_line(2),  &right_tank_.plain_line(0),
                          &right_tank_.plain_line(1), &right_tank_.plain_line(2)};
    const StereoSample output{kTapScale * tap_sum(left_taps_, lines) * gain_,
                              kTapScale * tap_sum(right_taps_, lines) * gain_};

    lfo_.advance();
    const float left_before = left_tank_.output();
    left_tank_.process(diffused + cross_feed_gain_ * right_tank_.output(),
                       lfo_.sine[0] * excursion_, tank_values_);
    right_tank_.process(diffused + cross_feed_gain_ * left_before, lfo_.cosine[0] * excursion_,
                        tank_values_);
    return output;
}

} // namespace kelvar_dsp::effects
