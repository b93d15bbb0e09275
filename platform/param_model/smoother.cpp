/*
 * Steps a smoothed value toward its target once per sample. The main thread's reset and
 * request_snap store the rate and raise a snap flag. The audio thread's next_changing consumes
 * that flag, starts a new ramp whenever the target moves, then advances the ramp one step and
 * publishes the result for other threads.
 */
#include "platform/param_model/smoother.hpp"

#include <cmath>

namespace platform::params {

Smoother::Smoother(SmoothingStyle style, float initial)
    : style_(style), published_(initial), current_(initial), target_(initial) {}

void Smoother::reset(float sample_rate) {
    if (std::isfinite(sample_rate) && sample_rate > 0.0f) {
        // A non-finite or non-positive rate keeps the previous rate, but the snap is still
        // requested.
        sample_rate_.store(sample_rate, std::memory_order_relaxed);
    }
    request_snap();
}

void Smoother::start_ramp(float target) {
    target_ = target;
    const float rate = sample_rate_.load(std::memory_order_relaxed);
    const float length = std::round(style_.time_ms * 0.001f * rate);
    // Ramps are at most a few seconds long, far inside i32.
    steps_left_ = length >= 1.0f ? static_cast<std::int32_t>(std::fmin(length, 1.0e8f)) : 0;
    if (steps_left_ == 0) {
        current_ = target;
        return;
    }
    // Logarithmic ramps need both ends positive; otherwise the step is additive.
    multiplicative_ = style_.kind == SmoothingKind::Logarithmic && current_ > 0.0f && target > 0.0f;
    if (multiplicative_) {
        step_ = std::exp(std::log(target / current_) / static_cast<float>(steps_left_));
    } else {
        step_ = (target - current_) / static_cast<float>(steps_left_);
    }
}

float Smoother::next_changing(float target) {
    // The relaxed load avoids the atomic exchange in the common case; the exchange clears the
    // flag, so one request snaps once.
    if (snap_requested_.load(std::memory_order_relaxed) &&
        snap_requested_.exchange(false, std::memory_order_acquire)) {
        current_ = target;
        target_ = target;
        steps_left_ = 0;
    } else if (style_.kind == SmoothingKind::None) {
        current_ = target;
        target_ = target;
    } else if (target != target_) {
        start_ramp(target);
    }

    if (steps_left_ > 0) {
        --steps_left_;
        // The final step assigns the target itself, so rounding in the accumulated steps cannot
        // leave the value short.
        if (steps_left_ == 0) {
            current_ = target_;
        } else if (multiplicative_) {
            current_ *= step_;
        } else {
            current_ += step_;
        }
    }
    published_.store(current_, std::memory_order_relaxed);
    return current_;
}

} // namespace platform::params
