#pragma once

#include "kelvar_dsp/dsp/float_lanes.hpp"
#include "kelvar_dsp/effects/delay/feedback_filter.hpp"
#include "kelvar_dsp/effects/delay/saturation_kernels.hpp"
#include "kelvar_dsp/effects/delay_line.hpp"
#include "kelvar_dsp/effects/effect_frame_values.hpp"

#include <cstdint>
#include <emmintrin.h>
#include <limits>
#include <span>

namespace kelvar_dsp::effects {

// The shortest delay time of the delay effect's lines.
inline constexpr float kShortestDelayTime_s = 0.001f;

// The longest time a delay line is built for: at least the shortest time,
// and the shortest for a value that is not finite.
float usable_max_delay_time(float max_time_s);

// The bucket-brigade delay of a left and a right channel: the clock slows as
// the delay grows, so longer delays sound darker (lowpasses tied to the
// clock) and carry more clock noise and whine; a DC blocker on the output,
// the user's loop filters, and a tanh on what is written, which bounds it
// to +-1/1.5.
//
// The two channels share their time, feedback and loop coefficients and so
// their clock; each has its own line, filters and noise generator, and runs
// in its own lane of the same registers, exactly as a channel alone would.
class ModulatedDelayLine {
public:
    ModulatedDelayLine(float sample_rate_hz, float max_time_s, std::uint32_t noise_seed_left,
                       std::uint32_t noise_seed_right);

    // One sample of both channels: returns the delayed outputs and writes
    // each input plus its filtered, saturated feedback. `time_s` is clamped
    // to 1 ms .. the maximum time (a value that is not finite counts as
    // 1 ms), `feedback` to +-0.95.
    StereoSample process(StereoSample x, float time_s, float feedback, FeedbackFilterCoefs loop);

    // `process` over a run of samples with the same settings, in place
    // (`left` and `right` of the same length): exactly the samples `process`
    // gives one by one. Every sample reads what was written at least the
    // delay ago, so a stretch shorter than the delay reads, draws its clock
    // whine and saturates its writes all together; only the lowpasses run
    // sample after sample.
    void process_block(std::span<float> left, std::span<float> right, float time_s, float feedback,
                       FeedbackFilterCoefs loop);

    // Silences the lines and every filter; coefficients, the time they belong
    // to and the noise generators stay.
    void clear();

private:
    using Lanes = dsp::lanes::Lanes;

    // Lowpass states, lane 0 left and lane 1 right: the user's loop high cut
    // and low cut, the output pair, the loop's and the input's, and the DC
    // blocker's last input and output.
    struct FilterStates {
        Lanes high_cut = _mm_setzero_ps();
        Lanes low_cut = _mm_setzero_ps();
        Lanes dc_previous_input = _mm_setzero_ps();
        Lanes dc_previous_output = _mm_setzero_ps();
        Lanes input = _mm_setzero_ps();
        Lanes output_1 = _mm_setzero_ps();
        Lanes output_2 = _mm_setzero_ps();
        Lanes feedback = _mm_setzero_ps();
    };
    struct StepConstants;

    float usable_time(float time_s) const;
    void set_time(float time_s);
    StepConstants step_constants(float time_s, float feedback, FeedbackFilterCoefs loop) const;
    float advance_clock(float& phase) const;
    static Lanes add_noise(__m128i& noise, Lanes y, float tone, const StepConstants& constants);
    static Lanes filter_step(FilterStates& states, Lanes y, Lanes input,
                             const StepConstants& constants, Lanes& driven);
    static Lanes drive(Lanes looped, Lanes input, const StepConstants& constants);
    // The arrays are only read but `left`, `right` and `driven` (taken as
    // plain pointers, the compiler need not prove them written).
    void run_filters(float* read_left, float* read_right, float* tone, float* inputs, float* left,
                     float* right, float* driven, std::size_t count,
                     const StepConstants& constants);
    void write_saturated(Lanes driven);
    void write_pair(float saturated_left, float saturated_right);
    void process_chunk(float* left, float* right, std::size_t count, float delay_samples,
                       const StepConstants& constants);

    float sample_rate_;
    float max_time_s_;
    DelayLine line_left_;
    DelayLine line_right_;
    FilterStates states_;
    // Lowpasses at 1.0, 0.85, 0.7 and 1.2 times the clock's base cutoff.
    float output_coefficient_1_ = 1.0f;
    float output_coefficient_2_ = 1.0f;
    float feedback_coefficient_ = 1.0f;
    float input_coefficient_ = 1.0f;
    float dc_coefficient_;
    SaturationKernel saturate_;
    // The xorshift32 states of the two noise generators (lanes 0 and 1).
    __m128i noise_;
    float clock_phase_ = 0.0f;
    float time_cached_s_ = std::numeric_limits<float>::quiet_NaN();
    float clock_frequency_hz_ = 0.0f;
};

} // namespace kelvar_dsp::effects
