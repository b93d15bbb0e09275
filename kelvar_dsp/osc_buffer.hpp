#pragma once

// The oscilloscope ring: the audio thread pushes every mono output sample, and
// the editor copies a 1024-sample window that starts at a rising edge when the
// signal has one. Every value is its own atomic with no ordering, so a copy may
// mix two windows; that is harmless for a display and keeps the writer free.

#include <array>
#include <atomic>
#include <cstdint>

namespace kelvar_dsp {

class OscBuffer {
public:
    static constexpr std::uint64_t kRingLength = 2048;
    static constexpr std::uint64_t kWindowLength = 1024;
    // A rising edge arms the trigger only when it clears this level.
    static constexpr float kTriggerLevel = 0.01f;

    OscBuffer();

    // Audio thread, once per output sample.
    void push(float sample);

    // Editor thread: the published window.
    std::array<float, kWindowLength> snapshot() const;

    std::uint64_t window_start() const { return window_start_.load(std::memory_order_relaxed); }

private:
    static constexpr std::int64_t kNoTrigger = -1;

    std::array<std::atomic<float>, kRingLength> samples_;
    std::atomic<std::uint64_t> write_{0};
    std::atomic<std::uint64_t> window_start_{0};
    std::atomic<std::int64_t> trigger_{kNoTrigger};
    std::atomic<float> previous_{0.0f};
};

} // namespace kelvar_dsp
