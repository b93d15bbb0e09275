#pragma once

#include "kelvar_dsp/dsp/phase_step.hpp"
#include "kelvar_dsp/effects/chorus/sweep_angles.hpp"
#include "kelvar_dsp/effects/delay_line.hpp"
#include "kelvar_dsp/effects/effect_frame_values.hpp"
#include "kelvar_dsp/effects/flanger/flanger_settings.hpp"
#include "kelvar_dsp/effects/lfo.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <xmmintrin.h>

namespace kelvar_dsp::effects {

// One swept read per channel from a short line (at most 30 ms), fed back
// through an optional one-pole damping lowpass; what is written is clamped
// to +-32 so a loop that would grow stays bounded.
class Flanger {
public:
    using Settings = FlangerSettings;

    static const Settings& settings_from_frame(const EffectFrameValues& frame) {
        return frame.flanger;
    }

    explicit Flanger(float sample_rate_hz);
    // With the given kernel for the sweep angles (tests run each one the
    // CPU has); the first form takes the fastest.
    Flanger(float sample_rate_hz, AngleKernel kernel);

    void clear();

    // One stereo sample, already mixed dry/wet. The output is the undamped
    // delayed signal; the damping acts only inside the loop.
    StereoSample process(StereoSample input, const FlangerSettings& settings);

    // `process` on every sample of the block in place, with the same
    // settings throughout; the same output as calling it sample by sample.
    void process_block(std::span<float> left, std::span<float> right,
                       const FlangerSettings& settings);

    float sample_rate() const { return sample_rate_; }

private:
    // What the step takes from the settings, worked out once per change of
    // their bits.
    // Values the step multiplies or adds on both channels at once are
    // kept in all four lanes.
    struct Derived {
        dsp::PhaseStep phase_step;
        __m128 depth = _mm_setzero_ps();
        __m128 base = _mm_setzero_ps();
        __m128 damp_coefficient = _mm_set1_ps(1.0f);
        __m128 feedback = _mm_setzero_ps();
        __m128 mix = _mm_setzero_ps();
        LfoAngle offset_angle;
        float offset = 0.0f;
        bool triangle = false;
        bool damped = false;
    };

    void derive(const FlangerSettings& settings);
    void run(float* left, float* right, std::size_t count);
    template <bool kSingle>
    void run_path(float* left, float* right, std::size_t count);
    template <bool kTriangle, bool kDamped, bool kSingle>
    void run_shaped(float* left, float* right, std::size_t count);

    AngleKernel angle_kernel_;
    float sample_rate_;
    DelayLine line_left_;
    DelayLine line_right_;
    // The longest delay of each line, the left's in lanes 0 and 2.
    __m128 longest_;
    double phase_ = 0.0;
    StereoSample damp_state_;
    FlangerSettings derived_from_;
    bool derived_valid_ = false;
    Derived derived_;
};

} // namespace kelvar_dsp::effects
