#include "kelvar_dsp/osc_buffer.hpp"

namespace kelvar_dsp {

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
} // namespace

OscBuffer::OscBuffer() {
    for (auto& sample : samples_) {
        sample.store(0.0f, kRelaxed);
    }
}

void OscBuffer::push(float sample) {
    const std::uint64_t write = write_.load(kRelaxed);
    std::int64_t trigger = trigger_.load(kRelaxed);
    if (trigger == kNoTrigger && sample > kTriggerLevel && previous_.load(kRelaxed) <= 0.0f) {
        trigger = static_cast<std::int64_t>(write);
        trigger_.store(trigger, kRelaxed);
    }
    previous_.store(sample, kRelaxed);
    samples_[write].store(sample, kRelaxed);

    if (trigger != kNoTrigger &&
        (write + 1 + kRingLength - static_cast<std::uint64_t>(trigger)) % kRingLength >=
            kWindowLength) {
        // The 1024th sample from the edge has just been written.
        window_start_.store(static_cast<std::uint64_t>(trigger), kRelaxed);
        trigger_.store(kNoTrigger, kRelaxed);
    } else if ((write + 2) % kRingLength == window_start_.load(kRelaxed)) {
        // The writer would reach the window next sample: move it to the
        // 1024 samples that end with this one.
        window_start_.store((write + kRingLength - (kWindowLength - 1)) % kRingLength, kRelaxed);
    }
    write_.store((write + 1) % kRingLength, kRelaxed);
}

std::array<float, OscBuffer::kWindowLength> OscBuffer::snapshot() const {
    std::array<float, kWindowLength> window{};
    const std::uint64_t start = window_start_.load(kRelaxed);
    for (std::uint64_t i = 0; i < kWindowLength; ++i) {
        window[i] = samples_[(start + i) % kRingLength].load(kRelaxed);
    }
    return window;
}

} // namespace kelvar_dsp
