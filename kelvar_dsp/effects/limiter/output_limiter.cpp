#include "kelvar_dsp/effects/limiter/output_limiter.hpp"

#include "kelvar_dsp/dsp/sample_rate.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_dsp::effects::limiter {

namespace {

constexpr double kWindow_s = 0.005;
constexpr double kRelease_s = 0.05;
// No window grows past this many samples (5 ms at about 3.4 GHz), so that the
// conversion to a count stays defined for any finite rate.
constexpr double kLongestWindow = 16777216.0;

// N = round(0.005 fs), halves away from zero, at least 1.
std::size_t window_for(double rate_hz) {
    const double n = std::min(std::max(std::round(kWindow_s * rate_hz), 1.0), kLongestWindow);
    return static_cast<std::size_t>(n);
}

} // namespace

OutputLimiter::OutputLimiter(float sample_rate_hz)
    : window_(window_for(dsp::usable_sample_rate(sample_rate_hz))),
      release_(std::exp(-1.0 / (dsp::usable_sample_rate(sample_rate_hz) * kRelease_s))),
      queue_(window_), gain_ring_(window_, 1.0), ring_sum_(static_cast<double>(window_)),
      delay_ring_(window_) {}

void OutputLimiter::reset() {
    queue_head_ = 0;
    queue_length_ = 0;
    sample_time_ = 0;
    smoothed_gain_ = 1.0;
    std::fill(gain_ring_.begin(), gain_ring_.end(), 1.0);
    ring_sum_ = static_cast<double>(window_);
    std::fill(delay_ring_.begin(), delay_ring_.end(), StereoSample{});
    ring_position_ = 0;
}

StereoSample OutputLimiter::process(float left, float right) {
    // A NaN on the right leaves the left's peak.
    const float peak = std::max(std::fabs(left), std::fabs(right));
    const float required = peak > kCeiling ? kCeiling / peak : 1.0f;

    const auto at = [this](std::size_t offset) -> QueueEntry& {
        return queue_[(queue_head_ + offset) % window_];
    };
    // Gains no smaller than the new one can never be the minimum again.
    while (queue_length_ > 0 && at(queue_length_ - 1).gain >= required) {
        --queue_length_;
    }
    // Entries older than the window leave at the front.
    while (queue_length_ > 0 && at(0).time + window_ <= sample_time_) {
        queue_head_ = (queue_head_ + 1) % window_;
        --queue_length_;
    }
    if (queue_length_ < window_) {
        at(queue_length_) = {sample_time_, required};
        ++queue_length_;
    }
    const double minimum = queue_length_ > 0 ? at(0).gain : 1.0;
    ++sample_time_;

    // Instant attack, 50 ms release.
    smoothed_gain_ =
        minimum < smoothed_gain_ ? minimum : minimum + (smoothed_gain_ - minimum) * release_;
    ring_sum_ = ring_sum_ - gain_ring_[ring_position_] + smoothed_gain_;
    gain_ring_[ring_position_] = smoothed_gain_;
    const auto gain = static_cast<float>(ring_sum_ / static_cast<double>(window_));

    delay_ring_[ring_position_] = {left, right};
    if (++ring_position_ == window_) {
        ring_position_ = 0;
    }
    const StereoSample late = delay_ring_[ring_position_];
    return {late.left * gain, late.right * gain};
}

} // namespace kelvar_dsp::effects::limiter
