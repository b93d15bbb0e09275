#include "kelvar_dsp/effects/flanger/flanger.hpp"

#include "kelvar_dsp/dsp/float_lanes.hpp"
#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/dsp/one_pole.hpp"
#include "kelvar_dsp/dsp/safe_clamp.hpp"
#include "kelvar_dsp/dsp/same_bits.hpp"
#include "kelvar_dsp/dsp/sample_rate.hpp"
#include "kelvar_dsp/effects/chorus/sweep_angles.hpp"
#include "kelvar_dsp/effects/delay_line_lanes.hpp"
#include "kelvar_dsp/effects/lfo.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_dsp::effects {

namespace {

constexpr double kLongestDelay_s = 0.03;
constexpr std::size_t kLineGuardSamples = 4;
constexpr float kDampOff_hz = 20000.0f;
// Bound of what the loop writes: far above any signal, low enough that a
// growing loop stops long before it overflows.
constexpr float kWriteLimit = 32.0f;

std::size_t line_length(float sample_rate_hz) {
    return delay_line_length(std::floor(kLongestDelay_s * sample_rate_hz)) + kLineGuardSamples;
}

// Samples whose sweep angles are worked out together.
constexpr std::size_t kAngleChunk = 32;

bool same_settings(const FlangerSettings& a, const FlangerSettings& b) {
    using dsp::same_bits;
    return same_bits(a.rate_hz, b.rate_hz) && same_bits(a.depth_ms, b.depth_ms) &&
           same_bits(a.delay_ms, b.delay_ms) && same_bits(a.feedback, b.feedback) &&
           same_bits(a.mix, b.mix) && same_bits(a.phase_deg, b.phase_deg) &&
           same_bits(a.damp_hz, b.damp_hz) && a.shape == b.shape;
}

// DelayLine::read of the left line at lane 0 and of the right at lane 1,
// in one pass: both lines' taps in one register each, interleaved so that
// each tap of both sides lies in lanes 0 and 1.
[[gnu::always_inline]] inline dsp::lanes::Lanes read_both(const DelayLine& left,
                                                          const DelayLine& right,
                                                          dsp::lanes::Lanes delays,
                                                          dsp::lanes::Lanes longest) {
    using namespace dsp::lanes;
    // max(1, NaN) is 1, as in DelayLine::clamp_delay.
    const Lanes d = std_min(std_max(splat(1.0f), delays), longest);
    // d >= 1 and far below 2^31: truncation is floor.
    const __m128i whole = _mm_cvttps_epi32(d);
    const Lanes t = d - _mm_cvtepi32_ps(whole);
    const auto whole_left = static_cast<std::size_t>(_mm_cvtsi128_si32(whole));
    const auto whole_right = static_cast<std::size_t>(
        _mm_cvtsi128_si32(_mm_shuffle_epi32(whole, _MM_SHUFFLE(1, 1, 1, 1))));
    const Lanes taps_left = left.reversed_taps(whole_left);
    const Lanes taps_right = right.reversed_taps(whole_right);
    // Lanes 0, 1: s(i + 2) of both sides, lanes 2, 3: s(i + 1).
    const Lanes upper = _mm_unpacklo_ps(taps_left, taps_right);
    // Lanes 0, 1: s(i), lanes 2, 3: s(i - 1).
    const Lanes lower = _mm_unpackhi_ps(taps_left, taps_right);
    return interpolate_lanes(t, _mm_movehl_ps(lower, lower), lower, _mm_movehl_ps(upper, upper),
                             upper);
}

} // namespace

FlangerSettings FlangerSettings::from_frame(const EffectFrameValues& frame) {
    return {
        .rate_hz = frame.flanger_rate,
        .depth_ms = frame.flanger_depth,
        .delay_ms = frame.flanger_delay,
        .feedback = frame.flanger_feedback,
        .mix = frame.flanger_mix,
        .phase_deg = frame.flanger_phase,
        .damp_hz = frame.flanger_damp,
        .shape = frame.flanger_shape,
    };
}

Flanger::Flanger(float sample_rate_hz) : Flanger(sample_rate_hz, fastest_angle_kernel()) {}

Flanger::Flanger(float sample_rate_hz, AngleKernel kernel)
    : angle_kernel_(kernel), sample_rate_(dsp::usable_sample_rate(sample_rate_hz)),
      line_left_(line_length(sample_rate_)), line_right_(line_length(sample_rate_)),
      longest_(dsp::lanes::pair(line_left_.longest_delay(), line_right_.longest_delay())) {}

void Flanger::clear() {
    line_left_.clear();
    line_right_.clear();
    phase_ = 0.0;
    damp_state_ = {};
}

void Flanger::derive(const FlangerSettings& settings) {
    if (derived_valid_ && same_settings(settings, derived_from_)) {
        return;
    }
    derived_from_ = settings;
    derived_valid_ = true;
    const float fs = sample_rate_;
    Derived& d = derived_;
    d.phase_step = dsp::PhaseStep(settings.rate_hz, fs);
    // Triangle for shape 1, else sine; the right side runs ahead by the
    // phase offset.
    d.triangle = settings.shape == 1;
    d.offset = dsp::finite_or_zero(settings.phase_deg) / 360.0f;
    d.offset_angle = lfo_angle(d.offset);
    // Delays in samples, at least one. A NaN delay or depth gives a NaN
    // delay, which the line's read takes as one sample.
    d.depth = dsp::lanes::splat(settings.depth_ms * fs / 1000.0f);
    d.base = dsp::lanes::splat(settings.delay_ms * fs / 1000.0f);
    d.damped = settings.damp_hz < kDampOff_hz;
    d.damp_coefficient =
        dsp::lanes::splat(d.damped ? dsp::one_pole_coef(settings.damp_hz, fs) : 1.0f);
    // The feedback keeps the parameter's range; a value that is not finite
    // counts as 0 so the input still reaches the line.
    d.feedback = dsp::lanes::splat(dsp::finite_or_zero(settings.feedback));
    d.mix = dsp::lanes::splat(dsp::clamped_or(settings.mix, 0.0f, 1.0f, 0.0f));
}

// The state lives in locals through the loop: the outputs are floats, which
// the compiler must otherwise assume could be the members themselves.
template <bool kTriangle, bool kDamped>
void Flanger::run_shaped(float* left, float* right, std::size_t count) {
    using namespace dsp::lanes;
    const Derived d = derived_;
    const Lanes depth = d.depth;
    const Lanes base = d.base;
    const Lanes one = splat(1.0f);
    const Lanes coefficient = d.damp_coefficient;
    const Lanes feedback = d.feedback;
    const Lanes mix = d.mix;
    const Lanes low_limit = splat(-kWriteLimit);
    const Lanes high_limit = splat(kWriteLimit);
    const Lanes longest = longest_;
    double phase = phase_;
    Lanes damp = pair(damp_state_.left, damp_state_.right);
    // The sine sweep's phases and angles, a chunk ahead: they do not depend
    // on the signal, so they are worked out in lanes across time.
    double phases[kAngleChunk];
    double sines[kAngleChunk];
    double cosines[kAngleChunk];
    for (std::size_t start = 0; start < count; start += kAngleChunk) {
        const std::size_t length = std::min(kAngleChunk, count - start);
        if constexpr (!kTriangle) {
            for (std::size_t i = 0; i < length; ++i) {
                phase = d.phase_step.next(phase);
                phases[i] = phase;
            }
            // One sample alone (a per-sample call) is not worth the trip.
            if (length == 1) {
                const LfoAngle at = lfo_angle(phases[0]);
                sines[0] = at.sine;
                cosines[0] = at.cosine;
            } else {
                sweep_angles(phases, sines, cosines, length, angle_kernel_);
            }
        }
        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t n = start + i;
            const Lanes dry = finite_or_zero(pair(left[n], right[n]));
            Lanes sweep;
            if constexpr (kTriangle) {
                phase = d.phase_step.next(phase);
                sweep = pair(lfo_triangle(phase), lfo_triangle(phase + d.offset));
            } else {
                const LfoAngle at{sines[i], cosines[i]};
                sweep = pair(static_cast<float>(at.sine), lfo_sine_shifted(at, d.offset_angle));
            }
            // Read before this sample's write.
            const Lanes delayed =
                read_both(line_left_, line_right_, std_max(base + sweep * depth, one), longest);
            // Damping lowpass inside the loop, state += (y - state) c.
            Lanes loop = delayed;
            if constexpr (kDamped) {
                damp = flush_to_zero(damp + (delayed - damp) * coefficient);
                loop = damp;
            }
            const Lanes written =
                std_min(std_max(flush_to_zero(dry + feedback * loop), low_limit), high_limit);
            line_left_.write(lane0(written));
            line_right_.write(lane1(written));
            const Lanes out = dry + (delayed - dry) * mix;
            left[n] = lane0(out);
            right[n] = lane1(out);
        }
    }
    phase_ = phase;
    damp_state_ = {lane0(damp), lane1(damp)};
}

void Flanger::run(float* left, float* right, std::size_t count) {
    if (derived_.triangle) {
        if (derived_.damped) {
            run_shaped<true, true>(left, right, count);
        } else {
            run_shaped<true, false>(left, right, count);
        }
    } else if (derived_.damped) {
        run_shaped<false, true>(left, right, count);
    } else {
        run_shaped<false, false>(left, right, count);
    }
}

StereoSample Flanger::process(StereoSample input, const FlangerSettings& settings) {
    derive(settings);
    StereoSample io = input;
    run(&io.left, &io.right, 1);
    return io;
}

void Flanger::process_block(std::span<float> left, std::span<float> right,
                            const FlangerSettings& settings) {
    derive(settings);
    run(left.data(), right.data(), std::min(left.size(), right.size()));
}

} // namespace kelvar_dsp::effects
