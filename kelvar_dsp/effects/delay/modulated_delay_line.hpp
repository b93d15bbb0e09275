#pragma once

#include "kelvar_dsp/dsp/xorshift32.hpp"
#include "kelvar_dsp/effects/delay/feedback_filter.hpp"
#include "kelvar_dsp/effects/delay_line.hpp"

#include <cstdint>
#include <limits>

namespace kelvar_dsp::effects {

// The shortest delay time of the delay effect's lines.
inline constexpr float kShortestDelayTime_s = 0.001f;

// The longest time a delay line is built for: at least the shortest time,
// and the shortest for a value that is not finite.
float usable_max_delay_time(float max_time_s);

// One channel of a bucket-brigade delay: the clock slows as the delay grows,
// so longer delays sound darker (lowpasses tied to the clock) and carry
// more clock noise and whine; a DC blocker on the output, the user's loop
// filters, and a tanh on what is written, which bounds it to +-1/1.5.
class ModulatedDelayLine {
public:
    ModulatedDelayLine(float sample_rate_hz, float max_time_s, std::uint32_t noise_seed);

    // One sample: returns the delayed output and writes x plus the filtered,
    // saturated feedback. `time_s` is clamped to 1 ms .. the maximum time (a
    // value that is not finite counts as 1 ms), `feedback` to +-0.95.
    float process(float x, float time_s, float feedback, FeedbackFilterCoefs loop);

    // Silences the line and every filter; coefficients, the time they belong
    // to and the noise generator stay.
    void clear();

private:
    void set_time(float time_s);

    float sample_rate_;
    float max_time_s_;
    DelayLine line_;
    FeedbackFilter loop_filter_;
    float dc_previous_input_ = 0.0f;
    float dc_previous_output_ = 0.0f;
    // Lowpasses at 1.0, 0.85, 0.7 and 1.2 times the clock's base cutoff.
    float output_coefficient_1_ = 1.0f;
    float output_coefficient_2_ = 1.0f;
    float feedback_coefficient_ = 1.0f;
    float input_coefficient_ = 1.0f;
    float input_state_ = 0.0f;
    float output_state_1_ = 0.0f;
    float output_state_2_ = 0.0f;
    float feedback_state_ = 0.0f;
    float dc_coefficient_;
    dsp::Xorshift32 noise_;
    float clock_phase_ = 0.0f;
    float time_cached_s_ = std::numeric_limits<float>::quiet_NaN();
    float clock_frequency_hz_ = 0.0f;
};

} // namespace kelvar_dsp::effects
