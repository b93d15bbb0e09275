#include "kelvar_dsp/effects/delay/delay_effect.hpp"

#include "kelvar_dsp/dsp/double_pair_math.hpp"
#include "kelvar_dsp/dsp/float_lanes.hpp"
#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/dsp/safe_clamp.hpp"
#include "kelvar_dsp/dsp/sample_rate.hpp"
#include "kelvar_dsp/effects/delay/saturation_kernels.hpp"
#include "kelvar_dsp/effects/delay/stretch_reads.hpp"
#include "kelvar_dsp/effects/delay_line_lanes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvar_dsp::effects {

namespace {

constexpr std::size_t kLineGuardSamples = 4;
constexpr std::uint32_t kBbdNoiseSeedLeft = 0x1234abcdu;
constexpr std::uint32_t kBbdNoiseSeedRight = 0x9e3779b9u;
constexpr float kLargestFeedback = 0.95f;
constexpr float kGlideRate = 0.5f; // seconds of delay per second
constexpr float kBbdFade_s = 0.02f;
constexpr float kTapeFade_s = 0.2f;
constexpr float kPingPongFade_s = 0.01f;
// Tape: wow at 0.6 Hz of 1.5 ms and flutter at 7 Hz of 0.15 ms, at full
// size from 3.3 ms of delay up; below it they shrink with the time.
constexpr float kWow_hz = 0.6f;
constexpr float kFlutter_hz = 7.0f;
constexpr float kWowDepth_s = 0.0015f;
constexpr float kFlutterDepth_s = 0.00015f;
constexpr float kFullExcursionTime_s = 0.0033f;
constexpr float kTapeDrive = 1.2f;
// The longest stretch of samples the block steps work through at once.
constexpr std::size_t kRunSamples = 64;

// The plain lines also hold the largest tape excursion.
std::size_t plain_line_length(float max_time_s, float sample_rate_hz) {
    const double longest_s = static_cast<double>(max_time_s) + kWowDepth_s + kFlutterDepth_s;
    return delay_line_length(std::ceil(longest_s * sample_rate_hz)) + kLineGuardSamples;
}

// A fade gain one step toward 1 (rising) or 0, held within 0..1.
float fade_toward(float gain, bool rising, float step) {
    return rising ? std::min(gain + step, 1.0f) : std::max(gain - step, 0.0f);
}

float usable_feedback(float feedback) {
    return std::isfinite(feedback) ? std::min(std::max(feedback, 0.0f), kLargestFeedback) : 0.0f;
}

// A write moved toward its saturated form (the tanh of kTapeDrive times it)
// by the tape's gain.
float saturate_toward(float write, float saturated, float tape_gain) {
    return write + (saturated / kTapeDrive - write) * tape_gain;
}

float wrap_cycle(float phase) {
    return phase - std::floor(phase);
}

float cycle_sine(float phase) {
    return std::sin(2.0f * std::numbers::pi_v<float> * phase);
}

float cycle_cosine(float phase) {
    return std::cos(2.0f * std::numbers::pi_v<float> * phase);
}

} // namespace

DelayEffect::DelayEffect(float sample_rate_hz, float max_time_s)
    : sample_rate_(dsp::usable_sample_rate(sample_rate_hz)),
      max_time_s_(usable_max_delay_time(max_time_s)),
      plain_left_(plain_line_length(max_time_s_, sample_rate_)),
      plain_right_(plain_line_length(max_time_s_, sample_rate_)),
      bbd_(sample_rate_, max_time_s_, kBbdNoiseSeedLeft, kBbdNoiseSeedRight),
      glide_step_s_(kGlideRate / sample_rate_), bbd_step_(1.0f / (kBbdFade_s * sample_rate_)),
      tape_step_(1.0f / (kTapeFade_s * sample_rate_)),
      ping_pong_step_(1.0f / (kPingPongFade_s * sample_rate_)),
      saturate_(best_saturation_kernel()) {}

void DelayEffect::clear() {
    plain_left_.clear();
    plain_right_.clear();
    plain_filter_left_ = {};
    plain_filter_right_ = {};
    bbd_.clear();
    wow_phase_ = 0.0f;
    flutter_phase_ = 0.0f;
    plain_active_ = true;
    bbd_active_ = true;
    first_ = true;
}

StereoSample DelayEffect::process(StereoSample input, const DelaySettings& settings) {
    const StereoSample dry{dsp::finite_or_zero(input.left), dsp::finite_or_zero(input.right)};
    const DelayType type = settings.type;
    const bool bbd_selected = type == DelayType::Bbd;

    const float target_s = target_time(settings);
    if (first_) {
        first_ = false;
        time_s_ = target_s;
        tape_gain_ = type == DelayType::Tape ? 1.0f : 0.0f;
        ping_pong_gain_ = type == DelayType::PingPong ? 1.0f : 0.0f;
        bbd_gain_ = bbd_selected ? 1.0f : 0.0f;
    }
    if (!bbd_selected) {
        last_plain_type_ = type;
    }

    const float feedback = usable_feedback(settings.feedback);
    update_cuts(settings);

    time_s_ += std::min(std::max(target_s - time_s_, -glide_step_s_), glide_step_s_);

    bbd_gain_ = fade_toward(bbd_gain_, bbd_selected, bbd_step_);
    tape_gain_ = fade_toward(tape_gain_, type == DelayType::Tape, tape_step_);
    ping_pong_gain_ =
        fade_toward(ping_pong_gain_, last_plain_type_ == DelayType::PingPong, ping_pong_step_);

    // Lines that start again after standing idle start from silence; lines
    // that are being left keep sounding through the cross-fade.
    const bool bbd_wanted = bbd_selected || bbd_gain_ > 0.0f;
    if (bbd_wanted && !bbd_active_) {
        bbd_.clear();
    }
    StereoSample plain{};
    if (bbd_gain_ < 1.0f) {
        if (!plain_active_) {
            plain_left_.clear();
            plain_right_.clear();
            plain_filter_left_ = {};
            plain_filter_right_ = {};
        }
        plain_active_ = true;
        plain = run_plain_lines(dry, feedback);
    } else {
        plain_active_ = false;
    }
    bbd_active_ = bbd_wanted;

    StereoSample bbd{};
    if (bbd_wanted) {
        bbd = bbd_.process(dry, time_s_, feedback, cut_coefs_);
    }

    const StereoSample wet{plain.left + (bbd.left - plain.left) * bbd_gain_,
                           plain.right + (bbd.right - plain.right) * bbd_gain_};
    const float mix = dsp::clamped_or(settings.mix, 0.0f, 1.0f, 0.0f);
    return {dry.left + (wet.left - dry.left) * mix, dry.right + (wet.right - dry.right) * mix};
}

// A time that is not finite keeps the current one.
float DelayEffect::target_time(const DelaySettings& settings) const {
    return std::isfinite(settings.time_s)
               ? std::min(std::max(settings.time_s, kShortestDelayTime_s), max_time_s_)
               : time_s_;
}

// Cuts that are not finite keep the coefficients they had.
void DelayEffect::update_cuts(const DelaySettings& settings) {
    if (std::isfinite(settings.low_cut_hz) && std::isfinite(settings.high_cut_hz) &&
        (settings.low_cut_hz != low_cut_cached_hz_ ||
         settings.high_cut_hz != high_cut_cached_hz_)) {
        low_cut_cached_hz_ = settings.low_cut_hz;
        high_cut_cached_hz_ = settings.high_cut_hz;
        cut_coefs_ = feedback_filter_coefs(settings.low_cut_hz, settings.high_cut_hz, sample_rate_);
    }
}

void DelayEffect::process_block(std::span<float> left, std::span<float> right,
                                const DelaySettings& settings) {
    const std::size_t count = std::min(left.size(), right.size());
    std::size_t n = 0;
    for (; n < count; ++n) {
        if (bbd_alone(settings)) {
            run_bbd_alone(left.subspan(n, count - n), right.subspan(n, count - n), settings);
            return;
        }
        if (tape_alone(settings)) {
            run_tape_alone(left.subspan(n, count - n), right.subspan(n, count - n), settings);
            return;
        }
        if (plain_alone(settings)) {
            run_plain_alone(left.subspan(n, count - n), right.subspan(n, count - n), settings);
            return;
        }
        const StereoSample out = process({left[n], right[n]}, settings);
        left[n] = out.left;
        right[n] = out.right;
    }
}

// Whether the next sample, and so every one after it with these settings,
// plays Digital or Ping-Pong alone: the BBD and Tape faded out, the
// Ping-Pong gain at its end, the time reached.
bool DelayEffect::plain_alone(const DelaySettings& settings) const {
    const DelayType type = settings.type;
    const float ping_pong_target = type == DelayType::PingPong ? 1.0f : 0.0f;
    return type != DelayType::Bbd && type != DelayType::Tape && !first_ && bbd_gain_ == 0.0f &&
           !bbd_active_ && plain_active_ && tape_gain_ == 0.0f &&
           ping_pong_gain_ == ping_pong_target && target_time(settings) == time_s_;
}

// The settings of a run of the plain lines, taken once, and their filters,
// held in registers through it.
struct DelayEffect::PlainRun {
    float feedback;
    FeedbackFilterCoefs coefs;
    float mix;
    float ping_pong_gain;
    float bbd_gain;
    FeedbackFilter filter_left;
    FeedbackFilter filter_right;
};

DelayEffect::PlainRun DelayEffect::start_plain_run(const DelaySettings& settings) {
    last_plain_type_ = settings.type;
    update_cuts(settings);
    return {.feedback = usable_feedback(settings.feedback),
            .coefs = cut_coefs_,
            .mix = dsp::clamped_or(settings.mix, 0.0f, 1.0f, 0.0f),
            .ping_pong_gain = ping_pong_gain_,
            .bbd_gain = bbd_gain_,
            .filter_left = plain_filter_left_,
            .filter_right = plain_filter_right_};
}

void DelayEffect::end_plain_run(const PlainRun& run) {
    plain_filter_left_ = run.filter_left;
    plain_filter_right_ = run.filter_right;
}

// One sample of `process` on the plain lines at rest, given their reads: the
// output in place of the input, and the filtered writes returned (Tape then
// saturates them).
[[gnu::always_inline]] inline StereoSample
DelayEffect::plain_run_step(PlainRun& run, float& left, float& right, const StereoSample& delayed) {
    const StereoSample dry{dsp::finite_or_zero(left), dsp::finite_or_zero(right)};
    float write_left = 0.0f;
    float write_right = 0.0f;
    feed_plain_lines(dry, delayed, run.feedback, run.ping_pong_gain, write_left, write_right);
    const StereoSample filtered{run.filter_left.step(write_left, run.coefs),
                                run.filter_right.step(write_right, run.coefs)};
    // The BBD's silent share of the cross-fade.
    constexpr float kBbd = 0.0f;
    const float wet_left = delayed.left + (kBbd - delayed.left) * run.bbd_gain;
    const float wet_right = delayed.right + (kBbd - delayed.right) * run.bbd_gain;
    left = dry.left + (wet_left - dry.left) * run.mix;
    right = dry.right + (wet_right - dry.right) * run.mix;
    return filtered;
}

// What `process` and run_plain_lines do then, sample by sample, with the
// reads of a stretch shorter than the delay made ahead: every gain stands
// still and there is no wow or flutter.
void DelayEffect::run_plain_alone(std::span<float> left, std::span<float> right,
                                  const DelaySettings& settings) {
    PlainRun run = start_plain_run(settings);
    // The read of run_plain_lines without modulation.
    constexpr float kModulation_s = 0.0f;
    const float delay_samples = DelayLine::clamp_delay(
        (time_s_ + kModulation_s) * sample_rate_ - 1.0f, plain_left_.longest_delay());
    const std::size_t stretch = std::min(static_cast<std::size_t>(delay_samples), kRunSamples);
    for (std::size_t done = 0; done < left.size();) {
        const std::size_t count = std::min(left.size() - done, stretch);
        float delayed_left[kRunSamples];
        float delayed_right[kRunSamples];
        read_stretch(plain_left_, delay_samples, count, delayed_left);
        read_stretch(plain_right_, delay_samples, count, delayed_right);
        for (std::size_t k = 0; k < count; ++k) {
            const StereoSample filtered = plain_run_step(run, left[done + k], right[done + k],
                                                         {delayed_left[k], delayed_right[k]});
            plain_left_.write(dsp::flush_to_zero(filtered.left));
            plain_right_.write(dsp::flush_to_zero(filtered.right));
        }
        done += count;
    }
    end_plain_run(run);
}

// Tape wow and flutter one sample on: the time each channel's read moves by,
// the right channel in quadrature with the left.
[[gnu::always_inline]] inline StereoSample
DelayEffect::advance_tape(float& wow_phase, float& flutter_phase, float tape_gain) const {
    const float fs = sample_rate_;
    wow_phase = wrap_cycle(wow_phase + kWow_hz / fs);
    flutter_phase = wrap_cycle(flutter_phase + kFlutter_hz / fs);
    const float size = std::min(time_s_ / kFullExcursionTime_s, 1.0f) * tape_gain;
    return {size *
                (kWowDepth_s * cycle_sine(wow_phase) + kFlutterDepth_s * cycle_sine(flutter_phase)),
            size * (kWowDepth_s * cycle_cosine(wow_phase) +
                    kFlutterDepth_s * cycle_cosine(flutter_phase))};
}

// Whether the next sample, and so every one after it with these settings,
// plays Tape alone: faded in, the BBD and Ping-Pong faded out, the time
// reached.
bool DelayEffect::tape_alone(const DelaySettings& settings) const {
    return settings.type == DelayType::Tape && !first_ && bbd_gain_ == 0.0f && !bbd_active_ &&
           plain_active_ && tape_gain_ == 1.0f && ping_pong_gain_ == 0.0f &&
           target_time(settings) == time_s_;
}

// What `process` and run_plain_lines do then, sample by sample. The wow and
// flutter move each read by at most their depths, so a stretch shorter than
// the delay less those is read ahead, four samples at a time; the writes of
// a stretch are saturated all together.
void DelayEffect::run_tape_alone(std::span<float> left, std::span<float> right,
                                 const DelaySettings& settings) {
    using namespace dsp::lanes;
    PlainRun run = start_plain_run(settings);
    const float tape_gain = tape_gain_;
    const float fs = sample_rate_;
    const float longest = plain_left_.longest_delay();
    // No read comes nearer than the time less both depths (and a sample
    // more, for rounding); reads are held to 1 sample at the least.
    const float nearest =
        DelayLine::clamp_delay((time_s_ - kWowDepth_s - kFlutterDepth_s) * fs - 2.0f, longest);
    const std::size_t stretch = std::min(static_cast<std::size_t>(nearest), kRunSamples);
    float wow_phase = wow_phase_;
    float flutter_phase = flutter_phase_;
    for (std::size_t done = 0; done < left.size();) {
        const std::size_t count = std::min(left.size() - done, stretch);
        // Each sample's read, held as DelayLine::read holds it, then brought
        // k samples nearer for sample k (exact: both are whole multiples of
        // the delay's spacing).
        alignas(16) float delay_left[kRunSamples];
        alignas(16) float delay_right[kRunSamples];
        for (std::size_t k = 0; k < count; ++k) {
            const StereoSample modulation = advance_tape(wow_phase, flutter_phase, tape_gain);
            const auto nearer = static_cast<float>(k);
            delay_left[k] =
                DelayLine::clamp_delay((time_s_ + modulation.left) * fs - 1.0f, longest) - nearer;
            delay_right[k] =
                DelayLine::clamp_delay((time_s_ + modulation.right) * fs - 1.0f, longest) - nearer;
        }
        for (std::size_t k = count; k % 4 != 0; ++k) {
            delay_left[k] = delay_left[count - 1];
            delay_right[k] = delay_right[count - 1];
        }
        alignas(16) float delayed_left[kRunSamples];
        alignas(16) float delayed_right[kRunSamples];
        const Lanes longest_lanes = splat(longest);
        for (std::size_t k = 0; k < count; k += 4) {
            _mm_store_ps(delayed_left + k,
                         read_lanes({&plain_left_, &plain_left_, &plain_left_, &plain_left_},
                                    _mm_load_ps(delay_left + k), longest_lanes));
            _mm_store_ps(delayed_right + k,
                         read_lanes({&plain_right_, &plain_right_, &plain_right_, &plain_right_},
                                    _mm_load_ps(delay_right + k), longest_lanes));
        }

        alignas(16) float writes[2 * kRunSamples];
        alignas(16) float driven[2 * kRunSamples];
        for (std::size_t k = 0; k < count; ++k) {
            const StereoSample filtered = plain_run_step(run, left[done + k], right[done + k],
                                                         {delayed_left[k], delayed_right[k]});
            writes[2 * k] = filtered.left;
            writes[2 * k + 1] = filtered.right;
            driven[2 * k] = kTapeDrive * filtered.left;
            driven[2 * k + 1] = kTapeDrive * filtered.right;
        }
        alignas(16) float saturated[2 * kRunSamples];
        saturate_(driven, saturated, 2 * count);
        for (std::size_t i = 2 * count; i % 4 != 0; ++i) {
            writes[i] = 0.0f;
            saturated[i] = 0.0f;
        }
        // saturate_toward and the flush, four lanes at a time.
        for (std::size_t i = 0; i < 2 * count; i += 4) {
            const Lanes write = _mm_load_ps(writes + i);
            _mm_store_ps(
                writes + i,
                flush_to_zero(write + (_mm_load_ps(saturated + i) / splat(kTapeDrive) - write) *
                                          splat(tape_gain)));
        }
        for (std::size_t k = 0; k < count; ++k) {
            plain_left_.write(writes[2 * k]);
            plain_right_.write(writes[2 * k + 1]);
        }
        done += count;
    }
    wow_phase_ = wow_phase;
    flutter_phase_ = flutter_phase;
    end_plain_run(run);
}

// Straight: each line takes its input and its own echo. Ping-Pong: the left
// line takes the mono input and the right echo, the right line only the left
// echo.
void DelayEffect::feed_plain_lines(const StereoSample& input, const StereoSample& delayed,
                                   float feedback, float ping_pong_gain, float& write_left,
                                   float& write_right) {
    const StereoSample straight{input.left + feedback * delayed.left,
                                input.right + feedback * delayed.right};
    const StereoSample crossed{(input.left + input.right) / 2.0f + feedback * delayed.right,
                               feedback * delayed.left};
    write_left = straight.left + (crossed.left - straight.left) * ping_pong_gain;
    write_right = straight.right + (crossed.right - straight.right) * ping_pong_gain;
}

// Whether the next sample, and so every one after it with these settings,
// plays the BBD alone: faded in, its time reached, the plain lines at rest.
// The Tape and Ping-Pong gains may still be fading; they touch nothing else.
bool DelayEffect::bbd_alone(const DelaySettings& settings) const {
    return settings.type == DelayType::Bbd && !first_ && bbd_gain_ == 1.0f && bbd_active_ &&
           !plain_active_ && target_time(settings) == time_s_;
}

// What `process` does then, sample by sample: the glide and the BBD fade
// stand still, the plain lines stay silent, and the cross-fade and the mix
// are written out as there.
void DelayEffect::run_bbd_alone(std::span<float> left, std::span<float> right,
                                const DelaySettings& settings) {
    const float feedback = usable_feedback(settings.feedback);
    update_cuts(settings);
    const float mix = dsp::clamped_or(settings.mix, 0.0f, 1.0f, 0.0f);
    const bool ping_pong = last_plain_type_ == DelayType::PingPong;
    constexpr float kPlain = 0.0f;
    for (std::size_t done = 0; done < left.size();) {
        const std::size_t count = std::min(left.size() - done, kRunSamples);
        float dry_left[kRunSamples];
        float dry_right[kRunSamples];
        float wet_left[kRunSamples];
        float wet_right[kRunSamples];
        for (std::size_t k = 0; k < count; ++k) {
            dry_left[k] = dsp::finite_or_zero(left[done + k]);
            dry_right[k] = dsp::finite_or_zero(right[done + k]);
            wet_left[k] = dry_left[k];
            wet_right[k] = dry_right[k];
        }
        bbd_.process_block({wet_left, count}, {wet_right, count}, time_s_, feedback, cut_coefs_);
        const float bbd_gain = bbd_gain_;
        for (std::size_t k = 0; k < count; ++k) {
            const float wet_l = kPlain + (wet_left[k] - kPlain) * bbd_gain;
            const float wet_r = kPlain + (wet_right[k] - kPlain) * bbd_gain;
            left[done + k] = dry_left[k] + (wet_l - dry_left[k]) * mix;
            right[done + k] = dry_right[k] + (wet_r - dry_right[k]) * mix;
        }
        // At their ends the fades stand still.
        const float ping_pong_target = ping_pong ? 1.0f : 0.0f;
        for (std::size_t k = 0;
             k < count && (tape_gain_ != 0.0f || ping_pong_gain_ != ping_pong_target); ++k) {
            tape_gain_ = fade_toward(tape_gain_, false, tape_step_);
            ping_pong_gain_ = fade_toward(ping_pong_gain_, ping_pong, ping_pong_step_);
        }
        done += count;
    }
}

// Digital, Ping-Pong and Tape: read both plain lines, feed them (straight or
// crossed), filter the loop, saturate on tape, write.
StereoSample DelayEffect::run_plain_lines(const StereoSample& input, float feedback) {
    const float fs = sample_rate_;

    // Tape wow and flutter, the right channel in quadrature with the left.
    float modulation_left_s = 0.0f;
    float modulation_right_s = 0.0f;
    if (tape_gain_ > 0.0f) {
        const StereoSample modulation = advance_tape(wow_phase_, flutter_phase_, tape_gain_);
        modulation_left_s = modulation.left;
        modulation_right_s = modulation.right;
    }

    // Read before the write, so a read at (time x fs - 1) is a delay of
    // exactly time x fs samples.
    const StereoSample delayed{plain_left_.read((time_s_ + modulation_left_s) * fs - 1.0f),
                               plain_right_.read((time_s_ + modulation_right_s) * fs - 1.0f)};

    float write_left = 0.0f;
    float write_right = 0.0f;
    feed_plain_lines(input, delayed, feedback, ping_pong_gain_, write_left, write_right);

    write_left = plain_filter_left_.step(write_left, cut_coefs_);
    write_right = plain_filter_right_.step(write_right, cut_coefs_);

    if (tape_gain_ > 0.0f) {
        // Both channels' tanh in one double-precision series, narrowed:
        // within a unit in the last place of the math library's
        // (delay_saturation_test.cpp).
        namespace pair_math = dsp::pair_math;
        const dsp::lanes::Lanes saturated = pair_math::narrow(pair_math::tanh(
            pair_math::widen(dsp::lanes::pair(kTapeDrive * write_left, kTapeDrive * write_right))));
        write_left = saturate_toward(write_left, dsp::lanes::lane0(saturated), tape_gain_);
        write_right = saturate_toward(write_right, dsp::lanes::lane1(saturated), tape_gain_);
    }

    plain_left_.write(dsp::flush_to_zero(write_left));
    plain_right_.write(dsp::flush_to_zero(write_right));
    return delayed;
}

} // namespace kelvar_dsp::effects
