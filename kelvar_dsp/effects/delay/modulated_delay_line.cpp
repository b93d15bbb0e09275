#include "kelvar_dsp/effects/delay/modulated_delay_line.hpp"

#include "kelvar_dsp/dsp/double_pair_math.hpp"
#include "kelvar_dsp/dsp/float_lanes.hpp"
#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/dsp/one_pole.hpp"
#include "kelvar_dsp/dsp/safe_clamp.hpp"
#include "kelvar_dsp/dsp/sample_rate.hpp"
#include "kelvar_dsp/effects/delay/saturation_kernels.hpp"
#include "kelvar_dsp/effects/delay/stretch_reads.hpp"
#include "kelvar_dsp/effects/delay_line_lanes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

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
constexpr std::size_t kStretchSamples = 64;

std::size_t line_length(float max_time_s, float sample_rate_hz) {
    return delay_line_length(std::ceil(static_cast<double>(max_time_s) * sample_rate_hz)) +
           kLineGuardSamples;
}

// sin(2 pi x) on every lane, for x in [0, 1): the phase split exactly into
// half cycles h and a rest r within +-1/4 of a cycle (x - h / 2 is a
// multiple of x's spacing, so the subtraction is exact); the sine of 2 pi r
// from its Taylor series, whose rest stays below 6e-8 there, in pairs of
// terms so that few steps wait on each other; its sign turned for odd h.
// Within 2e-7 of the math library's sine: the whine is a thousandth of full
// scale, so the difference stays near -190 dBFS.
[[gnu::always_inline]] inline dsp::lanes::Lanes cycle_sine(dsp::lanes::Lanes x) {
    using namespace dsp::lanes;
    const __m128i halves = _mm_cvtps_epi32(x * splat(2.0f));
    const Lanes angle =
        (x - _mm_cvtepi32_ps(halves) * splat(0.5f)) * splat(2.0f * std::numbers::pi_v<float>);
    const Lanes z = angle * angle;
    const Lanes z2 = z * z;
    const Lanes z4 = z2 * z2;
    const Lanes low = (splat(1.0f) + z * splat(-1.0f / 6.0f)) +
                      z2 * (splat(1.0f / 120.0f) + z * splat(-1.0f / 5040.0f));
    const Lanes high = (splat(1.0f / 362880.0f) + z * splat(-1.0f / 39916800.0f)) +
                       z2 * splat(1.0f / 6227020800.0f);
    const Lanes sine = angle * (low + z4 * high);
    const __m128i sign = _mm_slli_epi32(halves, 31);
    return _mm_xor_ps(sine, _mm_castsi128_ps(sign));
}

// Lanes 0 and 1 to and from two floats.
void store_pair(float* to, dsp::lanes::Lanes v) {
    _mm_storel_pi(reinterpret_cast<__m64*>(to), v);
}
dsp::lanes::Lanes load_pair(const float* from) {
    return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(from)));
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
      saturate_(best_saturation_kernel()),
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

[[gnu::always_inline]] inline float ModulatedDelayLine::usable_time(float time_s) const {
    return std::isfinite(time_s) ? std::min(std::max(time_s, kShortestDelayTime_s), max_time_s_)
                                 : kShortestDelayTime_s;
}

// Also brings the clock's coefficients to the time.
[[gnu::always_inline]] inline ModulatedDelayLine::StepConstants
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
[[gnu::always_inline]] inline float ModulatedDelayLine::advance_clock(float& phase) const {
    phase += clock_frequency_hz_ / sample_rate_;
    while (phase >= 1.0f) {
        phase -= 1.0f;
    }
    return phase;
}

namespace {

// The lowpass y += (x - y) c of every lane, flushed.
[[gnu::always_inline]] inline dsp::lanes::Lanes
one_pole(dsp::lanes::Lanes state, dsp::lanes::Lanes x, dsp::lanes::Lanes coefficient) {
    return dsp::lanes::flush_to_zero(state + (x - state) * coefficient);
}

// The DC blocker out = x - x1 + R y1; a last input or output that is not
// finite counts as silence. Moves x1 and y1 on and returns out.
[[gnu::always_inline]] inline dsp::lanes::Lanes dc_block(dsp::lanes::Lanes& previous_input,
                                                         dsp::lanes::Lanes& previous_output,
                                                         dsp::lanes::Lanes x,
                                                         dsp::lanes::Lanes coefficient) {
    using namespace dsp::lanes;
    const Lanes sound = both(finite(previous_input), finite(previous_output));
    const Lanes out =
        x - _mm_and_ps(sound, previous_input) + coefficient * _mm_and_ps(sound, previous_output);
    previous_input = x;
    previous_output = out;
    return out;
}

} // namespace

// The noise of both channels and the clock whine added to a read of both
// lines. Each channel's xorshift32 runs in its lane; the unsigned draw
// becomes a float from its two halves (the high half times 2^16 is exact, so
// the sum rounds once, as the plain conversion does).
[[gnu::always_inline]] inline ModulatedDelayLine::Lanes
ModulatedDelayLine::add_noise(__m128i& noise, Lanes y, float tone, const StepConstants& constants) {
    using namespace dsp::lanes;
    __m128i state = noise;
    state = _mm_xor_si128(state, _mm_slli_epi32(state, 13));
    state = _mm_xor_si128(state, _mm_srli_epi32(state, 17));
    state = _mm_xor_si128(state, _mm_slli_epi32(state, 5));
    noise = state;
    const Lanes draw = _mm_cvtepi32_ps(_mm_srli_epi32(state, 16)) * splat(65536.0f) +
                       _mm_cvtepi32_ps(_mm_and_si128(state, _mm_set1_epi32(0xffff)));
    const Lanes unit = draw * splat(0x1p-32f);
    y = y + constants.noise_level * (splat(2.0f) * unit - splat(1.0f));
    return y + splat(tone);
}

// One sample of the filters: the output lowpasses and DC blocker, the loop's
// filters and the input's. `y` is the read of both lines with its noise;
// returns the output and leaves in `driven` what is to be saturated and
// written.
[[gnu::always_inline]] inline ModulatedDelayLine::Lanes
ModulatedDelayLine::filter_step(FilterStates& states, Lanes y, Lanes input,
                                const StepConstants& constants, Lanes& driven) {
    states.output_1 = one_pole(states.output_1, y, constants.output_coefficient_1);
    states.output_2 = one_pole(states.output_2, states.output_1, constants.output_coefficient_2);
    const Lanes out = dc_block(states.dc_previous_input, states.dc_previous_output, states.output_2,
                               constants.dc_coefficient);
    // The loop: one more lowpass, the user's cuts, and the write, driven.
    states.feedback = one_pole(states.feedback, out, constants.feedback_coefficient);
    states.high_cut = one_pole(states.high_cut, states.feedback, constants.high_cut);
    states.low_cut = one_pole(states.low_cut, states.high_cut, constants.low_cut);
    states.input = one_pole(states.input, input, constants.input_coefficient);
    driven = drive(states.high_cut - states.low_cut, states.input, constants);
    return out;
}

[[gnu::always_inline]] inline ModulatedDelayLine::Lanes
ModulatedDelayLine::drive(Lanes looped, Lanes input, const StepConstants& constants) {
    return dsp::lanes::splat(kDrive) * (constants.gain * looped + input);
}

// Both channels' tanh in one double-precision series, narrowed: within a
// unit in the last place of the math library's (delay_saturation_test.cpp).
[[gnu::always_inline]] inline void ModulatedDelayLine::write_saturated(Lanes driven) {
    using namespace dsp::lanes;
    namespace pair_math = dsp::pair_math;
    const Lanes saturated = pair_math::narrow(pair_math::tanh(pair_math::widen(driven)));
    write_pair(lane0(saturated), lane1(saturated));
}

// tanh(1.5 x) / 1.5 from the tanh of both channels.
[[gnu::always_inline]] inline void ModulatedDelayLine::write_pair(float saturated_left,
                                                                  float saturated_right) {
    line_left_.write(dsp::flush_to_zero(saturated_left / kDrive));
    line_right_.write(dsp::flush_to_zero(saturated_right / kDrive));
}

StereoSample ModulatedDelayLine::process(StereoSample x, float time_s, float feedback,
                                         FeedbackFilterCoefs loop) {
    using namespace dsp::lanes;
    const float t = usable_time(time_s);
    if (t != time_cached_s_) {
        set_time(t);
    }
    // The whine first: its series is the longest wait of the sample.
    const Lanes sine = cycle_sine(splat(advance_clock(clock_phase_)));
    const StepConstants constants = step_constants(t, feedback, loop);
    const float tone = lane0(splat(constants.tone_level) * sine);

    // Read before this sample's write; both lines at the same delay.
    const Lanes y = read_lanes({&line_left_, &line_right_, &line_left_, &line_right_},
                               splat(std::max(t * sample_rate_ - 1.0f, 1.0f)),
                               splat(line_left_.longest_delay()));
    Lanes driven;
    const Lanes out = filter_step(states_, add_noise(noise_, y, tone, constants),
                                  pair(x.left, x.right), constants, driven);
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
        DelayLine::clamp_delay(t * sample_rate_ - 1.0f, line_left_.longest_delay());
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
    // The reads of both lines.
    alignas(16) float read_left[kStretchSamples];
    alignas(16) float read_right[kStretchSamples];
    read_stretch(line_left_, delay_samples, count, read_left);
    read_stretch(line_right_, delay_samples, count, read_right);

    // The clock's phases, then its whine four samples at a time.
    alignas(16) float tone[kStretchSamples];
    float phase = clock_phase_;
    for (std::size_t k = 0; k < count; ++k) {
        tone[k] = advance_clock(phase);
    }
    clock_phase_ = phase;
    for (std::size_t k = count; k % 4 != 0; ++k) {
        tone[k] = 0.0f;
    }
    for (std::size_t k = 0; k < count; k += 4) {
        _mm_store_ps(tone + k, splat(constants.tone_level) * cycle_sine(_mm_load_ps(tone + k)));
    }

    // The inputs as pairs of left and right.
    alignas(16) float inputs[2 * kStretchSamples];
    for (std::size_t k = 0; k < count; ++k) {
        store_pair(inputs + 2 * k, pair(left[k], right[k]));
    }

    alignas(16) float driven[2 * kStretchSamples];
    run_filters(read_left, read_right, tone, inputs, left, right, driven, count, constants);

    // The writes' tanh all together (as write_saturated's, bit for bit).
    alignas(16) float saturated[2 * kStretchSamples];
    saturate_(driven, saturated, 2 * count);
    for (std::size_t i = 2 * count; i % 4 != 0; ++i) {
        saturated[i] = 0.0f;
    }
    // tanh(1.5 x) / 1.5, flushed, four lanes at a time (as write_pair's).
    for (std::size_t i = 0; i < 2 * count; i += 4) {
        _mm_store_ps(saturated + i, flush_to_zero(_mm_load_ps(saturated + i) / splat(kDrive)));
    }
    for (std::size_t k = 0; k < count; ++k) {
        line_left_.write(saturated[2 * k]);
        line_right_.write(saturated[2 * k + 1]);
    }
}

// add_noise and filter_step over a stretch, as a pipeline. The six lowpasses
// and the DC blocker each recur on their own last value, and each feeds the
// next, so run one sample after another they would make one long chain per
// sample. Here each works on a sample a step behind the one before it and
// takes what that one gave in the step before, so the steps of one pass do
// not wait on each other. Two lowpasses share a register, left and right in
// its lower lanes for the first, its upper ones for the second:
//   noise                              sample k, added to its read and whine
//   first  [output 1, output 2]        samples k, k - 1
//   DC blocker                         sample k - 2
//   second [loop lowpass, high cut]    samples k - 3, k - 4
//   third  [input, low cut]            sample k - 5 (and the drive)
// Every lane computes what filter_step computes for it, in the same order.
// The passes that fill and drain the pipeline keep the lanes that have no
// sample yet (or any more) as they are.
void ModulatedDelayLine::run_filters(float* read_left, float* read_right, float* tone,
                                     float* inputs, float* left, float* right, float* driven,
                                     std::size_t count, const StepConstants& constants) {
    using namespace dsp::lanes;
    constexpr std::size_t kDepth = 5;
    const FilterStates& states = states_;
    Lanes first = _mm_movelh_ps(states.output_1, states.output_2);
    Lanes second = _mm_movelh_ps(states.feedback, states.high_cut);
    Lanes third = _mm_movelh_ps(states.input, states.low_cut);
    __m128i noise = noise_;
    Lanes dc_input = states.dc_previous_input;
    Lanes dc_output = states.dc_previous_output;
    Lanes last_out = dc_output;
    const Lanes first_coefficients =
        _mm_movelh_ps(constants.output_coefficient_1, constants.output_coefficient_2);
    const Lanes second_coefficients =
        _mm_movelh_ps(constants.feedback_coefficient, constants.high_cut);
    const Lanes third_coefficients = _mm_movelh_ps(constants.input_coefficient, constants.low_cut);

    // Which lanes of a register hold a sample of the stretch, for lag a in
    // the lower and lag b in the upper lanes.
    const auto within = [count](std::size_t k, std::size_t lag_low, std::size_t lag_high) {
        const auto in_stretch = [count, k](std::size_t lag) {
            return k >= lag && k - lag < count ? -1 : 0;
        };
        const int low = in_stretch(lag_low);
        const int high = in_stretch(lag_high);
        return _mm_castsi128_ps(_mm_setr_epi32(low, low, high, high));
    };

    const auto pass = [&](std::size_t k, auto masked) {
        constexpr bool kMasked = decltype(masked)::value;
        const Lanes first_before = first;
        const Lanes second_before = second;
        // Samples k (its read, with its noise and whine) and k - 1.
        const Lanes y = kMasked && k >= count ? _mm_setzero_ps()
                                              : add_noise(noise, pair(read_left[k], read_right[k]),
                                                          tone[k], constants);
        Lanes first_after = one_pole(first, _mm_movelh_ps(y, first_before), first_coefficients);
        // Sample k - 2.
        const Lanes output_2 = _mm_movehl_ps(first_before, first_before);
        Lanes dc_input_after = dc_input;
        Lanes dc_output_after = dc_output;
        const Lanes out =
            dc_block(dc_input_after, dc_output_after, output_2, constants.dc_coefficient);
        // Samples k - 3 and k - 4.
        Lanes second_after =
            one_pole(second, _mm_movelh_ps(last_out, second_before), second_coefficients);
        // Sample k - 5, the input beside the high cut's value it meets.
        const Lanes x =
            kMasked && k < kDepth ? _mm_setzero_ps() : load_pair(inputs + 2 * (k - kDepth));
        Lanes third_after = one_pole(
            third, _mm_shuffle_ps(x, second_before, _MM_SHUFFLE(3, 2, 1, 0)), third_coefficients);
        if constexpr (kMasked) {
            first_after = select(within(k, 0, 1), first_after, first);
            second_after = select(within(k, 3, 4), second_after, second);
            third_after = select(within(k, kDepth, kDepth), third_after, third);
            const Lanes dc_valid = within(k, 2, 2);
            dc_input_after = select(dc_valid, dc_input_after, dc_input);
            dc_output_after = select(dc_valid, dc_output_after, dc_output);
            if (k >= 2 && k - 2 < count) {
                last_out = out;
                left[k - 2] = lane0(out);
                right[k - 2] = lane1(out);
            }
            if (k >= kDepth && k - kDepth < count) {
                const Lanes looped = second_before - third_after;
                store_pair(driven + 2 * (k - kDepth),
                           drive(_mm_movehl_ps(looped, looped), third_after, constants));
            }
        } else {
            last_out = out;
            left[k - 2] = lane0(out);
            right[k - 2] = lane1(out);
            const Lanes looped = second_before - third_after;
            store_pair(driven + 2 * (k - kDepth),
                       drive(_mm_movehl_ps(looped, looped), third_after, constants));
        }
        first = first_after;
        second = second_after;
        third = third_after;
        dc_input = dc_input_after;
        dc_output = dc_output_after;
    };

    const std::size_t filled = std::min(count, kDepth);
    std::size_t k = 0;
    for (; k < filled; ++k) {
        pass(k, std::true_type{});
    }
    for (; k < count; ++k) {
        pass(k, std::false_type{});
    }
    for (; k < count + kDepth; ++k) {
        pass(k, std::true_type{});
    }

    FilterStates& stored = states_;
    stored.output_1 = first;
    stored.output_2 = _mm_movehl_ps(first, first);
    stored.feedback = second;
    stored.high_cut = _mm_movehl_ps(second, second);
    stored.input = third;
    stored.low_cut = _mm_movehl_ps(third, third);
    stored.dc_previous_input = dc_input;
    stored.dc_previous_output = dc_output;
    noise_ = noise;
}

} // namespace kelvar_dsp::effects
