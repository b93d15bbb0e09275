#include "kelvar_dsp/effects/flanger/flanger.hpp"

#include "kelvar_dsp/dsp/float_lanes.hpp"
#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/dsp/lagrange_lanes.hpp"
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

// Samples whose reads are prepared together.
constexpr std::size_t kChunk = 32;

bool same_settings(const FlangerSettings& a, const FlangerSettings& b) {
    using dsp::same_bits;
    return same_bits(a.rate_hz, b.rate_hz) && same_bits(a.depth_ms, b.depth_ms) &&
           same_bits(a.delay_ms, b.delay_ms) && same_bits(a.feedback, b.feedback) &&
           same_bits(a.mix, b.mix) && same_bits(a.phase_deg, b.phase_deg) &&
           same_bits(a.damp_hz, b.damp_hz) && a.shape == b.shape;
}

} // namespace

Flanger::Flanger(float sample_rate_hz) : Flanger(sample_rate_hz, fastest_angle_kernel()) {}

Flanger::Flanger(float sample_rate_hz, AngleKernel kernel)
    : angle_kernel_(kernel), sample_rate_(dsp::usable_sample_rate(sample_rate_hz)),
      line_left_(line_length(sample_rate_)), line_right_(line_length(sample_rate_)),
      longest_(_mm_setr_ps(line_left_.longest_delay(), line_right_.longest_delay(),
                           line_left_.longest_delay(), line_right_.longest_delay())) {}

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
template <bool kTriangle, bool kDamped, bool kSingle>
void Flanger::run_shaped(float* left, float* right, std::size_t count) {
    using namespace dsp::lanes;
    if constexpr (kSingle) {
        count = 1;
    }
    const Derived& d = derived_;
    double phase = phase_;
    Lanes damp = pair(damp_state_.left, damp_state_.right);
    // Everything up to the taps is known ahead of the audio: the sweep's
    // phases and angles, the delays, and the read's whole samples and
    // interpolation weights. A chunk of them is worked out first, in lanes
    // across time; the loop then only reads, damps and writes.
    // Room for one more sample, as the sweeps are worked out two samples
    // at a time.
    alignas(16) double phases[kChunk + 1];
    alignas(16) double sines[kChunk + 1];
    alignas(16) double cosines[kChunk + 1];
    // Per sample, left then right; each row of weights a whole number of
    // registers long, so that every row stays aligned.
    constexpr std::size_t kRow = 2 * kChunk + 4;
    alignas(16) float triangles[kRow];
    alignas(16) std::int32_t wholes[kRow];
    alignas(16) float weights[4][kRow];
    const __m128d offset_cosine = _mm_set1_pd(d.offset_angle.cosine);
    const __m128d offset_sine = _mm_set1_pd(d.offset_angle.sine);
    for (std::size_t start = 0; start < count; start += kChunk) {
        const std::size_t length = std::min(kChunk, count - start);
        if constexpr (kTriangle) {
            for (std::size_t i = 0; i < length; ++i) {
                phase = d.phase_step.next(phase);
                triangles[2 * i] = lfo_triangle(phase);
                triangles[2 * i + 1] = lfo_triangle(phase + d.offset);
            }
            triangles[2 * length] = 0.0f;
            triangles[2 * length + 1] = 0.0f;
        } else {
            for (std::size_t i = 0; i < length; ++i) {
                phase = d.phase_step.next(phase);
                phases[i] = phase;
            }
            sweep_angles(phases, sines, cosines, length, angle_kernel_);
            sines[length] = 0.0;
            cosines[length] = 0.0;
        }
        for (std::size_t j = 0; j < 2 * length; j += 4) {
            // Samples j / 2 and j / 2 + 1: left, right, left, right.
            Lanes sweep;
            if constexpr (kTriangle) {
                sweep = _mm_load_ps(triangles + j);
            } else {
                // The left side's sine as it is; the right side's from the
                // angle sum, as lfo_sine_shifted forms it.
                // A single sample's values were stored one double at a time,
                // too recently for a wide load to pick them up at once.
                const __m128d sine = kSingle ? _mm_set_sd(sines[0]) : _mm_load_pd(sines + j / 2);
                const __m128d cosine =
                    kSingle ? _mm_set_sd(cosines[0]) : _mm_load_pd(cosines + j / 2);
                const Lanes left_sweeps = _mm_cvtpd_ps(sine);
                const Lanes right_sweeps = _mm_cvtpd_ps(
                    _mm_add_pd(_mm_mul_pd(sine, offset_cosine), _mm_mul_pd(cosine, offset_sine)));
                sweep = _mm_unpacklo_ps(left_sweeps, right_sweeps);
            }
            // Delays in samples, at least one. A NaN delay or depth gives a
            // NaN here, which the read takes as one sample.
            const Lanes delay = std_max(d.base + sweep * d.depth, splat(1.0f));
            Lanes t;
            _mm_store_si128(reinterpret_cast<__m128i*>(wholes + j),
                            split_delays(delay, longest_, t));
            const LagrangeWeights w = lagrange_weights(t);
            _mm_store_ps(weights[0] + j, w.w0);
            _mm_store_ps(weights[1] + j, w.w1);
            _mm_store_ps(weights[2] + j, w.w2);
            _mm_store_ps(weights[3] + j, w.w3);
        }

        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t n = start + i;
            const Lanes dry = finite_or_zero(pair(left[n], right[n]));
            // Read before this sample's write.
            const Lanes taps_left =
                line_left_.reversed_taps(static_cast<std::size_t>(wholes[2 * i]));
            const Lanes taps_right =
                line_right_.reversed_taps(static_cast<std::size_t>(wholes[2 * i + 1]));
            // Lanes 0, 1: s(i + 2) of both sides, lanes 2, 3: s(i + 1).
            const Lanes upper = _mm_unpacklo_ps(taps_left, taps_right);
            // Lanes 0, 1: s(i), lanes 2, 3: s(i - 1).
            const Lanes lower = _mm_unpackhi_ps(taps_left, taps_right);
            // Both sides' weights of a tap in lanes 0 and 1, in one load (__m64
            // may alias the floats).
            const auto weight = [&](int k) {
                return _mm_loadl_pi(_mm_setzero_ps(),
                                    reinterpret_cast<const __m64*>(weights[k] + 2 * i));
            };
            const Lanes delayed = lagrange_sum({weight(0), weight(1), weight(2), weight(3)},
                                               _mm_movehl_ps(lower, lower), lower,
                                               _mm_movehl_ps(upper, upper), upper);
            // Damping lowpass inside the loop, state += (y - state) c.
            Lanes loop = delayed;
            if constexpr (kDamped) {
                damp = flush_to_zero(damp + (delayed - damp) * d.damp_coefficient);
                loop = damp;
            }
            const Lanes written =
                std_min(std_max(flush_to_zero(dry + d.feedback * loop), splat(-kWriteLimit)),
                        splat(kWriteLimit));
            line_left_.write(lane0(written));
            line_right_.write(lane1(written));
            const Lanes out = dry + (delayed - dry) * d.mix;
            left[n] = lane0(out);
            right[n] = lane1(out);
        }
    }
    phase_ = phase;
    damp_state_ = {lane0(damp), lane1(damp)};
}

void Flanger::run(float* left, float* right, std::size_t count) {
    // A single sample (a per-sample call) has a form of its own, in which
    // the chunk's loops and arrays fold away.
    if (count == 1) {
        run_path<true>(left, right, count);
    } else {
        run_path<false>(left, right, count);
    }
}

template <bool kSingle>
void Flanger::run_path(float* left, float* right, std::size_t count) {
    if (derived_.triangle) {
        if (derived_.damped) {
            run_shaped<true, true, kSingle>(left, right, count);
        } else {
            run_shaped<true, false, kSingle>(left, right, count);
        }
    } else if (derived_.damped) {
        run_shaped<false, true, kSingle>(left, right, count);
    } else {
        run_shaped<false, false, kSingle>(left, right, count);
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
