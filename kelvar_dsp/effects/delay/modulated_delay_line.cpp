#include "kelvar_dsp/effects/delay/modulated_delay_line.hpp"

#include "kelvar_dsp/dsp/double_pair_math.hpp"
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
// The longest stretch of samples the block step works through at once.
constexpr std::size_t kStretchSamples = 32;

std::size_t line_length(float max_time_s, float sample_rate_hz) {
    return delay_line_length(std::ceil(static_cast<double>(max_time_s) * sample_rate_hz)) +
           kLineGuardSamples;
}

// sin(2 pi x) on every lane, for x in [0, 1): the phase split exactly into
// quarters q and a rest r within +-1/8 of a cycle (x - q / 4 is a multiple of
// x's spacing, so the subtraction is exact); the sine and cosine of 2 pi r
// come from their Taylor series, whose rests stay below 3e-8 there; the
// quarters then pick sin, cos, -sin or -cos without a branch (the clock's
// quarters come in no pattern a branch predictor could learn). Within 2e-7
// of the math library's sine: the whine is a thousandth of full scale, so
// the difference stays near -190 dBFS.
[[gnu::always_inline]] inline dsp::lanes::Lanes cycle_sine(dsp::lanes::Lanes x) {
    using namespace dsp::lanes;
    const __m128i quarters = _mm_cvtps_epi32(x * splat(4.0f));
    const Lanes angle =
        (x - _mm_cvtepi32_ps(quarters) * splat(0.25f)) * splat(2.0f * std::numbers::pi_v<float>);
    const Lanes z = angle * angle;
    const Lanes sine =
        angle * (splat(1.0f) + z * (splat(-1.0f / 6.0f) + z * (splat(1.0f / 120.0f) +
                                                               z * (splat(-1.0f / 5040.0f) +
                                                                    z * splat(1.0f / 362880.0f)))));
    const Lanes cosine =
        splat(1.0f) +
        z * (splat(-0.5f) +
             z * (splat(1.0f / 24.0f) + z * (splat(-1.0f / 720.0f) + z * splat(1.0f / 40320.0f))));
    const __m128i one = _mm_set1_epi32(1);
    const Lanes odd = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(quarters, one), one));
    const __m128i sign = _mm_slli_epi32(_mm_and_si128(quarters, _mm_set1_epi32(2)), 30);
    return _mm_xor_ps(select(odd, cosine, sine), _mm_castsi128_ps(sign));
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
    states_ = {};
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

// The settings of a run of samples, each on every lane.
struct ModulatedDelayLine::StepConstants {
    Lanes output_coefficient_1;
    Lanes output_coefficient_2;
    Lanes feedback_coefficient;
    Lanes input_coefficient;
    Lanes dc_coefficient;
    Lanes high_cut;
    Lanes low_cut;
    Lanes gain;
    Lanes noise_level;
    float tone_level;
};

float ModulatedDelayLine::usable_time(float time_s) const {
    return std::isfinite(time_s) ? std::min(std::max(time_s, kShortestDelayTime_s), max_time_s_)
                                 : kShortestDelayTime_s;
}

// Also brings the clock's coefficients to the time.
ModulatedDelayLine::StepConstants
ModulatedDelayLine::step_constants(float time_s, float feedback, FeedbackFilterCoefs loop) const {
    using dsp::lanes::splat;
    // Noise and clock whine grow with the delay time up to 1.5 s.
    const float age = std::min(time_s / kFullAgeTime_s, 1.0f);
    return {
        .output_coefficient_1 = splat(output_coefficient_1_),
        .output_coefficient_2 = splat(output_coefficient_2_),
        .feedback_coefficient = splat(feedback_coefficient_),
        .input_coefficient = splat(input_coefficient_),
        .dc_coefficient = splat(dc_coefficient_),
        .high_cut = splat(loop.high_cut),
        .low_cut = splat(loop.low_cut),
        .gain = splat(dsp::clamped_or(feedback, -kLargestFeedback, kLargestFeedback, 0.0f)),
        .noise_level = splat(kNoiseLevel * age),
        .tone_level = kClockToneLevel * age,
    };
}

// The clock's phase one sample on.
[[gnu::always_inline]] inline float ModulatedDelayLine::advance_clock() {
    clock_phase_ += clock_frequency_hz_ / sample_rate_;
    while (clock_phase_ >= 1.0f) {
        clock_phase_ -= 1.0f;
    }
    return clock_phase_;
}

// One sample of everything that recurs from sample to sample: the noise
// generators, the output lowpasses and DC blocker, the loop's filters and
// the input's. `y` is the read of both lines; returns the output and leaves
// in `driven` what is to be saturated and written.
[[gnu::always_inline]] inline ModulatedDelayLine::Lanes
ModulatedDelayLine::filter_step(FilterStates& states, __m128i& noise, Lanes y, float tone,
                                Lanes input, const StepConstants& constants, Lanes& driven) {
    using namespace dsp::lanes;
    // Each channel's xorshift32 in its lane; the unsigned draw becomes a
    // float from its two halves (the high half times 2^16 is exact, so the
    // sum rounds once, as the plain conversion does).
    __m128i state = noise;
    state = _mm_xor_si128(state, _mm_slli_epi32(state, 13));
    state = _mm_xor_si128(state, _mm_srli_epi32(state, 17));
    state = _mm_xor_si128(state, _mm_slli_epi32(state, 5));
    noise = state;
    const Lanes draw = _mm_cvtepi32_ps(_mm_srli_epi32(state, 16)) * splat(65536.0f) +
                       _mm_cvtepi32_ps(_mm_and_si128(state, _mm_set1_epi32(0xffff)));
    const Lanes unit = draw * splat(0x1p-32f);
    y = y + constants.noise_level * (splat(2.0f) * unit - splat(1.0f));
    y = y + splat(tone);

    // Two output lowpasses, then the DC blocker out = x - x1 + R y1.
    states.output_1 =
        flush_to_zero(states.output_1 + (y - states.output_1) * constants.output_coefficient_1);
    states.output_2 = flush_to_zero(states.output_2 + (states.output_1 - states.output_2) *
                                                          constants.output_coefficient_2);
    const Lanes sound = both(finite(states.dc_previous_input), finite(states.dc_previous_output));
    const Lanes previous_input = _mm_and_ps(sound, states.dc_previous_input);
    const Lanes previous_output = _mm_and_ps(sound, states.dc_previous_output);
    const Lanes out = states.output_2 - previous_input + constants.dc_coefficient * previous_output;
    states.dc_previous_input = states.output_2;
    states.dc_previous_output = out;

    // The loop: one more lowpass, the user's cuts, and the write, driven.
    states.feedback =
        flush_to_zero(states.feedback + (out - states.feedback) * constants.feedback_coefficient);
    states.high_cut =
        flush_to_zero(states.high_cut + (states.feedback - states.high_cut) * constants.high_cut);
    states.low_cut =
        flush_to_zero(states.low_cut + (states.high_cut - states.low_cut) * constants.low_cut);
    const Lanes looped = states.high_cut - states.low_cut;
    states.input =
        flush_to_zero(states.input + (input - states.input) * constants.input_coefficient);
    driven = splat(kDrive) * (constants.gain * looped + states.input);
    return out;
}

// Both channels' tanh in one double-precision series, narrowed: within a
// unit in the last place of the math library's (delay_saturation_test.cpp).
[[gnu::always_inline]] inline void ModulatedDelayLine::write_saturated(Lanes driven) {
    using namespace dsp::lanes;
    namespace pair_math = dsp::pair_math;
    const Lanes saturated = pair_math::narrow(pair_math::tanh(pair_math::widen(driven)));
    line_left_.write(dsp::flush_to_zero(lane0(saturated) / kDrive));
    line_right_.write(dsp::flush_to_zero(lane1(saturated) / kDrive));
}

StereoSample ModulatedDelayLine::process(StereoSample x, float time_s, float feedback,
                                         FeedbackFilterCoefs loop) {
    using namespace dsp::lanes;
    const float t = usable_time(time_s);
    if (t != time_cached_s_) {
        set_time(t);
    }
    const StepConstants constants = step_constants(t, feedback, loop);

    // Read before this sample's write; both lines at the same delay.
    const Lanes y = read_lanes({&line_left_, &line_right_, &line_left_, &line_right_},
                               splat(std::max(t * sample_rate_ - 1.0f, 1.0f)),
                               splat(line_left_.longest_delay()));
    const float tone = lane0(splat(constants.tone_level) * cycle_sine(splat(advance_clock())));
    Lanes driven;
    const Lanes out =
        filter_step(states_, noise_, y, tone, pair(x.left, x.right), constants, driven);
    write_saturated(driven);
    return {lane0(out), lane1(out)};
}

void ModulatedDelayLine::process_block(std::span<float> left, std::span<float> right, float time_s,
                                       float feedback, FeedbackFilterCoefs loop) {
    const float t = usable_time(time_s);
    if (t != time_cached_s_) {
        set_time(t);
    }
    const StepConstants constants = step_constants(t, feedback, loop);
    const float delay_samples =
        DelayLine::clamp_delay(std::max(t * sample_rate_ - 1.0f, 1.0f), line_left_.longest_delay());
    // A read d samples back before the write reaches no sample written less
    // than floor(d) samples ago: stretches of that many samples at most.
    const auto reach = static_cast<std::size_t>(delay_samples);
    const std::size_t count = std::min(left.size(), right.size());
    for (std::size_t done = 0; done < count;) {
        const std::size_t stretch = std::min({count - done, reach, kStretchSamples});
        process_chunk(left.data() + done, right.data() + done, stretch, delay_samples, constants);
        done += stretch;
    }
}

// `count` samples, no more than floor(delay) nor kStretchSamples.
void ModulatedDelayLine::process_chunk(float* left, float* right, std::size_t count,
                                       float delay_samples, const StepConstants& constants) {
    using namespace dsp::lanes;
    // The reads of both lines, four samples at a time: sample k reads where
    // the read of this moment would, k samples nearer, as its write position
    // is k further on. Lanes past the stretch repeat its last sample.
    alignas(16) float read_left[kStretchSamples];
    alignas(16) float read_right[kStretchSamples];
    const auto whole = static_cast<std::size_t>(delay_samples);
    const Lanes fraction = splat(delay_samples - static_cast<float>(whole));
    for (std::size_t k = 0; k < count; k += 4) {
        Lanes taps_left[4];
        Lanes taps_right[4];
        for (std::size_t j = 0; j < 4; ++j) {
            const std::size_t back = whole - std::min(k + j, count - 1);
            taps_left[j] = line_left_.reversed_taps(back);
            taps_right[j] = line_right_.reversed_taps(back);
        }
        _MM_TRANSPOSE4_PS(taps_left[0], taps_left[1], taps_left[2], taps_left[3]);
        _MM_TRANSPOSE4_PS(taps_right[0], taps_right[1], taps_right[2], taps_right[3]);
        _mm_store_ps(read_left + k, interpolate_lanes(fraction, taps_left[3], taps_left[2],
                                                      taps_left[1], taps_left[0]));
        _mm_store_ps(read_right + k, interpolate_lanes(fraction, taps_right[3], taps_right[2],
                                                       taps_right[1], taps_right[0]));
    }

    // The clock's phases, then its whine four samples at a time.
    alignas(16) float tone[kStretchSamples];
    for (std::size_t k = 0; k < count; ++k) {
        tone[k] = advance_clock();
    }
    for (std::size_t k = count; k % 4 != 0; ++k) {
        tone[k] = 0.0f;
    }
    for (std::size_t k = 0; k < count; k += 4) {
        _mm_store_ps(tone + k, splat(constants.tone_level) * cycle_sine(_mm_load_ps(tone + k)));
    }

    // The recurring part, the states held in registers through the stretch.
    alignas(16) float driven[2 * kStretchSamples];
    FilterStates states = states_;
    __m128i noise = noise_;
    for (std::size_t k = 0; k < count; ++k) {
        Lanes driven_now;
        const Lanes out = filter_step(states, noise, pair(read_left[k], read_right[k]), tone[k],
                                      pair(left[k], right[k]), constants, driven_now);
        _mm_storel_pi(reinterpret_cast<__m64*>(driven + 2 * k), driven_now);
        left[k] = lane0(out);
        right[k] = lane1(out);
    }
    states_ = states;
    noise_ = noise;

    for (std::size_t k = 0; k < count; ++k) {
        write_saturated(
            _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(driven + 2 * k))));
    }
}

} // namespace kelvar_dsp::effects
