#pragma once

#include "kelvar_dsp/effects/delay_line.hpp"
#include "kelvar_dsp/effects/effect_frame_values.hpp"
#include "kelvar_dsp/effects/lfo.hpp"

#include <cstdint>
#include <limits>

namespace kelvar_dsp::effects {

// The flanger settings of one sample.
struct FlangerSettings {
    float rate_hz = 0.25f;
    float depth_ms = 2.0f;
    float delay_ms = 3.0f;
    float feedback = 0.5f; // -0.95..0.95
    float mix = 0.0f;
    float phase_deg = 180.0f; // right sweep ahead of the left
    float damp_hz = 20000.0f; // loop lowpass corner; 20000 and above: off
    std::uint8_t shape = 0;   // 1 triangle, any other value sine

    static FlangerSettings from_frame(const EffectFrameValues& frame);
};

// One swept read per channel from a short line (at most 30 ms), fed back
// through an optional one-pole damping lowpass; what is written is clamped
// to +-32 so a loop that would grow stays bounded.
class Flanger {
public:
    explicit Flanger(float sample_rate_hz);

    void clear();

    // One stereo sample, already mixed dry/wet. The output is the undamped
    // delayed signal; the damping acts only inside the loop.
    StereoSample process(StereoSample input, const FlangerSettings& settings);

    float sample_rate() const { return sample_rate_; }

private:
    float sample_rate_;
    DelayLine line_left_;
    DelayLine line_right_;
    double phase_ = 0.0;
    StereoSample damp_state_;
    float damp_cutoff_cached_hz_ = 20000.0f;
    float damp_coefficient_ = 1.0f;
    // sin and cos of 2 pi x the right side's offset, and the offset in
    // cycles they belong to.
    LfoAngle offset_angle_;
    float offset_cached_ = std::numeric_limits<float>::quiet_NaN();
};

} // namespace kelvar_dsp::effects
