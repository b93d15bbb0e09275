#pragma once

#include "kelvar_dsp/dsp/phase_step.hpp"
#include "kelvar_dsp/effects/chorus/chorus_settings.hpp"
#include "kelvar_dsp/effects/chorus/drift_generator.hpp"
#include "kelvar_dsp/effects/chorus/sweep_angles.hpp"
#include "kelvar_dsp/effects/chorus/voice_pan.hpp"
#include "kelvar_dsp/effects/delay_line.hpp"
#include "kelvar_dsp/effects/effect_frame_values.hpp"
#include "kelvar_dsp/effects/lfo.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <emmintrin.h>
#include <span>

namespace kelvar_dsp::effects {

// One to four voices reading two short delay lines at swept delays: even
// voices read the left line, odd voices the right, each panned with
// equal-power gains; a slow random drift per line, an optional one-pole
// tone lowpass on the wet signal, and 10 ms cross-fades whenever the voice
// count changes. At most 45 ms of delay; longer settings stop at the end
// of the line.
class Chorus {
public:
    using Settings = ChorusSettings;

    static const Settings& settings_from_frame(const EffectFrameValues& frame) {
        return frame.chorus;
    }

    // What the voices of one sample read with, delays and depth in samples.
    // Voice i reads at base + drift of its line + sweep[i] x depth, sweep[i]
    // being the sweep (-1..1) at phase + i x phase step.
    struct VoiceContext {
        float base_delay = 0.0f;
        float drift_left = 0.0f;
        float drift_right = 0.0f;
        float depth = 0.0f;
        std::array<float, kChorusMaxVoices> sweep{};
    };

    explicit Chorus(float sample_rate_hz);
    // With the given kernel for the sweep angles (tests run each one the
    // CPU has); the first form takes the fastest.
    Chorus(float sample_rate_hz, AngleKernel kernel);

    // Back to the state after construction, except for values that are
    // recomputed before their next use. The line input fades in again.
    void clear();

    // One stereo sample, already mixed dry/wet. Inputs that are not finite
    // count as silence.
    StereoSample process(StereoSample input, const ChorusSettings& settings);

    // `process` on every sample of the block in place, with the same
    // settings throughout; the same output as calling it sample by sample.
    void process_block(std::span<float> left, std::span<float> right,
                       const ChorusSettings& settings);

    // The wet sum of `voice_count` voices: one voice reads both lines at the
    // same sweep and ignores the gains; two to four voices read their line
    // (even voices the left, odd the right) and are panned by `gains`.
    static StereoSample render_voices(const DelayLine& line_left, const DelayLine& line_right,
                                      std::uint8_t voice_count, const VoicePanGains& gains,
                                      const VoiceContext& context);

    float sample_rate() const { return sample_rate_; }

private:
    // What the step takes from the settings, worked out once per change of
    // their bits.
    struct Derived {
        dsp::PhaseStep phase_step;
        float base_delay = 0.0f;
        float headroom = 0.0f;
        float depth = 0.0f;
        float drift = 0.0f;
        float drift_limit = 0.0f;
        float drift_scale = 0.0f;
        float morph_target = 0.0f;
        float spread = 0.0f;
        float phase_step_cycles = 0.0f;
        float mix = 0.0f;
        float tone_coefficient = 1.0f;
        bool tone_on = false;
        std::uint8_t voices = 1;
        // sin and cos of 2 pi i x phase step for voice i.
        std::array<LfoAngle, kChorusMaxVoices> voice_offsets{};
        // For the steady loop: values it adds or multiplies by, in every
        // lane, and the voice offsets' cosines and sines, voices 0 and 1
        // then 2 and 3.
        __m128 base_lanes = _mm_setzero_ps();
        __m128 depth_lanes = _mm_setzero_ps();
        __m128 drift_scale_lanes = _mm_setzero_ps();
        __m128 drift_low_lanes = _mm_setzero_ps();
        __m128 drift_high_lanes = _mm_setzero_ps();
        __m128 mix_lanes = _mm_setzero_ps();
        __m128 tone_coefficient_lanes = _mm_setzero_ps();
        __m128d offset_cosines_01 = _mm_setzero_pd();
        __m128d offset_cosines_23 = _mm_setzero_pd();
        __m128d offset_sines_01 = _mm_setzero_pd();
        __m128d offset_sines_23 = _mm_setzero_pd();
    };

    void derive(const ChorusSettings& settings);
    // True once the voice count, its fade, the shape blend and the line
    // input's fade-in have settled for these settings: from then on every
    // sample takes the same path.
    bool steady() const;
    StereoSample process_changing(StereoSample input);
    void run_steady(float* left, float* right, std::size_t count);
    template <bool kSingle>
    void run_steady_path(float* left, float* right, std::size_t count, int path);
    template <bool kDrift, bool kTone, bool kFourSines, bool kSingle>
    void run_steady_as(float* left, float* right, std::size_t count);
    void refresh_gains(float spread);
    // The sweep of the first `count` voices at the current phase and morph.
    std::array<float, kChorusMaxVoices> sweep_voices(int count) const;
    void apply_tone(StereoSample& wet);

    float sample_rate_;
    DelayLine line_left_;
    DelayLine line_right_;
    double phase_ = 0.0;
    StereoSample tone_state_;
    DriftGenerator drift_left_;
    DriftGenerator drift_right_;
    VoicePanGains pan_gains_{};
    // The pan gains as (left, right) pairs, voices 0 and 1, voices 2 and 3.
    __m128 gains_01_ = _mm_setzero_ps();
    __m128 gains_23_ = _mm_setzero_ps();
    __m128 longest_delays_;
    __m128 drift_coefficient_lanes_;
    std::uint8_t gains_count_ = 0;
    float gains_spread_ = -1.0f;
    std::uint32_t drift_interval_;
    float drift_coefficient_;
    float voice_fade_ = 1.0f;
    float shape_morph_ = 0.0f;
    float input_gain_ = 0.0f;
    float step_10ms_;
    float step_20ms_;
    bool tone_primed_ = false;
    std::uint8_t voices_current_ = 0;
    std::uint8_t voices_previous_ = 0;
    AngleKernel angle_kernel_;
    ChorusSettings derived_from_;
    bool derived_valid_ = false;
    Derived derived_;
};

} // namespace kelvar_dsp::effects
