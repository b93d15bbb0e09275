#pragma once

#include "kelvar_dsp/effects/distortion/half_band.hpp"
#include "kelvar_dsp/effects/distortion/shapers.hpp"
#include "kelvar_dsp/effects/effect_frame_values.hpp"
#include "kelvar_dsp/effects/eq/biquad.hpp"
#include "kelvar_dsp/effects/filter/damped_section.hpp"

#include <array>
#include <cstdint>
#include <limits>

namespace kelvar_dsp::effects::distortion {

// Samples by which the distortion delays everything that passes it: the
// two half-band passes, mirrored on the clean paths so all stays aligned.
inline constexpr int kDistortionLatency_samples = 31;

// The distortion settings of one sample as the rack hands them over; the
// distortion conditions them itself (see Distortion::process).
struct DistortionSettings {
    float drive = 1.0f;          // gain into the shaper, 1 and up
    float tone = 0.5f;           // 0 through a 1 kHz lowpass .. 1 unfiltered
    float mix = 0.0f;            // dry / wet
    float bias = 0.0f;           // offset before the shaper, -1..1
    float low_cut_hz = 20.0f;    // Butterworth highpass at the input
    float presence_db = 0.0f;    // 3 kHz high shelf after the shaper
    float crossover_hz = 150.0f; // Linkwitz-Riley split of the clean lows
    float keep = 0.0f;           // share of the low band that bypasses the shaper
    std::uint8_t shape = 0;      // DistShape

    static DistortionSettings from_frame(const EffectFrameValues& frame);

    // Field by field; a NaN never equals, so it is conditioned afresh each time.
    friend bool operator==(const DistortionSettings&, const DistortionSettings&) = default;
};

// One channel of the distortion: low cut, a Linkwitz-Riley crossover whose
// low band can bypass the shaper, the shaper at twice the rate with
// antiderivative anti-aliasing, a tone lowpass, a presence shelf, a DC
// blocker and an automatic gain that holds the output near the level that
// enters the shaper. The dry signal is the input after the low cut and the
// crossover's all-pass, delayed like the wet one.
class Distortion {
public:
    Distortion();

    // Back to the state after construction; the designs follow on the next sample.
    void reset();

    // One sample of one channel; the mix is applied inside.
    float process(const DistortionSettings& settings, float input, float sample_rate_hz);

private:
    // The settings as one sample uses them, with the shaper's gain and the
    // offset its curve gives the bias.
    struct Conditioned {
        float drive = 1.0f;
        float tone = 0.5f;
        float mix = 0.0f;
        float bias = 0.0f;
        float low_cut_hz = 20.0f;
        float presence_db = 0.0f;
        float crossover_hz = 150.0f;
        float keep = 0.0f;
        DistShape shape = DistShape::Soft;
        float shape_gain = 1.0f;
        float offset = 0.0f;

        Conditioned() = default;
        Conditioned(const DistortionSettings& settings, float sample_rate_hz);
    };
    struct Coefficients {
        float tone_pole = 0.0f;
        float slow_envelope = 0.0f;
        float fast_envelope = 0.0f;
        float gain_fall = 0.0f;
        float gain_rise = 0.0f;
        float shape_fade_step = 0.0f;
        float dc_pole = 0.0f;
    };

    void update_coefficients(float sample_rate_hz);
    TwiceRatePair shape_pair(const Conditioned& settings, TwiceRatePair driven);
    float presence(float input, float presence_db, float sample_rate_hz);
    float automatic_gain(float shaper_input, float shaped);

    // Delays of the clean paths, one ring each: low band, all-pass dry, shaper input.
    std::array<float, kHalfBandTaps> clean_low_{};
    std::array<float, kHalfBandTaps> clean_dry_{};
    std::array<float, kHalfBandTaps> clean_shaper_input_{};
    std::uint64_t clean_index_ = 0;
    HalfBandUpsampler upsampler_;
    HalfBandDecimator decimator_;

    filter::DampedSection low_cut_;
    filter::DampedSection crossover_first_;
    filter::DampedSection crossover_second_;

    // The previous driven input of one shaper, with the soft shape's
    // antiderivative at the input it was last computed for (NaN: none).
    struct ShaperMemory {
        float input = 0.0f;
        float antiderivative_input = std::numeric_limits<float>::quiet_NaN();
        double antiderivative = 0.0;
    };
    TwiceRatePair run_shaper(DistShape shape, float shape_gain, float offset, float bias,
                             TwiceRatePair driven, ShaperMemory& memory) const;

    // Shaper memories of the current and the previous shape.
    ShaperMemory memory_;
    ShaperMemory previous_memory_;
    DistShape shape_ = DistShape::Soft;
    DistShape previous_shape_ = DistShape::Soft;
    float shape_fade_ = 1.0f;
    bool first_sample_ = true;

    float tone_state_ = 0.0f;

    // Presence shelf with the gain and rate of its design (NaN: none yet).
    eq::BiquadF32 presence_shelf_;
    float presence_design_db_ = std::numeric_limits<float>::quiet_NaN();
    float presence_design_rate_hz_ = 0.0f;

    float dc_previous_input_ = 0.0f;
    float dc_previous_output_ = 0.0f;

    // Mean squares of the shaper's input and output, slow and fast.
    float slow_input_ = 0.0f;
    float slow_output_ = 0.0f;
    float fast_input_ = 0.0f;
    float fast_output_ = 0.0f;
    float log_gain_ = 0.0f;

    float coefficient_rate_hz_ = 0.0f;
    Coefficients coefficients_;

    // The last settings and rate with what they condition to; the rate 0
    // marks none yet.
    DistortionSettings conditioned_from_;
    float conditioned_rate_hz_ = 0.0f;
    Conditioned conditioned_;
};

// The distortion slot: one distortion per channel at the rack's rate.
class DistortionSlot {
public:
    explicit DistortionSlot(float sample_rate_hz) : sample_rate_hz_(sample_rate_hz) {}

    void reset() {
        left_.reset();
        right_.reset();
    }

    StereoSample process(StereoSample input, const DistortionSettings& settings) {
        return {left_.process(settings, input.left, sample_rate_hz_),
                right_.process(settings, input.right, sample_rate_hz_)};
    }

private:
    Distortion left_;
    Distortion right_;
    float sample_rate_hz_;
};

} // namespace kelvar_dsp::effects::distortion
