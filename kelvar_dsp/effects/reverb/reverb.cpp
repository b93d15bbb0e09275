/*
 * Runs the reverb slot. Each sample, or each run of samples, first goes through begin_sample,
 * which glides size and damp, steps the algorithm fades and configures or restarts networks. It
 * then passes through the stereo pre-delay and into every active network, scaled by that network's
 * input gain. The summed wet goes through the width stage and, for the slot step, the dry/wet mix.
 * The block path cuts the spans into runs, with run_length choosing each length so that no
 * configuration, look or tail stop falls inside a run; the later samples of a run replay only
 * begin_sample's glide and fade steps. When only the selected network runs at full gain,
 * run_steady takes a shorter route, and the shared gains, counters and pre-delay fade advance the
 * same way on every path.
 */
#include "kelvar_dsp/effects/reverb/reverb.hpp"

#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/dsp/one_pole.hpp"
#include "kelvar_dsp/dsp/sample_rate.hpp"
#include "kelvar_dsp/effects/reverb/reverb_lengths.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kelvar_dsp::effects {

namespace {
// Glide time handed to dsp::one_pole_time_coef to derive the smoothing coefficient for size and
// damp.
constexpr float kSmoothingTime_s = 0.05f;
// Length of both the algorithm fade and the pre-delay cross-fade; at 48000 Hz each fade step is
// 1/960.
constexpr float kFadeTime_s = 0.02f;
// How long an unselected, faded-out algorithm must stay below kSilenceLevel before it stops; 4800
// samples at 48000 Hz.
constexpr double kSilenceTime_s = 0.1;
// Summed |left| + |right| below which a faded-out algorithm counts as silent.
constexpr float kSilenceLevel = 0.00001f;
// Size or damp moves smaller than this since the last configuration are not worth one.
constexpr float kReconfigureThreshold = 0.0001f;
// Samples between looks at whether size or damp moved.
constexpr std::uint32_t kReconfigurePeriod = 32;
// A narrowed image loses level; mono is lifted by 1.2.
constexpr float kNarrowLift = 0.2f;

// Samples each pre-delay line holds: floor(0.25 x fs), at least 2; at 48000 Hz that is 12000.
std::size_t predelay_length(float sample_rate_hz) {
    return std::max(static_cast<std::size_t>(std::floor(Reverb::kLongestPredelay_s *
                                                        static_cast<double>(sample_rate_hz))),
                    std::size_t{2});
}

// Clamps a finite setting into 0..1, while NaN or infinity return the fallback; passing the
// current value as fallback makes a bad setting hold still.
float unit_or(float value, float fallback) {
    return std::isfinite(value) ? std::min(std::max(value, 0.0f), 1.0f) : fallback;
}

// Any algorithm number past the last falls back to Room, matching every switch below whose default
// case is Room.
std::uint8_t selected_algorithm(std::uint8_t algorithm) {
    return algorithm < Reverb::kAlgorithmCount ? algorithm : Reverb::kRoom;
}

// The sample d writes back, read after this sample's write: d = 0 is the input itself.
float predelay_tap(const DelayLine& line, std::uint64_t delay) {
    // Capping the delay at length - 1 keeps the read index at most the line length, so a longer
    // delay reads the oldest sample held.
    const std::uint64_t longest = line.length() - 1;
    return line.read_at((delay < longest ? delay : longest) + 1);
}
} // namespace

// Lines, networks, fade steps and the silence limit all follow from the corrected rate, not the
// one passed in.
Reverb::Reverb(float sample_rate_hz)
    : sample_rate_(dsp::usable_sample_rate(sample_rate_hz)), room_(sample_rate_),
      hall_(sample_rate_), plate_(sample_rate_), predelay_left_(predelay_length(sample_rate_)),
      predelay_right_(predelay_length(sample_rate_)),
      smoothing_coefficient_(dsp::one_pole_time_coef(kSmoothingTime_s, sample_rate_)),
      algorithm_fade_step_(1.0f / (kFadeTime_s * sample_rate_)),
      predelay_fade_step_(1.0f / (kFadeTime_s * sample_rate_)),
      silence_limit_(static_cast<std::uint32_t>(
          std::floor(kSilenceTime_s * static_cast<double>(sample_rate_)))) {}

void Reverb::clear_room() {
    room_.clear();
}

void Reverb::clear_hall() {
    hall_.clear();
}

void Reverb::clear_plate() {
    plate_.clear();
}

// Setting first_ makes the next begin_sample snap size and damp and reset gains, activity and
// silence counters. It also jumps the pre-delay to its target and configures all three networks.
void Reverb::clear() {
    clear_room();
    clear_hall();
    clear_plate();
    predelay_left_.clear();
    predelay_right_.clear();
    first_ = true;
}

void Reverb::clear_algorithm(std::uint8_t algorithm) {
    switch (algorithm) {
    case kHall:
        clear_hall();
        break;
    case kPlate:
        clear_plate();
        break;
    default:
        clear_room();
        break;
    }
}

// Only the target changes here; predelayed picks it up once no fade is running. At 48000 Hz, 0.1 s
// gives 4800 samples, and the cap is 12000 - 4 = 11996.
void Reverb::set_predelay(float time_s) {
    if (!std::isfinite(time_s)) {
        return;
    }
    const double clamped = std::min(std::max(static_cast<double>(time_s), 0.0),
                                    static_cast<double>(kLongestPredelay_s));
    const auto samples = static_cast<std::uint64_t>(std::round(clamped * sample_rate_));
    predelay_target_ = std::min<std::uint64_t>(predelay_left_.length() - 4, samples);
}

// Every network is configured from the same smoothed size_ and damp_, not from the raw settings.
void Reverb::configure(std::uint8_t algorithm) {
    switch (selected_algorithm(algorithm)) {
    case kHall:
        hall_.configure(size_, damp_);
        break;
    case kPlate:
        plate_.configure(size_, damp_);
        break;
    default:
        room_.configure(size_, damp_);
        break;
    }
}

// Writing before reading lets a delay of 0 return this sample's own input.
StereoSample Reverb::predelayed(float left, float right) {
    predelay_left_.write(left);
    predelay_right_.write(right);
    // A change waits for a running fade to end, then fades from the old read
    // position to the new one.
    if (predelay_fade_ >= 1.0f && predelay_target_ != predelay_current_) {
        predelay_old_ = predelay_current_;
        predelay_current_ = predelay_target_;
        predelay_fade_ = 0.0f;
    }
    if (predelay_fade_ < 1.0f) {
        // The fade is stepped before use, so the first faded sample already weighs the new
        // position by one step (1/960 at 48000 Hz), and the last weighs it by exactly 1.
        predelay_fade_ = std::min(predelay_fade_ + predelay_fade_step_, 1.0f);
        const float keep = 1.0f - predelay_fade_;
        return {keep * predelay_tap(predelay_left_, predelay_old_) +
                    predelay_fade_ * predelay_tap(predelay_left_, predelay_current_),
                keep * predelay_tap(predelay_right_, predelay_old_) +
                    predelay_fade_ * predelay_tap(predelay_right_, predelay_current_)};
    }
    return {predelay_tap(predelay_left_, predelay_current_),
            predelay_tap(predelay_right_, predelay_current_)};
}

void Reverb::begin_sample(const ReverbSettings& settings, std::uint8_t selected) {
    // A non-finite setting falls back to the current value, which makes the glide step zero.
    const float size_target = unit_or(settings.size, size_);
    const float damp_target = unit_or(settings.damp, damp_);

    if (first_) {
        // The first sample takes its settings at once and configures all three.
        first_ = false;
        size_ = size_target;
        damp_ = damp_target;
        for (std::uint8_t a = 0; a < kAlgorithmCount; ++a) {
            // Gains go straight to their endpoints, so the fade step below leaves them there.
            algorithm_gains_[a] = a == selected ? 1.0f : 0.0f;
            active_[a] = a == selected;
        }
        silence_counters_.fill(0);
        predelay_fade_ = 1.0f;
        predelay_old_ = predelay_target_;
        predelay_current_ = predelay_target_;
        configure(kRoom);
        configure(kHall);
        configure(kPlate);
        configured_size_ = size_;
        configured_damp_ = damp_;
        reconfigure_counter_ = 0;
    } else {
        // One-pole step towards the targets; glide and settled repeat this exact formula, so runs
        // and single samples reach the same values.
        size_ += (size_target - size_) * smoothing_coefficient_;
        damp_ += (damp_target - damp_) * smoothing_coefficient_;
    }

    for (std::uint8_t a = 0; a < kAlgorithmCount; ++a) {
        float& gain = algorithm_gains_[a];
        gain = a == selected ? std::min(gain + algorithm_fade_step_, 1.0f)
                             : std::max(gain - algorithm_fade_step_, 0.0f);
    }

    // An algorithm that count_silence stopped restarts from cleared lines and is configured at
    // once, since the periodic look only configures active ones.
    if (!active_[selected]) {
        clear_algorithm(selected);
        active_[selected] = true;
        silence_counters_[selected] = 0;
        configure(selected);
    }

    // Between calls the counter stays in 0..31; every 32nd call compares the smoothed values with
    // those last configured and reconfigures only the running networks.
    if (++reconfigure_counter_ >= kReconfigurePeriod) {
        reconfigure_counter_ = 0;
        if (reconfiguration_due()) {
            configured_size_ = size_;
            configured_damp_ = damp_;
            for (std::uint8_t a = 0; a < kAlgorithmCount; ++a) {
                if (active_[a]) {
                    configure(a);
                }
            }
        }
    }
}

bool Reverb::reconfiguration_due() const {
    return std::fabs(size_ - configured_size_) > kReconfigureThreshold ||
           std::fabs(damp_ - configured_damp_) > kReconfigureThreshold;
}

// Predicts the next glide step: true when float rounding leaves the value unchanged, or when a
// non-finite setting holds it.
bool Reverb::settled(float value, float setting) const {
    return !std::isfinite(setting) ||
           value + (std::min(std::max(setting, 0.0f), 1.0f) - value) * smoothing_coefficient_ ==
               value;
}

// Wraps modulo the period, so a counter of 20 plus 63 samples leaves 19; used only where
// run_length found that the skipped looks change nothing.
void Reverb::count_towards_look(std::size_t samples) {
    reconfigure_counter_ =
        static_cast<std::uint32_t>((reconfigure_counter_ + samples) % kReconfigurePeriod);
}

std::size_t Reverb::run_length(std::size_t remaining, std::uint8_t selected,
                               const ReverbSettings& settings) const {
    // The first sample of a run may configure, clear or start an algorithm;
    // the others only glide. A look at size and damp is due after
    // kReconfigurePeriod - counter more samples; while size and damp hold
    // still and the look would find nothing to do, it need not end the run.
    // A fading tail may stop at the earliest once its silence counter
    // reaches the limit.
    const bool look_changes_nothing =
        settled(size_, settings.size) && settled(damp_, settings.damp) && !reconfiguration_due();
    // begin_sample has already counted this run's first sample, so with the counter at c the run
    // takes 32 - c samples and the look falls on the next run's first sample; c = 0 gives a run of
    // 32.
    std::size_t length = std::min<std::size_t>(
        {remaining, kLongestRun,
         look_changes_nothing ? kLongestRun : kReconfigurePeriod - reconfigure_counter_});
    // A fading tail with counter s can stop at the earliest after limit - s more samples, so the
    // run ends by then and never processes a network past the sample where it stops. A counter
    // already at the limit still allows a run of 1.
    for (std::uint8_t a = 0; a < kAlgorithmCount; ++a) {
        if (a != selected && active_[a]) {
            length = std::min<std::size_t>(length, silence_counters_[a] < silence_limit_
                                                       ? silence_limit_ - silence_counters_[a]
                                                       : 1);
        }
    }
    return length;
}

StereoSample Reverb::run_algorithm(std::uint8_t algorithm, float left, float right) {
    switch (algorithm) {
    case kHall:
        return hall_.process(left, right);
    case kPlate:
        return plate_.process(left, right);
    default:
        return room_.process(left, right);
    }
}

void Reverb::count_silence(std::uint8_t algorithm, std::uint8_t selected, float gain, float left,
                           float right) {
    // The counter grows only while the algorithm is unselected, fed nothing and quiet, and any
    // other sample resets it. Reaching silence_limit_ stops the algorithm until begin_sample
    // restarts it.
    if (algorithm != selected && gain == 0.0f &&
        std::fabs(left) + std::fabs(right) < kSilenceLevel) {
        if (++silence_counters_[algorithm] >= silence_limit_) {
            active_[algorithm] = false;
        }
    } else {
        silence_counters_[algorithm] = 0;
    }
}

// With left 1, right 0 and width 0, mid is 0.5, side is 0 and lift is 1.2, so both outputs are
// 0.6; width 1 returns the pair unchanged.
StereoSample Reverb::widened(StereoSample wet, float width) {
    // Width: mid/side with the side scaled, mono lifted to keep its level.
    const float mid = (wet.left + wet.right) / 2.0f;
    const float side = (wet.left - wet.right) / 2.0f * width;
    const float lift = 1.0f + kNarrowLift * (1.0f - width);
    return {(mid + side) * lift, (mid - side) * lift};
}

void Reverb::run_algorithm(std::uint8_t algorithm, std::span<float> left, std::span<float> right) {
    switch (algorithm) {
    case kHall:
        hall_.process_block(left, right);
        break;
    case kPlate:
        plate_.process_block(left, right);
        break;
    default:
        room_.process_block(left, right);
        break;
    }
}

// True when the selected gain is 1 and every other algorithm has gain 0 and is stopped. The fade
// step then keeps every gain where it is, so no per-sample gains are needed.
bool Reverb::steady(std::uint8_t selected) const {
    for (std::uint8_t a = 0; a < kAlgorithmCount; ++a) {
        if (a == selected ? algorithm_gains_[a] != 1.0f
                          : algorithm_gains_[a] != 0.0f || active_[a]) {
            return false;
        }
    }
    return true;
}

void Reverb::glide(float& value, float setting, std::size_t steps) const {
    // A setting that is not finite holds the value.
    if (!std::isfinite(setting)) {
        return;
    }
    const float target = std::min(std::max(setting, 0.0f), 1.0f);
    for (std::size_t n = 0; n < steps; ++n) {
        const float next = value + (target - value) * smoothing_coefficient_;
        // Once a step leaves the value where it is, so do all the others.
        if (next == value) {
            return;
        }
        value = next;
    }
}

void Reverb::predelay_run(const float* left, const float* right, float* fed_left, float* fed_right,
                          std::size_t length) {
    // A running or pending cross-fade takes the one-sample path, because the fade position changes
    // within the run.
    if (predelay_fade_ < 1.0f || predelay_target_ != predelay_current_) {
        for (std::size_t n = 0; n < length; ++n) {
            const StereoSample fed = predelayed(left[n], right[n]);
            fed_left[n] = fed.left;
            fed_right[n] = fed.right;
        }
        return;
    }
    // Sample n reads what was written `back` samples before its own write:
    // from before the run while that lies before it, else this run's input.
    const std::uint64_t back =
        std::min<std::uint64_t>(predelay_current_, predelay_left_.length() - 1);
    // All reads come before the writes, so read_at counts back from the last sample written before
    // the run. With back 3, n = 0..2 reads read_at(3), (2) and (1), and n = 3 reads left[0]; back
    // 0 passes the input straight through.
    for (std::size_t n = 0; n < length; ++n) {
        if (n < back) {
            fed_left[n] = predelay_left_.read_at(back - n);
            fed_right[n] = predelay_right_.read_at(back - n);
        } else {
            fed_left[n] = left[n - back];
            fed_right[n] = right[n - back];
        }
    }
    for (std::size_t n = 0; n < length; ++n) {
        predelay_left_.write(left[n]);
        predelay_right_.write(right[n]);
    }
}

// Without a mix the wet replaces the samples; with one the result is dry + (wet - dry) x mix,
// using the dry sample as given, as process() does.
void Reverb::mix_into(float& left, float& right, StereoSample wet, std::optional<float> mix) {
    if (!mix) {
        left = wet.left;
        right = wet.right;
        return;
    }
    left += (wet.left - left) * *mix;
    right += (wet.right - right) * *mix;
}

// begin_sample already did the first sample's glide and look counting, so only length - 1 steps
// remain. The selected counter is zeroed because count_silence would reset it on every sample.
void Reverb::run_steady(float* left, float* right, std::size_t length,
                        const ReverbSettings& settings, std::uint8_t selected, float width,
                        std::optional<float> mix) {
    // Only the selected algorithm runs, at full input gain (x 1 changes no
    // finite sample); the others are stopped and stay at 0.
    glide(size_, settings.size, length - 1);
    glide(damp_, settings.damp, length - 1);
    count_towards_look(length - 1);
    silence_counters_[selected] = 0;

    std::array<float, kLongestRun> input_left;
    std::array<float, kLongestRun> input_right;
    for (std::size_t n = 0; n < length; ++n) {
        input_left[n] = dsp::finite_or_zero(left[n]);
        input_right[n] = dsp::finite_or_zero(right[n]);
    }
    std::array<float, kLongestRun> wet_left;
    std::array<float, kLongestRun> wet_right;
    predelay_run(input_left.data(), input_right.data(), wet_left.data(), wet_right.data(), length);
    run_algorithm(selected, {wet_left.data(), length}, {wet_right.data(), length});
    // Adding to 0.0f turns a -0 sample into +0, just as summing into a zeroed StereoSample does.
    for (std::size_t n = 0; n < length; ++n) {
        // The wet sum starts from 0 as in the one-sample step.
        mix_into(left[n], right[n], widened({0.0f + wet_left[n], 0.0f + wet_right[n]}, width), mix);
    }
}

void Reverb::process_block(std::span<float> left, std::span<float> right,
                           const ReverbSettings& settings) {
    // A mix that is not finite leaves the signal dry.
    render(left, right, settings, unit_or(settings.mix, 0.0f));
}

void Reverb::process_wet_block(std::span<float> left, std::span<float> right,
                               const ReverbSettings& settings) {
    render(left, right, settings, std::nullopt);
}

void Reverb::render(std::span<float> left, std::span<float> right, const ReverbSettings& settings,
                    std::optional<float> mix) {
    // A non-finite width falls back to full stereo; spans of unequal length are processed only up
    // to the shorter one.
    const float width = unit_or(settings.width, 1.0f);
    const std::uint8_t selected = selected_algorithm(settings.algorithm);
    const std::size_t count = std::min(left.size(), right.size());

    // Each pass handles one run: begin_sample does the first sample's work, and run_length keeps
    // anything else needing begin_sample out of the run.
    for (std::size_t done = 0; done < count;) {
        begin_sample(settings, selected);
        const std::size_t length = run_length(count - done, selected, settings);
        float* const dry_left = left.data() + done;
        float* const dry_right = right.data() + done;
        if (steady(selected)) {
            run_steady(dry_left, dry_right, length, settings, selected, width, mix);
            done += length;
            continue;
        }
        // Each algorithm's input gain for every sample of the run.
        std::array<std::array<float, kLongestRun>, kAlgorithmCount> gains;
        for (std::uint8_t a = 0; a < kAlgorithmCount; ++a) {
            gains[a][0] = algorithm_gains_[a];
        }
        // Samples after the first replay only begin_sample's glide, fade and look-counting steps,
        // recording each algorithm's gain per sample.
        for (std::size_t n = 1; n < length; ++n) {
            glide(size_, settings.size, 1);
            glide(damp_, settings.damp, 1);
            for (std::uint8_t a = 0; a < kAlgorithmCount; ++a) {
                float& gain = algorithm_gains_[a];
                gain = a == selected ? std::min(gain + algorithm_fade_step_, 1.0f)
                                     : std::max(gain - algorithm_fade_step_, 0.0f);
                gains[a][n] = gain;
            }
            count_towards_look(1);
        }

        std::array<float, kLongestRun> input_left;
        std::array<float, kLongestRun> input_right;
        for (std::size_t n = 0; n < length; ++n) {
            input_left[n] = dsp::finite_or_zero(dry_left[n]);
            input_right[n] = dsp::finite_or_zero(dry_right[n]);
        }
        std::array<float, kLongestRun> fed_left;
        std::array<float, kLongestRun> fed_right;
        predelay_run(input_left.data(), input_right.data(), fed_left.data(), fed_right.data(),
                     length);

        // The gain scales only what enters an algorithm: a faded-out
        // algorithm's tail rings out at full level.
        std::array<float, kLongestRun> wet_left;
        std::array<float, kLongestRun> wet_right;
        for (std::size_t n = 0; n < length; ++n) {
            wet_left[n] = 0.0f;
            wet_right[n] = 0.0f;
        }

        // Stopped algorithms are skipped here as in process_wet, and their lines keep what they
        // held until a restart clears them.
        for (std::uint8_t a = 0; a < kAlgorithmCount; ++a) {
            if (!active_[a]) {
                continue;
            }
            std::array<float, kLongestRun> out_left;
            std::array<float, kLongestRun> out_right;
            for (std::size_t n = 0; n < length; ++n) {
                out_left[n] = fed_left[n] * gains[a][n];
                out_right[n] = fed_right[n] * gains[a][n];
            }
            run_algorithm(a, {out_left.data(), length}, {out_right.data(), length});
            for (std::size_t n = 0; n < length; ++n) {
                // Silence is counted per sample after the block, with the same gain that sample
                // was fed with.
                count_silence(a, selected, gains[a][n], out_left[n], out_right[n]);
                wet_left[n] += out_left[n];
                wet_right[n] += out_right[n];
            }
        }

        for (std::size_t n = 0; n < length; ++n) {
            mix_into(dry_left[n], dry_right[n], widened({wet_left[n], wet_right[n]}, width), mix);
        }
        done += length;
    }
}

// Same order as one run of render: begin_sample, then the pre-delay, every active network and the
// width stage.
StereoSample Reverb::process_wet(StereoSample input, const ReverbSettings& settings) {
    const float input_left = dsp::finite_or_zero(input.left);
    const float input_right = dsp::finite_or_zero(input.right);
    const float width = unit_or(settings.width, 1.0f);
    const std::uint8_t selected = selected_algorithm(settings.algorithm);
    begin_sample(settings, selected);

    const StereoSample fed = predelayed(input_left, input_right);

    // The gain scales only what enters an algorithm: a faded-out
    // algorithm's tail rings out at full level.
    StereoSample wet{};
    for (std::uint8_t a = 0; a < kAlgorithmCount; ++a) {
        if (!active_[a]) {
            continue;
        }
        const float gain = algorithm_gains_[a];
        const StereoSample out = run_algorithm(a, fed.left * gain, fed.right * gain);
        count_silence(a, selected, gain, out.left, out.right);
        wet.left += out.left;
        wet.right += out.right;
    }
    return widened(wet, width);
}

// The dry side uses the input as given, not its sanitized copy.
StereoSample Reverb::process(StereoSample input, const ReverbSettings& settings) {
    const StereoSample wet = process_wet(input, settings);
    // A mix that is not finite leaves the signal dry.
    const float mix = unit_or(settings.mix, 0.0f);
    return {input.left + (wet.left - input.left) * mix,
            input.right + (wet.right - input.right) * mix};
}

} // namespace kelvar_dsp::effects
