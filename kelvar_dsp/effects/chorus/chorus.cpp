#include "kelvar_dsp/effects/chorus/chorus.hpp"

#include "kelvar_dsp/dsp/float_lanes.hpp"
#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/dsp/lagrange_lanes.hpp"
#include "kelvar_dsp/dsp/one_pole.hpp"
#include "kelvar_dsp/dsp/safe_clamp.hpp"
#include "kelvar_dsp/dsp/same_bits.hpp"
#include "kelvar_dsp/dsp/sample_rate.hpp"
#include "kelvar_dsp/effects/chorus/sweep_angles.hpp"
#include "kelvar_dsp/effects/delay_line_lanes.hpp"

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

// Samples whose reads are prepared together.
constexpr std::size_t kChunk = 32;

bool same_settings(const ChorusSettings& a, const ChorusSettings& b) {
    using dsp::same_bits;
    return same_bits(a.rate_hz, b.rate_hz) && same_bits(a.depth_ms, b.depth_ms) &&
           same_bits(a.delay_ms, b.delay_ms) && same_bits(a.mix, b.mix) &&
           same_bits(a.spread, b.spread) && same_bits(a.phase_deg, b.phase_deg) &&
           same_bits(a.tone_hz, b.tone_hz) && same_bits(a.drift, b.drift) && a.voices == b.voices &&
           a.shape == b.shape;
}

} // namespace

Chorus::Chorus(float sample_rate_hz) : Chorus(sample_rate_hz, fastest_angle_kernel()) {}

Chorus::Chorus(float sample_rate_hz, AngleKernel kernel)
    : sample_rate_(dsp::usable_sample_rate(sample_rate_hz)), line_left_(line_length(sample_rate_)),
      line_right_(line_length(sample_rate_)), drift_left_(kDriftSeedLeft),
      drift_right_(kDriftSeedRight), drift_interval_(drift_interval(sample_rate_)),
      drift_coefficient_(1.0f - std::exp(-2.0f / (kDriftSmoothing_s * sample_rate_))),
      step_10ms_(fade_step(0.01f, sample_rate_)), step_20ms_(fade_step(0.02f, sample_rate_)),
      angle_kernel_(kernel) {
    longest_delays_ = dsp::lanes::splat(line_left_.longest_delay());
    drift_coefficient_lanes_ = dsp::lanes::splat(drift_coefficient_);
}

void Chorus::clear() {
    line_left_.clear();
    line_right_.clear();
    phase_ = 0.0;
    tone_state_ = {};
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

void Chorus::derive(const ChorusSettings& settings) {
    if (derived_valid_ && same_settings(settings, derived_from_)) {
        return;
    }
    derived_from_ = settings;
    derived_valid_ = true;
    const float fs = sample_rate_;
    Derived& d = derived_;
    d.phase_step = dsp::PhaseStep(settings.rate_hz, fs);

    // Base delay and sweep depth in samples; the sweep never takes a voice
    // below one sample, and the drift stays within what is left of that
    // headroom. NaN settings count as 0.
    const float longest = line_left_.longest_delay();
    d.base_delay = dsp::clamped_or(settings.delay_ms * fs / 1000.0f, 0.0f, longest, 0.0f);
    d.headroom = std::max(d.base_delay - 1.0f, 0.0f);
    d.depth = dsp::clamped_or(settings.depth_ms * fs / 1000.0f, 0.0f, d.headroom, 0.0f);
    d.drift = dsp::clamped_or(settings.drift, 0.0f, 1.0f, 0.0f);
    d.drift_limit = d.headroom - d.depth;
    d.drift_scale = d.drift * kDriftRange_ms * fs / 1000.0f;

    d.morph_target = settings.shape != 0 ? 1.0f : 0.0f;
    d.voices = static_cast<std::uint8_t>(
        std::min<int>(std::max<int>(settings.voices, 1), kChorusMaxVoices));
    d.spread = dsp::clamped_or(settings.spread, 0.0f, 1.0f, 0.0f);
    d.phase_step_cycles = dsp::finite_or_zero(settings.phase_deg) / 360.0f;
    for (int i = 0; i < kChorusMaxVoices; ++i) {
        d.voice_offsets[i] = lfo_angle(i * static_cast<double>(d.phase_step_cycles));
    }
    d.mix = dsp::clamped_or(settings.mix, 0.0f, 1.0f, 0.0f);
    // The top of the tone range (and a NaN) switches the lowpass off.
    d.tone_on = settings.tone_hz < kToneOff_hz;
    d.tone_coefficient = d.tone_on ? dsp::one_pole_coef(settings.tone_hz, fs) : 1.0f;

    using dsp::lanes::splat;
    d.base_lanes = splat(d.base_delay);
    d.depth_lanes = splat(d.depth);
    d.drift_scale_lanes = splat(d.drift_scale);
    d.drift_low_lanes = splat(-d.drift_limit);
    d.drift_high_lanes = splat(d.drift_limit);
    d.mix_lanes = splat(d.mix);
    d.tone_coefficient_lanes = splat(d.tone_coefficient);
    d.offset_cosines_01 = _mm_setr_pd(d.voice_offsets[0].cosine, d.voice_offsets[1].cosine);
    d.offset_cosines_23 = _mm_setr_pd(d.voice_offsets[2].cosine, d.voice_offsets[3].cosine);
    d.offset_sines_01 = _mm_setr_pd(d.voice_offsets[0].sine, d.voice_offsets[1].sine);
    d.offset_sines_23 = _mm_setr_pd(d.voice_offsets[2].sine, d.voice_offsets[3].sine);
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
    // Even voices read the left line, odd ones the right, all four in one
    // read; a voice past the count reads at its base and is not summed.
    using namespace dsp::lanes;
    const std::array<const DelayLine*, 4> lines{&line_left, &line_right, &line_left, &line_right};
    const Lanes sweeps =
        _mm_setr_ps(context.sweep[0], context.sweep[1], context.sweep[2], context.sweep[3]) *
        splat(context.depth);
    const Lanes bases = _mm_setr_ps(left_base, right_base, left_base, right_base);
    alignas(16) float voices[kChorusMaxVoices];
    _mm_store_ps(voices, read_lanes(lines, bases + sweeps, longest_delays(lines)));
    StereoSample sum;
    const int count = std::min<int>(voice_count, kChorusMaxVoices);
    for (int i = 0; i < count; ++i) {
        sum.left += gains[i].left * voices[i];
        sum.right += gains[i].right * voices[i];
    }
    return sum;
}

// Sine at morph 0, triangle at 1, (1 - m) sine + m triangle between. The
// sines of all voices come from one sine and cosine of the phase and the
// angles of the voice offsets.
std::array<float, kChorusMaxVoices> Chorus::sweep_voices(int count) const {
    std::array<float, kChorusMaxVoices> sweep{};
    const float morph = shape_morph_;
    if (morph < 1.0f && count == 1) {
        sweep[0] = lfo_sine(phase_);
    } else if (morph < 1.0f) {
        const LfoAngle at = lfo_angle(phase_);
        for (int i = 0; i < count; ++i) {
            sweep[i] = lfo_sine_shifted(at, derived_.voice_offsets[i]);
        }
    }
    if (morph > 0.0f) {
        const double step = derived_.phase_step_cycles;
        for (int i = 0; i < count; ++i) {
            const float triangle = lfo_triangle(phase_ + i * step);
            sweep[i] = morph >= 1.0f ? triangle : (1.0f - morph) * sweep[i] + morph * triangle;
        }
    }
    return sweep;
}

void Chorus::refresh_gains(float spread) {
    if (gains_count_ != voices_current_ || gains_spread_ != spread) {
        gains_count_ = voices_current_;
        gains_spread_ = spread;
        pan_gains_ = voice_pan_gains(voices_current_, spread);
        gains_01_ = _mm_setr_ps(pan_gains_[0].left, pan_gains_[0].right, pan_gains_[1].left,
                                pan_gains_[1].right);
        gains_23_ = _mm_setr_ps(pan_gains_[2].left, pan_gains_[2].right, pan_gains_[3].left,
                                pan_gains_[3].right);
    }
}

bool Chorus::steady() const {
    return voices_current_ == derived_.voices && voice_fade_ >= 1.0f &&
           shape_morph_ == derived_.morph_target;
}

StereoSample Chorus::process(StereoSample input, const ChorusSettings& settings) {
    derive(settings);
    if (!steady()) {
        return process_changing(input);
    }
    StereoSample io = input;
    run_steady(&io.left, &io.right, 1);
    return io;
}

void Chorus::process_block(std::span<float> left, std::span<float> right,
                           const ChorusSettings& settings) {
    derive(settings);
    const std::size_t count = std::min(left.size(), right.size());
    // With the settings held, a voice count, shape or fade that has not
    // settled does so within the block; from then on the steady loop runs.
    for (std::size_t n = 0; n < count; ++n) {
        if (steady()) {
            run_steady(left.data() + n, right.data() + n, count - n);
            return;
        }
        const StereoSample y = process_changing({left[n], right[n]});
        left[n] = y.left;
        right[n] = y.right;
    }
}

// The full step, for samples in which the voice count, its cross-fade or
// the shape blend may still move.
StereoSample Chorus::process_changing(StereoSample input) {
    const Derived& d = derived_;
    const StereoSample dry{dsp::finite_or_zero(input.left), dsp::finite_or_zero(input.right)};

    // The line input rises from silence over 10 ms after construction or
    // clear, so a restart never writes a step into the lines.
    input_gain_ = std::min(input_gain_ + step_10ms_, 1.0f);
    line_left_.write(dry.left * input_gain_);
    line_right_.write(dry.right * input_gain_);

    phase_ = d.phase_step.next(phase_);

    float drift_left = 0.0f;
    float drift_right = 0.0f;
    if (d.drift > 0.0f) {
        drift_left =
            std::min(std::max(drift_left_.next(drift_interval_, drift_coefficient_) * d.drift_scale,
                              -d.drift_limit),
                     d.drift_limit);
        drift_right = std::min(
            std::max(drift_right_.next(drift_interval_, drift_coefficient_) * d.drift_scale,
                     -d.drift_limit),
            d.drift_limit);
    }

    // A shape change blends over 20 ms; the first sample takes the shape at once.
    if (voices_current_ == 0) {
        shape_morph_ = d.morph_target;
    } else if (d.morph_target > shape_morph_) {
        shape_morph_ = std::min(shape_morph_ + step_20ms_, d.morph_target);
    } else {
        shape_morph_ = std::max(shape_morph_ - step_20ms_, d.morph_target);
    }

    // A new voice count starts a 10 ms cross-fade; one that arrives while a
    // fade runs waits for it to end.
    if (voices_current_ == 0) {
        voices_current_ = d.voices;
    }
    if (d.voices != voices_current_ && voice_fade_ >= 1.0f) {
        voices_previous_ = voices_current_;
        voices_current_ = d.voices;
        voice_fade_ = 0.0f;
    }
    refresh_gains(d.spread);

    const bool fading = voice_fade_ < 1.0f;
    const VoiceContext context{
        .base_delay = d.base_delay,
        .drift_left = drift_left,
        .drift_right = drift_right,
        .depth = d.depth,
        .sweep =
            sweep_voices(std::max(voices_current_, fading ? voices_previous_ : std::uint8_t{0})),
    };
    StereoSample wet = render_voices(line_left_, line_right_, voices_current_, pan_gains_, context);

    if (fading) {
        voice_fade_ = std::min(voice_fade_ + step_10ms_, 1.0f);
        const StereoSample old =
            render_voices(line_left_, line_right_, voices_previous_,
                          voice_pan_gains(voices_previous_, d.spread), context);
        wet.left = old.left + (wet.left - old.left) * voice_fade_;
        wet.right = old.right + (wet.right - old.right) * voice_fade_;
    }

    apply_tone(wet);

    return {dry.left + (wet.left - dry.left) * d.mix, dry.right + (wet.right - dry.right) * d.mix};
}

void Chorus::run_steady(float* left, float* right, std::size_t count) {
    refresh_gains(derived_.spread);
    const bool drift = derived_.drift > 0.0f;
    const bool tone = derived_.tone_on;
    const bool four_sines = voices_current_ == 4 && shape_morph_ < 1.0f;
    const int path = (drift ? 4 : 0) + (tone ? 2 : 0) + (four_sines ? 1 : 0);
    // A single sample (a per-sample call) has a form of its own, in which
    // the chunk's loops and arrays fold away.
    if (count == 1) {
        run_steady_path<true>(left, right, count, path);
    } else {
        run_steady_path<false>(left, right, count, path);
    }
}

template <bool kSingle>
void Chorus::run_steady_path(float* left, float* right, std::size_t count, int path) {
    switch (path) {
    case 0:
        return run_steady_as<false, false, false, kSingle>(left, right, count);
    case 1:
        return run_steady_as<false, false, true, kSingle>(left, right, count);
    case 2:
        return run_steady_as<false, true, false, kSingle>(left, right, count);
    case 3:
        return run_steady_as<false, true, true, kSingle>(left, right, count);
    case 4:
        return run_steady_as<true, false, false, kSingle>(left, right, count);
    case 5:
        return run_steady_as<true, false, true, kSingle>(left, right, count);
    case 6:
        return run_steady_as<true, true, false, kSingle>(left, right, count);
    default:
        return run_steady_as<true, true, true, kSingle>(left, right, count);
    }
}

// The steady step: the same arithmetic as process_changing once nothing
// fades, with the state in locals through the loop (the outputs are floats,
// which the compiler must otherwise assume could be the members themselves),
// both lines' drift smoothers, tone lowpasses and mixes on the lanes 0 and 1
// of a register, and the voices' sweeps, reads and pans on all four. The
// common four-voice sine sweep has a path of its own.
template <bool kDrift, bool kTone, bool kFourSines, bool kSingle>
void Chorus::run_steady_as(float* left, float* right, std::size_t count) {
    using namespace dsp::lanes;
    if constexpr (kSingle) {
        count = 1;
    }
    const Derived& d = derived_;
    const int voices = voices_current_;
    const bool triangle = shape_morph_ >= 1.0f;
    const bool one_voice = !kFourSines && voices == 1;
    const bool voice_sines = !triangle && !one_voice;
    const double step_cycles = d.phase_step_cycles;
    const std::array<const DelayLine*, 4> lines{&line_left_, &line_right_, &line_left_,
                                                &line_right_};
    const float step_10ms = step_10ms_;
    const std::uint32_t drift_interval = drift_interval_;

    double phase = phase_;
    float input_gain = input_gain_;
    DriftGenerator drift_left = drift_left_;
    DriftGenerator drift_right = drift_right_;
    Lanes drift_first = pair(drift_left.first, drift_right.first);
    Lanes drift_second = pair(drift_left.second, drift_right.second);
    Lanes tone_state = pair(tone_state_.left, tone_state_.right);
    bool tone_primed = tone_primed_;

    // Everything up to the taps is known ahead of the audio: the sweep's
    // phases and angles, the drift, the delays, and the reads' whole samples
    // and interpolation weights. A chunk of them is worked out first (the
    // angles in lanes across time); the loop then writes, reads, pans and
    // filters. The reads come after the sample's writes, as in the plain step.
    double phases[kChunk];
    double sines[kChunk];
    double cosines[kChunk];
    // One voice: its line bases per sample, left then right.
    alignas(16) float one_voice_bases[2 * kChunk];
    // Several voices: per sample, voices 0 to 3.
    alignas(16) std::int32_t wholes[4 * kChunk];
    alignas(16) float weights[4][4 * kChunk];
    for (std::size_t start = 0; start < count; start += kChunk) {
        const std::size_t length = std::min(kChunk, count - start);
        for (std::size_t i = 0; i < length; ++i) {
            phase = d.phase_step.next(phase);
            phases[i] = phase;
        }
        if (voice_sines) {
            sweep_angles(phases, sines, cosines, length, angle_kernel_);
        }
        for (std::size_t i = 0; i < length; ++i) {
            // Left line's base in lanes 0 and 2, the right's in 1 and 3.
            Lanes bases;
            if constexpr (kDrift) {
                drift_left.advance_target(drift_interval);
                drift_right.advance_target(drift_interval);
                const Lanes target = pair(drift_left.target, drift_right.target);
                drift_first = drift_first + (target - drift_first) * drift_coefficient_lanes_;
                drift_second =
                    drift_second + (drift_first - drift_second) * drift_coefficient_lanes_;
                const Lanes drift =
                    std_min(std_max(drift_second * d.drift_scale_lanes, d.drift_low_lanes),
                            d.drift_high_lanes);
                bases = d.base_lanes + _mm_movelh_ps(drift, drift);
            } else {
                bases = d.base_lanes + _mm_setzero_ps();
            }
            if (one_voice) {
                one_voice_bases[2 * i] = lane0(bases);
                one_voice_bases[2 * i + 1] = lane1(bases);
                continue;
            }
            Lanes sweeps;
            if (voice_sines) {
                const __m128d sine = _mm_set1_pd(sines[i]);
                const __m128d cosine = _mm_set1_pd(cosines[i]);
                const __m128d sweeps_01 = _mm_add_pd(_mm_mul_pd(sine, d.offset_cosines_01),
                                                     _mm_mul_pd(cosine, d.offset_sines_01));
                const __m128d sweeps_23 = _mm_add_pd(_mm_mul_pd(sine, d.offset_cosines_23),
                                                     _mm_mul_pd(cosine, d.offset_sines_23));
                sweeps = _mm_movelh_ps(_mm_cvtpd_ps(sweeps_01), _mm_cvtpd_ps(sweeps_23));
            } else {
                const double at = phases[i];
                sweeps = _mm_setr_ps(lfo_triangle(at), lfo_triangle(at + step_cycles),
                                     lfo_triangle(at + 2 * step_cycles),
                                     lfo_triangle(at + 3 * step_cycles));
            }
            Lanes t;
            _mm_store_si128(reinterpret_cast<__m128i*>(wholes + 4 * i),
                            split_delays(bases + sweeps * d.depth_lanes, longest_delays_, t));
            const LagrangeWeights w = lagrange_weights(t);
            _mm_store_ps(weights[0] + 4 * i, w.w0);
            _mm_store_ps(weights[1] + 4 * i, w.w1);
            _mm_store_ps(weights[2] + 4 * i, w.w2);
            _mm_store_ps(weights[3] + 4 * i, w.w3);
        }

        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t n = start + i;
            const Lanes dry = finite_or_zero(pair(left[n], right[n]));
            input_gain = std::min(input_gain + step_10ms, 1.0f);
            const Lanes written = dry * splat(input_gain);
            line_left_.write(lane0(written));
            line_right_.write(lane1(written));

            Lanes wet;
            if (one_voice) {
                const float sweep =
                    (triangle ? lfo_triangle(phases[i]) : lfo_sine(phases[i])) * d.depth;
                wet = pair(line_left_.read(one_voice_bases[2 * i] + sweep),
                           line_right_.read(one_voice_bases[2 * i + 1] + sweep));
            } else {
                const std::int32_t* whole = wholes + 4 * i;
                Lanes r0 = lines[0]->reversed_taps(static_cast<std::size_t>(whole[0]));
                Lanes r1 = lines[1]->reversed_taps(static_cast<std::size_t>(whole[1]));
                Lanes r2 = lines[2]->reversed_taps(static_cast<std::size_t>(whole[2]));
                Lanes r3 = lines[3]->reversed_taps(static_cast<std::size_t>(whole[3]));
                // Rows become taps: r0 then holds s(i + 2) of every voice,
                // r3 s(i - 1).
                _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
                const Lanes read =
                    lagrange_sum({_mm_load_ps(weights[0] + 4 * i), _mm_load_ps(weights[1] + 4 * i),
                                  _mm_load_ps(weights[2] + 4 * i), _mm_load_ps(weights[3] + 4 * i)},
                                 r3, r2, r1, r0);
                // Voice i's pan gains times its reading, summed voice by voice
                // from 0 as (left, right) pairs in lanes 0 and 1.
                const Lanes products_01 = gains_01_ * _mm_unpacklo_ps(read, read);
                const Lanes products_23 = gains_23_ * _mm_unpackhi_ps(read, read);
                wet = _mm_setzero_ps() + products_01;
                wet = wet + _mm_movehl_ps(products_01, products_01);
                if (kFourSines || voices >= 3) {
                    wet = wet + products_23;
                }
                if (kFourSines || voices == 4) {
                    wet = wet + _mm_movehl_ps(products_23, products_23);
                }
            }

            if constexpr (kTone) {
                if (!tone_primed) {
                    tone_state = flush_to_zero(wet);
                    tone_primed = true;
                }
                tone_state =
                    flush_to_zero(tone_state + (wet - tone_state) * d.tone_coefficient_lanes);
                wet = tone_state;
            } else {
                tone_primed = false;
            }

            const Lanes out = dry + (wet - dry) * d.mix_lanes;
            left[n] = lane0(out);
            right[n] = lane1(out);
        }
    }

    phase_ = phase;
    input_gain_ = input_gain;
    drift_left.first = lane0(drift_first);
    drift_right.first = lane1(drift_first);
    drift_left.second = lane0(drift_second);
    drift_right.second = lane1(drift_second);
    drift_left_ = drift_left;
    drift_right_ = drift_right;
    tone_state_ = {lane0(tone_state), lane1(tone_state)};
    tone_primed_ = tone_primed;
}

// One-pole lowpass y += (x - y) c on the wet pair, c = one_pole_coef(tone).
// Switched off, it forgets its state; switched on again it starts from the
// current wet value, so it never jumps.
void Chorus::apply_tone(StereoSample& wet) {
    if (!derived_.tone_on) {
        tone_primed_ = false;
        return;
    }
    const float c = derived_.tone_coefficient;
    if (!tone_primed_) {
        tone_state_ = {dsp::flush_to_zero(wet.left), dsp::flush_to_zero(wet.right)};
        tone_primed_ = true;
    }
    tone_state_.left = dsp::flush_to_zero(tone_state_.left + (wet.left - tone_state_.left) * c);
    tone_state_.right = dsp::flush_to_zero(tone_state_.right + (wet.right - tone_state_.right) * c);
    wet = tone_state_;
}

} // namespace kelvar_dsp::effects
