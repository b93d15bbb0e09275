#pragma once

#include <atomic>
#include <cstdint>

namespace platform::params {

enum class SmoothingKind : std::uint8_t { None, Linear, Logarithmic };

struct SmoothingStyle {
    SmoothingKind kind = SmoothingKind::None;
    float time_ms = 0.0f;

    static SmoothingStyle none() { return {}; }
    static SmoothingStyle linear(float time_ms) { return {SmoothingKind::Linear, time_ms}; }
    // Multiplicative steps, for gains: equal ratios per sample. Both ends must be positive;
    // otherwise the ramp falls back to linear.
    static SmoothingStyle logarithmic(float time_ms) {
        return {SmoothingKind::Logarithmic, time_ms};
    }
};

// Follows a parameter's target value one step per sample.
//
// Threads: the adapter writes the target (an atomic of the parameter) and may ask
// for a snap (activation, state restore); the audio thread alone calls next() and owns
// the ramp. The current smoothed value is published as an atomic for other readers.
class Smoother {
public:
    explicit Smoother(SmoothingStyle style, float initial);

    SmoothingStyle style() const { return style_; }

    // Main thread: the rate the ramp length is computed for, and a request that the next
    // step jumps to the target. Used on activation and after a state restore.
    void reset(float sample_rate);
    void request_snap() { snap_requested_.store(true, std::memory_order_release); }

    // Audio thread: one step toward target; returns the new smoothed value. Inline for the
    // common settled case, since the render steps every smoothed parameter every sample.
    float next(float target) {
        if (steps_left_ == 0 && target == target_ &&
            !snap_requested_.load(std::memory_order_relaxed)) {
            return current_;
        }
        return next_changing(target);
    }

    // Audio thread: the last step left a ramp under way, so the next step moves the value
    // even while the target stays. When it is false and neither the target changed nor a
    // snap was asked for, the next step returns the last value unchanged.
    bool ramping() const { return steps_left_ > 0; }

    // Any thread: the value the last step produced.
    float current() const { return published_.load(std::memory_order_relaxed); }

private:
    float next_changing(float target);
    void start_ramp(float target);

    SmoothingStyle style_;
    std::atomic<float> sample_rate_{44100.0f};
    std::atomic<bool> snap_requested_{true};
    std::atomic<float> published_;

    // Owned by the audio thread.
    float current_;
    float target_;
    float step_ = 0.0f;
    std::int32_t steps_left_ = 0;
    bool multiplicative_ = false;
};

} // namespace platform::params
