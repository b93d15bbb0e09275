#include "kelvar_dsp/effects/flanger/flanger.hpp"

#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/dsp/one_pole.hpp"
#include "kelvar_dsp/dsp/safe_clamp.hpp"
#include "kelvar_dsp/dsp/sample_rate.hpp"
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

Flanger::Flanger(float sample_rate_hz)
    : sample_rate_(dsp::usable_sample_rate(sample_rate_hz)), line_left_(line_length(sample_rate_)),
      line_right_(line_length(sample_rate_)) {}

void Flanger::clear() {
    line_left_.clear();
    line_right_.clear();
    phase_ = 0.0;
    damp_state_ = {};
    damp_cutoff_cached_hz_ = kDampOff_hz;
}

StereoSample Flanger::process(StereoSample input, const FlangerSettings& settings) {
    const float fs = sample_rate_;
    const StereoSample dry{dsp::finite_or_zero(input.left), dsp::finite_or_zero(input.right)};

    // Triangle for shape 1, else sine; the right side runs ahead by the
    // phase offset.
    phase_ = advance_lfo_phase(phase_, settings.rate_hz, fs);
    const float offset = dsp::finite_or_zero(settings.phase_deg) / 360.0f;
    float sweep_left;
    float sweep_right;
    if (settings.shape == 1) {
        sweep_left = lfo_triangle(phase_);
        sweep_right = lfo_triangle(phase_ + offset);
    } else {
        if (offset != offset_cached_) {
            offset_cached_ = offset;
            offset_angle_ = lfo_angle(offset);
        }
        const LfoAngle at = lfo_angle(phase_);
        sweep_left = static_cast<float>(at.sine);
        sweep_right = lfo_sine_shifted(at, offset_angle_);
    }

    // Delays in samples, at least one. A NaN delay or depth gives a NaN
    // here, which the line's read takes as one sample.
    const float depth = settings.depth_ms * fs / 1000.0f;
    const float base = settings.delay_ms * fs / 1000.0f;
    const float delay_left = std::max(base + sweep_left * depth, 1.0f);
    const float delay_right = std::max(base + sweep_right * depth, 1.0f);

    // Read before this sample's write.
    const StereoSample delayed{line_left_.read(delay_left), line_right_.read(delay_right)};

    // Damping lowpass inside the loop, state += (y - state) c.
    StereoSample loop = delayed;
    if (settings.damp_hz < kDampOff_hz) {
        if (settings.damp_hz != damp_cutoff_cached_hz_) {
            damp_cutoff_cached_hz_ = settings.damp_hz;
            damp_coefficient_ = dsp::one_pole_coef(settings.damp_hz, fs);
        }
        damp_state_.left = dsp::flush_to_zero(damp_state_.left + (delayed.left - damp_state_.left) *
                                                                     damp_coefficient_);
        damp_state_.right = dsp::flush_to_zero(
            damp_state_.right + (delayed.right - damp_state_.right) * damp_coefficient_);
        loop = damp_state_;
    }

    // The feedback keeps the parameter's range; a value that is not finite
    // counts as 0 so the input still reaches the line.
    const float feedback = dsp::finite_or_zero(settings.feedback);
    line_left_.write(std::min(
        std::max(dsp::flush_to_zero(dry.left + feedback * loop.left), -kWriteLimit), kWriteLimit));
    line_right_.write(
        std::min(std::max(dsp::flush_to_zero(dry.right + feedback * loop.right), -kWriteLimit),
                 kWriteLimit));

    const float mix = dsp::clamped_or(settings.mix, 0.0f, 1.0f, 0.0f);
    return {dry.left + (delayed.left - dry.left) * mix,
            dry.right + (delayed.right - dry.right) * mix};
}

} // namespace kelvar_dsp::effects
