#include "kelvar_dsp/effects/delay/modulated_delay_line.hpp"

#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/dsp/one_pole.hpp"
#include "kelvar_dsp/dsp/safe_clamp.hpp"
#include "kelvar_dsp/dsp/sample_rate.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvar_dsp::effects {

namespace {

constexpr std::size_t kLineGuardSamples = 4;
constexpr float kDcBlocker_hz = 38.0f;
constexpr float kLargestFeedback = 0.95f;
// The clock runs 1024 stages through the delay, held between 1 kHz and
// 0.45 fs; the base cutoff follows it at 0.18 times, held to 800..7500 Hz.
constexpr float kStages = 1024.0f;
constexpr float kSlowestClock_hz = 1000.0f;
constexpr float kCutoffPerClock = 0.18f;
constexpr float kDarkestCutoff_hz = 800.0f;
constexpr float kBrightestCutoff_hz = 7500.0f;
// Noise and clock whine reach these levels at 1.5 s of delay and above.
constexpr float kNoiseLevel = 0.002f;
constexpr float kClockToneLevel = 0.001f;
constexpr float kFullAgeTime_s = 1.5f;
// Saturation of the write: tanh(1.5 x) / 1.5.
constexpr float kDrive = 1.5f;

std::size_t line_length(float max_time_s, float sample_rate_hz) {
    return delay_line_length(std::ceil(static_cast<double>(max_time_s) * sample_rate_hz)) +
           kLineGuardSamples;
}

} // namespace

float usable_max_delay_time(float max_time_s) {
    return std::isfinite(max_time_s) ? std::max(max_time_s, kShortestDelayTime_s)
                                     : kShortestDelayTime_s;
}

ModulatedDelayLine::ModulatedDelayLine(float sample_rate_hz, float max_time_s,
                                       std::uint32_t noise_seed)
    : sample_rate_(dsp::usable_sample_rate(sample_rate_hz)),
      max_time_s_(usable_max_delay_time(max_time_s)), line_(line_length(max_time_s_, sample_rate_)),
      dc_coefficient_(std::exp(-2.0f * std::numbers::pi_v<float> * kDcBlocker_hz / sample_rate_)),
      noise_{noise_seed} {}

void ModulatedDelayLine::clear() {
    line_.clear();
    loop_filter_ = {};
    dc_previous_input_ = 0.0f;
    dc_previous_output_ = 0.0f;
    input_state_ = 0.0f;
    output_state_1_ = 0.0f;
    output_state_2_ = 0.0f;
    feedback_state_ = 0.0f;
    clock_phase_ = 0.0f;
}

// Clock = 1024 / t within 1000 Hz .. 0.45 fs; base = 0.18 clock within
// 800..7500 Hz (3572 Hz at 50 ms, 44.1 kHz); each lowpass is one_pole_coef of
// a multiple of the base. Written as min(max()) so a very low rate, where the
// bounds cross, is still defined.
void ModulatedDelayLine::set_time(float time_s) {
    time_cached_s_ = time_s;
    const float fs = sample_rate_;
    clock_frequency_hz_ = std::min(std::max(kStages / time_s, kSlowestClock_hz), 0.45f * fs);
    const float base_hz = std::min(
        std::max(kCutoffPerClock * clock_frequency_hz_, kDarkestCutoff_hz), kBrightestCutoff_hz);
    input_coefficient_ = dsp::one_pole_coef(base_hz * 1.2f, fs);
    feedback_coefficient_ = dsp::one_pole_coef(base_hz * 0.7f, fs);
    output_coefficient_2_ = dsp::one_pole_coef(base_hz * 0.85f, fs);
    output_coefficient_1_ = dsp::one_pole_coef(base_hz * 1.0f, fs);
}

float ModulatedDelayLine::process(float x, float time_s, float feedback, FeedbackFilterCoefs loop) {
    const float fs = sample_rate_;
    const float t = std::isfinite(time_s)
                        ? std::min(std::max(time_s, kShortestDelayTime_s), max_time_s_)
                        : kShortestDelayTime_s;
    if (t != time_cached_s_) {
        set_time(t);
    }

    // Read before this sample's write.
    float y = line_.read(std::max(t * fs - 1.0f, 1.0f));

    // Noise and clock whine grow with the delay time up to 1.5 s.
    const float age = std::min(t / kFullAgeTime_s, 1.0f);
    const float unit = static_cast<float>(noise_.next()) * 0x1p-32f;
    y += kNoiseLevel * age * (2.0f * unit - 1.0f);
    clock_phase_ += clock_frequency_hz_ / fs;
    while (clock_phase_ >= 1.0f) {
        clock_phase_ -= 1.0f;
    }
    y += kClockToneLevel * age * std::sin(2.0f * std::numbers::pi_v<float> * clock_phase_);

    // Two output lowpasses, then the DC blocker out = x - x1 + R y1.
    output_state_1_ =
        dsp::flush_to_zero(output_state_1_ + (y - output_state_1_) * output_coefficient_1_);
    output_state_2_ = dsp::flush_to_zero(output_state_2_ + (output_state_1_ - output_state_2_) *
                                                               output_coefficient_2_);
    if (!std::isfinite(dc_previous_input_) || !std::isfinite(dc_previous_output_)) {
        dc_previous_input_ = 0.0f;
        dc_previous_output_ = 0.0f;
    }
    const float out = output_state_2_ - dc_previous_input_ + dc_coefficient_ * dc_previous_output_;
    dc_previous_input_ = output_state_2_;
    dc_previous_output_ = out;

    // The loop: one more lowpass, the user's cuts, and the saturated write.
    feedback_state_ =
        dsp::flush_to_zero(feedback_state_ + (out - feedback_state_) * feedback_coefficient_);
    const float looped = loop_filter_.step(feedback_state_, loop);
    const float gain = dsp::clamped_or(feedback, -kLargestFeedback, kLargestFeedback, 0.0f);
    input_state_ = dsp::flush_to_zero(input_state_ + (x - input_state_) * input_coefficient_);
    line_.write(dsp::flush_to_zero(std::tanh(kDrive * (gain * looped + input_state_)) / kDrive));
    return out;
}

} // namespace kelvar_dsp::effects
