#include "kelvar_dsp/effects/chorus/chorus.hpp"

#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/dsp/one_pole.hpp"
#include "kelvar_dsp/dsp/safe_clamp.hpp"
#include "kelvar_dsp/dsp/sample_rate.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_dsp::effects {

namespace {

constexpr double kLongestDelay_s = 0.045;
constexpr std::size_t kLineGuardSamples = 4;
constexpr std::uint32_t kDriftSeedLeft = 0x9e3779b9u;
constexpr std::uint32_t kDriftSeedRight = 0x85ebca6bu;
// Seconds between new drift targets, and twice the smoothers' time constant.
constexpr float kDriftInterval_s = 0.5f;
constexpr float kDriftSmoothing_s = 0.3f;
constexpr float kDriftRange_ms = 1.6f;
constexpr float kToneOff_hz = 20000.0f;

std::size_t line_length(float sample_rate_hz) {
    return delay_line_length(std::floor(kLongestDelay_s * sample_rate_hz)) + kLineGuardSamples;
}

std::uint32_t drift_interval(float sample_rate_hz) {
    const double samples = std::floor(static_cast<double>(kDriftInterval_s) * sample_rate_hz);
    return static_cast<std::uint32_t>(std::min(std::max(samples, 1.0), 4294967295.0));
}

// One step of `duration_s` at the rate, never more than a whole step.
float fade_step(float duration_s, float sample_rate_hz) {
    return 1.0f / std::max(duration_s * sample_rate_hz, 1.0f);
}

} // namespace

ChorusSettings ChorusSettings::from_frame(const EffectFrameValues& frame) {
    return {
        .rate_hz = frame.chorus_rate,
        .depth_ms = frame.chorus_depth,
        .delay_ms = frame.chorus_delay,
        .mix = frame.chorus_mix,
        .spread = frame.chorus_spread,
        .phase_deg = frame.chorus_phase,
        .tone_hz = frame.chorus_tone,
        .drift = frame.chorus_drift,
        .voices = frame.chorus_voices,
        .shape = frame.chorus_shape,
    };
}

Chorus::Chorus(float sample_rate_hz)
    : sample_rate_(dsp::usable_sample_rate(sample_rate_hz)), line_left_(line_length(sample_rate_)),
      line_right_(line_length(sample_rate_)), drift_left_(kDriftSeedLeft),
      drift_right_(kDriftSeedRight), drift_interval_(drift_interval(sample_rate_)),
      drift_coefficient_(1.0f - std::exp(-2.0f / (kDriftSmoothing_s * sample_rate_))),
      step_10ms_(fade_step(0.01f, sample_rate_)), step_20ms_(fade_step(0.02f, sample_rate_)) {}

void Chorus::clear() {
    line_left_.clear();
    line_right_.clear();
    phase_ = 0.0;
    tone_state_ = {};
    tone_cutoff_cached_hz_ = kToneOff_hz;
    tone_primed_ = false;
    voices_current_ = 0;
    drift_left_ = DriftGenerator(kDriftSeedLeft);
    drift_right_ = DriftGenerator(kDriftSeedRight);
    gains_count_ = 0;
    gains_spread_ = -1.0f;
    voice_fade_ = 1.0f;
    shape_morph_ = 0.0f;
    input_gain_ = 0.0f;
}

StereoSample Chorus::render_voices(const DelayLine& line_left, const DelayLine& line_right,
                                   std::uint8_t voice_count, const VoicePanGains& gains,
                                   const VoiceContext& context) {
    if (voice_count == 0) {
        return {};
    }
    const float left_base = context.base_delay + context.drift_left;
    const float right_base = context.base_delay + context.drift_right;
    if (voice_count == 1) {
        const float sweep = context.sweep[0] * context.depth;
        return {line_left.read(left_base + sweep), line_right.read(right_base + sweep)};
    }
    StereoSample sum;
    const int count = std::min<int>(voice_count, kChorusMaxVoices);
    for (int i = 0; i < count; ++i) {
        const float sweep = context.sweep[i] * context.depth;
        const float y =
            (i % 2 == 0) ? line_left.read(left_base + sweep) : line_right.read(right_base + sweep);
        sum.left += gains[i].left * y;
        sum.right += gains[i].right * y;
    }
    return sum;
}

// Sine at morph 0, triangle at 1, (1 - m) sine + m triangle between. The
// sines of all voices come from one sine and cosine of the phase and the
// cached angles of the voice offsets.
std::array<float, kChorusMaxVoices> Chorus::sweep_voices(int count, float phase_step) {
    std::array<float, kChorusMaxVoices> sweep{};
    const float morph = shape_morph_;
    if (morph < 1.0f && count == 1) {
        sweep[0] = lfo_sine(phase_);
    } else if (morph < 1.0f) {
        if (phase_step != voice_offsets_step_) {
            voice_offsets_step_ = phase_step;
            for (int i = 0; i < kChorusMaxVoices; ++i) {
                voice_offsets_[i] = lfo_angle(i * static_cast<double>(phase_step));
            }
        }
        const LfoAngle at = lfo_angle(phase_);
        for (int i = 0; i < count; ++i) {
            sweep[i] = lfo_sine_shifted(at, voice_offsets_[i]);
        }
    }
    if (morph > 0.0f) {
        for (int i = 0; i < count; ++i) {
            const float triangle = lfo_triangle(phase_ + i * static_cast<double>(phase_step));
            sweep[i] = morph >= 1.0f ? triangle : (1.0f - morph) * sweep[i] + morph * triangle;
        }
    }
    return sweep;
}

StereoSample Chorus::process(StereoSample input, const ChorusSettings& settings) {
    const float fs = sample_rate_;
    const StereoSample dry{dsp::finite_or_zero(input.left), dsp::finite_or_zero(input.right)};

    // The line input rises from silence over 10 ms after construction or
    // clear, so a restart never writes a step into the lines.
    input_gain_ = std::min(input_gain_ + step_10ms_, 1.0f);
    line_left_.write(dry.left * input_gain_);
    line_right_.write(dry.right * input_gain_);

    phase_ = advance_lfo_phase(phase_, settings.rate_hz, fs);

    // Base delay and sweep depth in samples; the sweep never takes a voice
    // below one sample, and the drift stays within what is left of that
    // headroom. NaN settings count as 0.
    const float longest = static_cast<float>(line_left_.length() - 3);
    const float base_delay = dsp::clamped_or(settings.delay_ms * fs / 1000.0f, 0.0f, longest, 0.0f);
    const float headroom = std::max(base_delay - 1.0f, 0.0f);
    const float depth = dsp::clamped_or(settings.depth_ms * fs / 1000.0f, 0.0f, headroom, 0.0f);

    float drift_left = 0.0f;
    float drift_right = 0.0f;
    const float drift = dsp::clamped_or(settings.drift, 0.0f, 1.0f, 0.0f);
    if (drift > 0.0f) {
        const float limit = headroom - depth;
        const float scale = drift * kDriftRange_ms * fs / 1000.0f;
        drift_left = std::min(
            std::max(drift_left_.next(drift_interval_, drift_coefficient_) * scale, -limit), limit);
        drift_right = std::min(
            std::max(drift_right_.next(drift_interval_, drift_coefficient_) * scale, -limit),
            limit);
    }

    // A shape change blends over 20 ms; the first sample takes the shape at once.
    const float morph_target = settings.shape != 0 ? 1.0f : 0.0f;
    if (voices_current_ == 0) {
        shape_morph_ = morph_target;
    } else if (morph_target > shape_morph_) {
        shape_morph_ = std::min(shape_morph_ + step_20ms_, morph_target);
    } else {
        shape_morph_ = std::max(shape_morph_ - step_20ms_, morph_target);
    }

    // A new voice count starts a 10 ms cross-fade; one that arrives while a
    // fade runs waits for it to end.
    const auto voices = static_cast<std::uint8_t>(
        std::min<int>(std::max<int>(settings.voices, 1), kChorusMaxVoices));
    if (voices_current_ == 0) {
        voices_current_ = voices;
    }
    if (voices != voices_current_ && voice_fade_ >= 1.0f) {
        voices_previous_ = voices_current_;
        voices_current_ = voices;
        voice_fade_ = 0.0f;
    }

    const float spread = dsp::clamped_or(settings.spread, 0.0f, 1.0f, 0.0f);
    if (gains_count_ != voices_current_ || gains_spread_ != spread) {
        gains_count_ = voices_current_;
        gains_spread_ = spread;
        pan_gains_ = voice_pan_gains(voices_current_, spread);
    }

    const bool fading = voice_fade_ < 1.0f;
    const VoiceContext context{
        .base_delay = base_delay,
        .drift_left = drift_left,
        .drift_right = drift_right,
        .depth = depth,
        .sweep =
            sweep_voices(std::max(voices_current_, fading ? voices_previous_ : std::uint8_t{0}),
                         dsp::finite_or_zero(settings.phase_deg) / 360.0f),
    };
    StereoSample wet = render_voices(line_left_, line_right_, voices_current_, pan_gains_, context);

    if (fading) {
        voice_fade_ = std::min(voice_fade_ + step_10ms_, 1.0f);
        const StereoSample old = render_voices(line_left_, line_right_, voices_previous_,
                                               voice_pan_gains(voices_previous_, spread), context);
        wet.left = old.left + (wet.left - old.left) * voice_fade_;
        wet.right = old.right + (wet.right - old.right) * voice_fade_;
    }

    apply_tone(settings.tone_hz, wet);

    const float mix = dsp::clamped_or(settings.mix, 0.0f, 1.0f, 0.0f);
    return {dry.left + (wet.left - dry.left) * mix, dry.right + (wet.right - dry.right) * mix};
}

// One-pole lowpass y += (x - y) c on the wet pair, c = one_pole_coef(tone).
// The top of the range (and a NaN) switches it off; switched on again it
// starts from the current wet value, so it never jumps.
void Chorus::apply_tone(float tone_hz, StereoSample& wet) {
    if (!(tone_hz < kToneOff_hz)) {
        tone_primed_ = false;
        return;
    }
    if (tone_hz != tone_cutoff_cached_hz_) {
        tone_cutoff_cached_hz_ = tone_hz;
        tone_coefficient_ = dsp::one_pole_coef(tone_hz, sample_rate_);
    }
    if (!tone_primed_) {
        tone_state_ = {dsp::flush_to_zero(wet.left), dsp::flush_to_zero(wet.right)};
        tone_primed_ = true;
    }
    tone_state_.left =
        dsp::flush_to_zero(tone_state_.left + (wet.left - tone_state_.left) * tone_coefficient_);
    tone_state_.right =
        dsp::flush_to_zero(tone_state_.right + (wet.right - tone_state_.right) * tone_coefficient_);
    wet = tone_state_;
}

} // namespace kelvar_dsp::effects
