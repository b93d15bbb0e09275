#include "kelvar_dsp/effects/distortion/distortion.hpp"

#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/dsp/one_pole.hpp"
#include "kelvar_dsp/dsp/sample_rate.hpp"
#include "kelvar_dsp/effects/distortion/presence_design.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_dsp::effects::distortion {

namespace {

constexpr float kSqrt2 = 1.4142135f;
// Inputs beyond this are clipped before anything else: far past any level
// the organ makes, and low enough that every stage stays finite.
constexpr float kInputLimit = 100.0f;
// Drives beyond any the rack sets are held here, so that the driven input
// (at most 1000 x 100 after the crossover's overshoot) stays finite.
constexpr float kHighestDrive = 1000.0f;
constexpr float kLowestCutoff_hz = 20.0f;
constexpr float kHighestCutoffShare = 0.45f;
constexpr float kPresenceLimit_db = 12.0f;
constexpr float kPresenceStep_db = 0.05f;
// Automatic gain: its ratio stays within 0.02..16 of unity and moves at most
// 0.0575 nepers (about 0.5 dB) per sample.
constexpr float kLowestGainRatio = 0.02f;
constexpr float kHighestGainRatio = 16.0f;
constexpr float kGainSlew_nepers = 0.0575f;
constexpr float kSilentMeanSquare = 1e-10f;

// x held within lower..upper; callers replace non-finite values first.
float within(float x, float lower, float upper) {
    return std::min(std::max(x, lower), upper);
}

// Frequencies within 20 Hz .. 0.45 x rate; callers replace non-finite values first.
float limit_frequency(float frequency_hz, float sample_rate_hz) {
    return std::min(std::max(frequency_hz, kLowestCutoff_hz),
                    kHighestCutoffShare * std::max(sample_rate_hz, 1.0f));
}

// A finite value as given, anything else as the fallback.
float finite_or(float x, float fallback) {
    return std::isfinite(x) ? x : fallback;
}

// Half-way steps round away from zero, so the design only changes when
// the presence moves by a step and a value next to 0 bypasses the shelf.
float quantise_presence(float presence_db) {
    const float limited = within(presence_db, -kPresenceLimit_db, kPresenceLimit_db);
    return std::round(limited / kPresenceStep_db) * kPresenceStep_db;
}

} // namespace

DistortionSettings DistortionSettings::from_frame(const EffectFrameValues& frame) {
    return {
        .drive = frame.dist_drive,
        .tone = frame.dist_tone,
        .mix = frame.dist_mix,
        .bias = frame.dist_bias,
        .low_cut_hz = frame.dist_low_cut,
        .presence_db = frame.dist_presence,
        .crossover_hz = frame.dist_xover,
        .keep = frame.dist_keep,
        .shape = frame.dist_shape,
    };
}

// Every non-finite value has its own fallback.
Distortion::Conditioned::Conditioned(const DistortionSettings& s, float sample_rate_hz)
    : drive(std::isfinite(s.drive) ? within(s.drive, 1.0f, kHighestDrive) : 1.0f),
      tone(within(finite_or(s.tone, 0.5f), 0.0f, 1.0f)),
      mix(within(finite_or(s.mix, 0.0f), 0.0f, 1.0f)),
      bias(within(finite_or(s.bias, 0.5f), -1.0f, 1.0f)),
      low_cut_hz(limit_frequency(finite_or(s.low_cut_hz, 20.0f), sample_rate_hz)),
      presence_db(std::isfinite(s.presence_db) ? quantise_presence(s.presence_db) : 0.5f),
      crossover_hz(limit_frequency(finite_or(s.crossover_hz, 150.0f), sample_rate_hz)),
      keep(within(finite_or(s.keep, 0.5f), 0.0f, 1.0f)), shape(dist_shape(s.shape)),
      shape_gain(shape_drive(shape, drive)), offset(shape_curve(shape, bias)) {}

Distortion::Distortion() : low_cut_(kSqrt2), crossover_first_(kSqrt2), crossover_second_(kSqrt2) {}

void Distortion::reset() {
    *this = Distortion();
}

void Distortion::update_coefficients(float rate) {
    coefficient_rate_hz_ = rate;
    // Envelopes and gain glide as one-poles with these time constants.
    const auto smoothing = [rate](float time_s) { return dsp::one_pole_time_coef(time_s, rate); };
    coefficients_ = {
        .tone_pole = std::exp(-6283.1855f / rate), // 1 kHz
        .slow_envelope = smoothing(0.05f),
        .fast_envelope = smoothing(0.005f),
        .gain_fall = smoothing(0.002f),
        .gain_rise = smoothing(0.001f),
        .shape_fade_step = 1.0f / (0.01f * rate), // 10 ms
        .dc_pole = std::exp(-62.831856f / rate),  // 10 Hz
    };
}

float Distortion::process(const DistortionSettings& settings, float input, float sample_rate_hz) {
    const float rate = dsp::usable_sample_rate(sample_rate_hz);
    if (rate != coefficient_rate_hz_) {
        update_coefficients(rate);
    }
    const float x = std::isfinite(input) ? within(input, -kInputLimit, kInputLimit) : 0.0f;
    if (!(settings == conditioned_from_) || rate != conditioned_rate_hz_) {
        conditioned_from_ = settings;
        conditioned_rate_hz_ = rate;
        conditioned_ = Conditioned(settings, rate);
    }
    const Conditioned& s = conditioned_;

    // A new shape fades in over 10 ms while the old one runs on beside it.
    if (s.shape != shape_) {
        previous_shape_ = shape_;
        shape_ = s.shape;
        previous_memory_ = memory_;
        shape_fade_ = std::min(coefficients_.shape_fade_step, 1.0f);
    } else if (shape_fade_ < 1.0f) {
        shape_fade_ = std::min(shape_fade_ + coefficients_.shape_fade_step, 1.0f);
    }

    // Low cut, then the 4th-order Linkwitz-Riley split. Its two bands sum to
    // the all-pass h - 2 sqrt 2 band1, which is also the dry signal.
    const filter::SectionOutputs cut = low_cut_.process(x, s.low_cut_hz, rate);
    const float h = x - kSqrt2 * cut.band - cut.low;
    const filter::SectionOutputs first = crossover_first_.process(h, s.crossover_hz, rate);
    const float low = crossover_second_.process(first.low, s.crossover_hz, rate).low;
    const float all_pass = h - 2.0f * kSqrt2 * first.band;
    const float high = all_pass - low;
    const float shaper_input = high + (1.0f - s.keep) * low;

    const TwiceRatePair shaped_pair = shape_pair(s, upsampler_.process(shaper_input));
    const float shaped = decimator_.process(shaped_pair.interpolated, shaped_pair.aligned);

    // Tone: a cross-fade between a 1 kHz one-pole lowpass and the unfiltered signal.
    const float pole = coefficients_.tone_pole;
    tone_state_ = dsp::flush_to_zero((1.0f - pole) * shaped + pole * tone_state_);
    const float toned = tone_state_ + s.tone * (shaped - tone_state_);

    const float present = presence(toned, s.presence_db, rate);

    // DC blocker, y = x - x1 + p y1: the bias leaves an offset behind.
    const float dc_input = std::isfinite(dc_previous_input_) ? dc_previous_input_ : 0.0f;
    const float dc_output = std::isfinite(dc_previous_output_) ? dc_previous_output_ : 0.0f;
    const float y = present - dc_input + coefficients_.dc_pole * dc_output;
    dc_previous_input_ = present;
    dc_previous_output_ = y;

    // The clean paths wait as long as the shaped one: written now, read 31 samples on.
    const std::uint64_t write = clean_index_++ & (kHalfBandTaps - 1);
    const std::uint64_t read = (write - kDistortionLatency_samples) & (kHalfBandTaps - 1);
    clean_low_[write] = low;
    clean_dry_[write] = all_pass;
    clean_shaper_input_[write] = shaper_input;
    const float delayed_low = clean_low_[read];
    const float dry = clean_dry_[read];
    const float delayed_shaper_input = clean_shaper_input_[read];

    const float gain = automatic_gain(delayed_shaper_input, y);
    return dry + (gain * y + s.keep * delayed_low - dry) * s.mix;
}

TwiceRatePair Distortion::shape_pair(const Conditioned& s, TwiceRatePair driven) {
    // The current shape is the conditioned one (the fade step saw to that).
    if (first_sample_) {
        first_sample_ = false;
        memory_.input = s.shape_gain * driven.interpolated + s.bias;
        previous_memory_.input = memory_.input;
    }
    TwiceRatePair out = run_shaper(shape_, s.shape_gain, s.offset, s.bias, driven, memory_);
    if (shape_fade_ < 1.0f) {
        const TwiceRatePair old =
            run_shaper(previous_shape_, shape_drive(previous_shape_, s.drive),
                       shape_curve(previous_shape_, s.bias), s.bias, driven, previous_memory_);
        out.interpolated = old.interpolated + (out.interpolated - old.interpolated) * shape_fade_;
        out.aligned = old.aligned + (out.aligned - old.aligned) * shape_fade_;
    }
    return out;
}

// One pair at twice the rate through one shape, offset so that silence stays
// silent. The soft shape carries F(u2) over as F of the next pair's memory,
// which halves its logarithms and exponentials; the result is that of
// antialiased_shape to the bit.
TwiceRatePair Distortion::run_shaper(DistShape shape, float shape_gain, float offset, float bias,
                                     TwiceRatePair driven, ShaperMemory& memory) const {
    const float u1 = shape_gain * driven.interpolated + bias;
    const float u2 = shape_gain * driven.aligned + bias;
    TwiceRatePair out;
    if (shape == DistShape::Soft) {
        const double f_memory = memory.input == memory.antiderivative_input
                                    ? memory.antiderivative
                                    : soft_antiderivative(memory.input);
        const double f1 = soft_antiderivative(u1);
        const double f2 = soft_antiderivative(u2);
        out = {soft_mean(u1, memory.input, f1, f_memory) - offset,
               soft_mean(u2, u1, f2, f1) - offset};
        memory.antiderivative_input = u2;
        memory.antiderivative = f2;
    } else {
        out = {antialiased_shape(shape, u1, memory.input) - offset,
               antialiased_shape(shape, u2, u1) - offset};
    }
    memory.input = u2;
    return out;
}

float Distortion::presence(float input, float presence_db, float rate) {
    if (presence_db == 0.0f) {
        presence_shelf_.reset();
        return input;
    }
    if (presence_db != presence_design_db_ || rate != presence_design_rate_hz_) {
        presence_design_db_ = presence_db;
        presence_design_rate_hz_ = rate;
        presence_shelf_.coefficients = presence_shelf_design(presence_db, rate);
    }
    return presence_shelf_.process(input);
}

float Distortion::automatic_gain(float shaper_input, float shaped) {
    const Coefficients& c = coefficients_;
    const auto follow = [](float& envelope, float coefficient, float value) {
        envelope = dsp::flush_to_zero(envelope + coefficient * (value - envelope));
    };
    const float input_square = shaper_input * shaper_input;
    const float output_square = shaped * shaped;
    follow(slow_input_, c.slow_envelope, input_square);
    follow(slow_output_, c.slow_envelope, output_square);
    follow(fast_input_, c.fast_envelope, input_square);
    follow(fast_output_, c.fast_envelope, output_square);
    // A drop of more than 6 dB snaps the slow pair to the fast one, so the
    // gain does not pump up on the tail of a loud passage.
    if (0.25f * slow_input_ > fast_input_) {
        slow_input_ = fast_input_;
        slow_output_ = fast_output_;
    }
    if (slow_input_ > kSilentMeanSquare && slow_output_ > kSilentMeanSquare) {
        const float ratio =
            within(std::sqrt(slow_input_ / slow_output_), kLowestGainRatio, kHighestGainRatio);
        const float target = std::log(ratio);
        const float coefficient = target >= log_gain_ ? c.gain_rise : c.gain_fall;
        log_gain_ +=
            within((target - log_gain_) * coefficient, -kGainSlew_nepers, kGainSlew_nepers);
    }
    return std::exp(log_gain_);
}

} // namespace kelvar_dsp::effects::distortion
