#include "kelvar_dsp/effects/delay/modulated_delay_line.hpp"

#include "kelvar_dsp/dsp/float_lanes.hpp"
#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/dsp/one_pole.hpp"
#include "kelvar_dsp/dsp/safe_clamp.hpp"
#include "kelvar_dsp/dsp/sample_rate.hpp"
#include "kelvar_dsp/effects/delay_line_lanes.hpp"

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
                                       std::uint32_t noise_seed_left,
                                       std::uint32_t noise_seed_right)
    : sample_rate_(dsp::usable_sample_rate(sample_rate_hz)),
      max_time_s_(usable_max_delay_time(max_time_s)),
      line_left_(line_length(max_time_s_, sample_rate_)),
      line_right_(line_length(max_time_s_, sample_rate_)),
      dc_coefficient_(std::exp(-2.0f * std::numbers::pi_v<float> * kDcBlocker_hz / sample_rate_)),
      noise_(_mm_setr_epi32(static_cast<int>(noise_seed_left), static_cast<int>(noise_seed_right),
                            0, 0)) {}

void ModulatedDelayLine::clear() {
    line_left_.clear();
    line_right_.clear();
    high_cut_state_ = _mm_setzero_ps();
    low_cut_state_ = _mm_setzero_ps();
    dc_previous_input_ = _mm_setzero_ps();
    dc_previous_output_ = _mm_setzero_ps();
    input_state_ = _mm_setzero_ps();
    output_state_1_ = _mm_setzero_ps();
    output_state_2_ = _mm_setzero_ps();
    feedback_state_ = _mm_setzero_ps();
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

StereoSample ModulatedDelayLine::process(StereoSample x, float time_s, float feedback,
                                         FeedbackFilterCoefs loop) {
    using namespace dsp::lanes;
    const float fs = sample_rate_;
    const float t = std::isfinite(time_s)
                        ? std::min(std::max(time_s, kShortestDelayTime_s), max_time_s_)
                        : kShortestDelayTime_s;
    if (t != time_cached_s_) {
        set_time(t);
    }

    // Read before this sample's write; both lines at the same delay.
    Lanes y = read_lanes({&line_left_, &line_right_, &line_left_, &line_right_},
                         splat(std::max(t * fs - 1.0f, 1.0f)), splat(line_left_.longest_delay()));

    // Noise and clock whine grow with the delay time up to 1.5 s. Each
    // channel's xorshift32 in its lane; the unsigned draw becomes a float
    // from its two halves (the high half times 2^16 is exact, so the sum
    // rounds once, as the plain conversion does).
    const float age = std::min(t / kFullAgeTime_s, 1.0f);
    __m128i noise = noise_;
    noise = _mm_xor_si128(noise, _mm_slli_epi32(noise, 13));
    noise = _mm_xor_si128(noise, _mm_srli_epi32(noise, 17));
    noise = _mm_xor_si128(noise, _mm_slli_epi32(noise, 5));
    noise_ = noise;
    const Lanes draw = _mm_cvtepi32_ps(_mm_srli_epi32(noise, 16)) * splat(65536.0f) +
                       _mm_cvtepi32_ps(_mm_and_si128(noise, _mm_set1_epi32(0xffff)));
    const Lanes unit = draw * splat(0x1p-32f);
    y = y + splat(kNoiseLevel * age) * (splat(2.0f) * unit - splat(1.0f));
    clock_phase_ += clock_frequency_hz_ / fs;
    while (clock_phase_ >= 1.0f) {
        clock_phase_ -= 1.0f;
    }
    y = y +
        splat(kClockToneLevel * age * std::sin(2.0f * std::numbers::pi_v<float> * clock_phase_));

    // Two output lowpasses, then the DC blocker out = x - x1 + R y1.
    output_state_1_ =
        flush_to_zero(output_state_1_ + (y - output_state_1_) * splat(output_coefficient_1_));
    output_state_2_ = flush_to_zero(output_state_2_ + (output_state_1_ - output_state_2_) *
                                                          splat(output_coefficient_2_));
    const Lanes sound = both(finite(dc_previous_input_), finite(dc_previous_output_));
    dc_previous_input_ = _mm_and_ps(sound, dc_previous_input_);
    dc_previous_output_ = _mm_and_ps(sound, dc_previous_output_);
    const Lanes out =
        output_state_2_ - dc_previous_input_ + splat(dc_coefficient_) * dc_previous_output_;
    dc_previous_input_ = output_state_2_;
    dc_previous_output_ = out;

    // The loop: one more lowpass, the user's cuts, and the saturated write.
    feedback_state_ =
        flush_to_zero(feedback_state_ + (out - feedback_state_) * splat(feedback_coefficient_));
    high_cut_state_ =
        flush_to_zero(high_cut_state_ + (feedback_state_ - high_cut_state_) * splat(loop.high_cut));
    low_cut_state_ =
        flush_to_zero(low_cut_state_ + (high_cut_state_ - low_cut_state_) * splat(loop.low_cut));
    const Lanes looped = high_cut_state_ - low_cut_state_;
    const float gain = dsp::clamped_or(feedback, -kLargestFeedback, kLargestFeedback, 0.0f);
    const Lanes input = pair(x.left, x.right);
    input_state_ = flush_to_zero(input_state_ + (input - input_state_) * splat(input_coefficient_));
    const Lanes driven = splat(kDrive) * (splat(gain) * looped + input_state_);
    line_left_.write(dsp::flush_to_zero(std::tanh(lane0(driven)) / kDrive));
    line_right_.write(dsp::flush_to_zero(std::tanh(lane1(driven)) / kDrive));
    return {lane0(out), lane1(out)};
}

} // namespace kelvar_dsp::effects
