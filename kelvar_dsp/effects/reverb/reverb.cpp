#include "kelvar_dsp/effects/reverb/reverb.hpp"

#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/dsp/one_pole.hpp"
#include "kelvar_dsp/dsp/sample_rate.hpp"
#include "kelvar_dsp/effects/reverb/reverb_lengths.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_dsp::effects {

namespace {
constexpr float kSmoothingTime_s = 0.05f;
constexpr float kFadeTime_s = 0.02f;
constexpr double kSilenceTime_s = 0.1;
// Summed |left| + |right| below which a faded-out algorithm counts as silent.
constexpr float kSilenceLevel = 0.00001f;
// Size or damp moves smaller than this since the last configuration are not worth one.
constexpr float kReconfigureThreshold = 0.0001f;
// Samples between looks at whether size or damp moved.
constexpr std::uint32_t kReconfigurePeriod = 32;
// A narrowed image loses level; mono is lifted by 1.2.
constexpr float kNarrowLift = 0.2f;

std::size_t predelay_length(float sample_rate_hz) {
    return std::max(static_cast<std::size_t>(std::floor(Reverb::kLongestPredelay_s *
                                                        static_cast<double>(sample_rate_hz))),
                    std::size_t{2});
}

float unit_or(float value, float fallback) {
    return std::isfinite(value) ? std::min(std::max(value, 0.0f), 1.0f) : fallback;
}

std::uint8_t selected_algorithm(std::uint8_t algorithm) {
    return algorithm < Reverb::kAlgorithmCount ? algorithm : Reverb::kRoom;
}

// The sample d writes back, read after this sample's write: d = 0 is the input itself.
float predelay_tap(const DelayLine& line, std::uint64_t delay) {
    const std::uint64_t longest = line.length() - 1;
    return line.read_at((delay < longest ? delay : longest) + 1);
}
} // namespace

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

void Reverb::set_predelay(float time_s) {
    if (!std::isfinite(time_s)) {
        return;
    }
    const double clamped = std::min(std::max(static_cast<double>(time_s), 0.0),
                                    static_cast<double>(kLongestPredelay_s));
    const auto samples = static_cast<std::uint64_t>(std::round(clamped * sample_rate_));
    predelay_target_ = std::min<std::uint64_t>(predelay_left_.length() - 4, samples);
}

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

StereoSample Reverb::process_wet(StereoSample input, const ReverbSettings& settings) {
    const float input_left = dsp::finite_or_zero(input.left);
    const float input_right = dsp::finite_or_zero(input.right);
    const float size_target = unit_or(settings.size, size_);
    const float damp_target = unit_or(settings.damp, damp_);
    const float width = unit_or(settings.width, 1.0f);
    const std::uint8_t selected = selected_algorithm(settings.algorithm);

    if (first_) {
        // The first sample takes its settings at once and configures all three.
        first_ = false;
        size_ = size_target;
        damp_ = damp_target;
        for (std::uint8_t a = 0; a < kAlgorithmCount; ++a) {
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
        size_ += (size_target - size_) * smoothing_coefficient_;
        damp_ += (damp_target - damp_) * smoothing_coefficient_;
    }

    for (std::uint8_t a = 0; a < kAlgorithmCount; ++a) {
        float& gain = algorithm_gains_[a];
        gain = a == selected ? std::min(gain + algorithm_fade_step_, 1.0f)
                             : std::max(gain - algorithm_fade_step_, 0.0f);
    }

    if (!active_[selected]) {
        clear_algorithm(selected);
        active_[selected] = true;
        silence_counters_[selected] = 0;
        configure(selected);
    }

    if (++reconfigure_counter_ >= kReconfigurePeriod) {
        reconfigure_counter_ = 0;
        if (std::fabs(size_ - configured_size_) > kReconfigureThreshold ||
            std::fabs(damp_ - configured_damp_) > kReconfigureThreshold) {
            configured_size_ = size_;
            configured_damp_ = damp_;
            for (std::uint8_t a = 0; a < kAlgorithmCount; ++a) {
                if (active_[a]) {
                    configure(a);
                }
            }
        }
    }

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
        if (a != selected && gain == 0.0f &&
            std::fabs(out.left) + std::fabs(out.right) < kSilenceLevel) {
            if (++silence_counters_[a] >= silence_limit_) {
                active_[a] = false;
            }
        } else {
            silence_counters_[a] = 0;
        }
        wet.left += out.left;
        wet.right += out.right;
    }

    // Width: mid/side with the side scaled, mono lifted to keep its level.
    const float mid = (wet.left + wet.right) / 2.0f;
    const float side = (wet.left - wet.right) / 2.0f * width;
    const float lift = 1.0f + kNarrowLift * (1.0f - width);
    return {(mid + side) * lift, (mid - side) * lift};
}

StereoSample Reverb::process(StereoSample input, const ReverbSettings& settings) {
    const StereoSample wet = process_wet(input, settings);
    // A mix that is not finite leaves the signal dry.
    const float mix = unit_or(settings.mix, 0.0f);
    return {input.left + (wet.left - input.left) * mix,
            input.right + (wet.right - input.right) * mix};
}

} // namespace kelvar_dsp::effects
