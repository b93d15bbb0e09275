#pragma once

#include "kelvar_dsp/dsp/float_lanes.hpp"
#include "kelvar_dsp/effects/distortion/distortion_settings.hpp"
#include "kelvar_dsp/effects/distortion/half_band.hpp"
#include "kelvar_dsp/effects/distortion/shapers.hpp"
#include "kelvar_dsp/effects/effect_frame_values.hpp"
#include "kelvar_dsp/effects/eq/biquad.hpp"
#include "kelvar_dsp/effects/filter/damped_section_lanes.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <span>

namespace kelvar_dsp::effects::distortion {

// Samples by which the distortion delays everything that passes it: the
// two half-band passes, mirrored on the clean paths so all stays aligned.
inline constexpr int kDistortionLatency_samples = 31;

// The distortion of a left and a right channel: per channel a low cut, a
// Linkwitz-Riley crossover whose low band can bypass the shaper, the shaper
// at twice the rate with antiderivative anti-aliasing, a tone lowpass, a
// presence shelf, a DC blocker and an automatic gain that holds the output
// near the level that enters the shaper. The dry signal is the input after
// the low cut and the crossover's all-pass, delayed like the wet one.
//
// The two channels share only their settings: each has its own state and
// runs in its own lane of the same registers, so a channel's output is
// what a distortion of that channel alone gives, to the bit.
class Distortion {
public:
    using Settings = DistortionSettings;

    static const Settings& settings_from_frame(const EffectFrameValues& frame) {
        return frame.distortion;
    }

    // For the rate dsp::usable_sample_rate makes of the one given, with the
    // block step's heaviest loops on the given kernel (they give the same
    // bits).
    explicit Distortion(float sample_rate_hz, DistortionKernel kernel = best_distortion_kernel());

    // Back to the state after construction; the designs follow on the next sample.
    void clear();

    // One sample of both channels; the mix is applied inside.
    StereoSample process(StereoSample input, const DistortionSettings& settings);
    // process on each sample of both channels in place, with the same
    // settings throughout; the same output to the bit.
    void process_block(std::span<float> left, std::span<float> right,
                       const DistortionSettings& settings);

private:
    using Lanes = dsp::lanes::Lanes;
    // Q 1/sqrt 2 of the Butterworth low cut and the Linkwitz-Riley halves.
    static constexpr float kSplitDamping = 1.4142135f;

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
    // The samples at twice the rate of both channels: interpolated, then
    // aligned, the left channel in lane 0 and the right in lane 1.
    struct TwiceRateLanes {
        Lanes interpolated;
        Lanes aligned;
    };
    // The previous driven input of one shaper per channel, with the soft
    // shape's antiderivative at the input it was last computed for (NaN:
    // none).
    struct ShaperMemory {
        Lanes input = _mm_setzero_ps();
        Lanes antiderivative_input = _mm_set1_ps(std::numeric_limits<float>::quiet_NaN());
        __m128d antiderivative = _mm_setzero_pd();
    };

    // The samples the block step holds in each stage at a time.
    static constexpr std::size_t kBlockChunk = kHalfBandLongestRun;

    // The low band, the all-pass (dry) signal and the shaper's input.
    struct Bands {
        Lanes low;
        Lanes all_pass;
        Lanes shaper_input;
    };
    // The low cut's and the crossover's gains and states for a run of
    // samples at one setting, held in locals by the block step.
    struct SplitRun {
        filter::DampedSectionLanes::Gains low_cut_gains;
        filter::DampedSectionLanes::Gains crossover_first_gains;
        filter::DampedSectionLanes::Gains crossover_second_gains;
        Lanes low_cut_state1, low_cut_state2;
        Lanes crossover_first_state1, crossover_first_state2;
        Lanes crossover_second_state1, crossover_second_state2;

        Bands step(Lanes raw, float keep);
    };
    // Low cut and crossover of both channels.
    struct SplitFilters {
        filter::DampedSectionLanes low_cut{kSplitDamping};
        filter::DampedSectionLanes crossover_first{kSplitDamping};
        filter::DampedSectionLanes crossover_second{kSplitDamping};

        Bands step(StereoSample input, const Conditioned& s, float rate);
        // The designs for the settings, with the states as they stand.
        SplitRun start_run(const Conditioned& s, float rate);
        void end_run(const SplitRun& run);
    };
    // What the stages after the shaper take from the settings for a run of samples.
    struct WetCoefficients {
        float tone_pole;
        float tone;
        float dc_pole;
        bool presence_on;
        eq::BiquadCoefficients<float> presence;
    };
    // Tone, presence shelf (the same coefficients for both channels, a
    // state pair per channel) and DC blocker.
    struct WetFilters {
        Lanes tone_state = _mm_setzero_ps();
        Lanes presence_state1 = _mm_setzero_ps();
        Lanes presence_state2 = _mm_setzero_ps();
        Lanes dc_previous_input = _mm_setzero_ps();
        Lanes dc_previous_output = _mm_setzero_ps();

        Lanes step(Lanes shaped, const WetCoefficients& c);
    };
    // The lanes whose levels are audible, and whether there is one.
    struct GainTarget {
        Lanes audible;
        bool audible_any;
    };
    // Mean squares of the shaper's input and output, slow and fast: the
    // input's left and right in lanes 0 and 1, the output's in lanes 2 and 3.
    struct Levels {
        Lanes slow = _mm_setzero_ps();
        Lanes fast = _mm_setzero_ps();

        GainTarget follow(const Coefficients& c, Lanes shaper_input, Lanes shaped);
    };
    // The ring of the clean paths (low band, all-pass dry, shaper input).
    struct CleanDelay {
        Bands ring[kHalfBandTaps] = {};
        std::uint64_t index = 0;

        Bands step(const Bands& bands);
    };

    static Coefficients coefficients_at(float rate);
    void prepare(const DistortionSettings& settings);
    void advance_shape_fade();
    WetCoefficients wet_coefficients();
    TwiceRateLanes upsample(Lanes shaper_input);
    Lanes decimate(TwiceRateLanes shaped);
    Lanes mix(const Bands& clean, Lanes gain, Lanes y) const;
    TwiceRateLanes shape_pair(const Conditioned& settings, TwiceRateLanes driven);
    TwiceRateLanes run_shaper(DistShape shape, float shape_gain, float offset, float bias,
                              TwiceRateLanes driven, ShaperMemory& memory) const;
    TwiceRateLanes run_soft_shaper(Lanes u1, Lanes u2, float offset, ShaperMemory& memory) const;
    static Lanes soft_means(Lanes x, Lanes previous_x, __m128d f_first, __m128d f_second,
                            __m128d previous_f_first, __m128d previous_f_second);
    void run_soft_shaper_block(float (&interpolated)[2][kBlockChunk],
                               float (&aligned)[2][kBlockChunk], std::size_t count);
    Lanes automatic_gain(Lanes shaper_input, Lanes shaped);
    static Lanes gain_ratio(Lanes slow_input, Lanes slow_output);
    static void glide_log_gain(Lanes& log_gain, const Coefficients& c, Lanes audible, Lanes target);

    DistortionKernel kernel_;
    float sample_rate_hz_;
    Coefficients coefficients_;
    CleanDelay clean_;
    // The half-band filters sum over their taps, one channel at a time.
    std::array<HalfBandUpsampler, 2> upsamplers_;
    std::array<HalfBandDecimator, 2> decimators_;

    SplitFilters split_;

    // Shaper memories of the current and the previous shape.
    ShaperMemory memory_;
    ShaperMemory previous_memory_;
    DistShape shape_ = DistShape::Soft;
    DistShape previous_shape_ = DistShape::Soft;
    float shape_fade_ = 1.0f;
    bool first_sample_ = true;

    WetFilters wet_;
    // The presence design with the gain it was made for (NaN: none yet).
    eq::BiquadCoefficients<float> presence_coefficients_{};
    float presence_design_db_ = std::numeric_limits<float>::quiet_NaN();

    // The levels, and the natural logarithm of the automatic gain with the
    // gain it gives.
    Levels levels_;
    Lanes log_gain_ = _mm_setzero_ps();
    Lanes gain_ = _mm_set1_ps(1.0f);

    // The last settings with what they condition to.
    DistortionSettings conditioned_from_;
    Conditioned conditioned_;
};

// e^x of lanes 0 and 1 (lanes 2 and 3 are 0): the automatic gain of its
// natural logarithm.
dsp::lanes::Lanes automatic_gain_of(dsp::lanes::Lanes log_gain);
// The natural logarithm of lanes 0 and 1 (positive), as the automatic gain
// takes that of its target ratio.
dsp::lanes::Lanes gain_logarithm(dsp::lanes::Lanes ratio);
// gain_logarithm of each of `count` ratios, on the given kernel.
void gain_logarithms(DistortionKernel kernel, const float* ratios, float* logarithms,
                     std::size_t count);
// automatic_gain_of each of `count` logarithms, on the given kernel.
void automatic_gains(DistortionKernel kernel, const float* log_gains, float* gains,
                     std::size_t count);

} // namespace kelvar_dsp::effects::distortion
