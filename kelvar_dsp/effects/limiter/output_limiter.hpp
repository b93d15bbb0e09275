#pragma once

#include "kelvar_dsp/effects/effect_frame_values.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvar_dsp::effects::limiter {

// A look-ahead peak limiter for the final stereo output: the gain that keeps
// every sample of the next 5 ms under -1 dBFS, taken at once when it falls
// and released over 50 ms, averaged over the window and applied to the
// signal delayed by the window. Built for a rate, every store sized there.
class OutputLimiter {
public:
    // 10^(-1/20): -1 dBFS.
    static constexpr float kCeiling = 0.8912509f;

    // A rate that is not finite or not positive builds the limiter for
    // 44100 Hz.
    explicit OutputLimiter(float sample_rate_hz);

    // Back to unity gain with an empty window and silence in the delay.
    void reset();

    // One sample in, the sample of window - 1 samples ago out, scaled by the
    // gain averaged over the window.
    StereoSample process(float left, float right);

    // The window in samples: 5 ms at the rate, to the nearest whole number
    // (halves away from zero), at least 1. The output is window - 1 samples
    // late.
    std::size_t window_samples() const { return window_; }

private:
    struct QueueEntry {
        std::uint64_t time = 0;
        float gain = 1.0f;
    };

    std::size_t window_;
    double release_;
    // The required gains of the last `window_` samples as a monotonic queue
    // (a ring), smallest at the front: its front is the window's minimum.
    std::vector<QueueEntry> queue_;
    std::size_t queue_head_ = 0;
    std::size_t queue_length_ = 0;
    std::uint64_t sample_time_ = 0;
    double smoothed_gain_ = 1.0;
    // The last `window_` smoothed gains with their running sum, and the input
    // pairs they will scale.
    std::vector<double> gain_ring_;
    double ring_sum_;
    std::vector<StereoSample> delay_ring_;
    std::size_t ring_position_ = 0;
};

} // namespace kelvar_dsp::effects::limiter
