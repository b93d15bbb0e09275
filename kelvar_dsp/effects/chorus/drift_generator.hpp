#pragma once

#include "kelvar_dsp/dsp/xorshift32.hpp"

#include <cstdint>

namespace kelvar_dsp::effects {

// Slow random wander of one chorus line: every `interval` samples a new
// target in [-1, 1) is drawn from a seeded xorshift32, and two one-pole
// smoothers in series glide toward it, so the offset never steps.
struct DriftGenerator {
    dsp::Xorshift32 random;
    float target = 0.0f;
    float first = 0.0f;
    float second = 0.0f;
    std::uint32_t counter = 0;

    explicit DriftGenerator(std::uint32_t seed) : random{seed} {}

    // first += (target - first) c; second += (first - second) c.
    float next(std::uint32_t interval, float coefficient) {
        advance_target(interval);
        first += (target - first) * coefficient;
        second += (first - second) * coefficient;
        return second;
    }

    // The counting and drawing part of next, for owners that run the
    // smoothers of both lines on the lanes of one register.
    void advance_target(std::uint32_t interval) {
        if (++counter >= interval) {
            counter = 0;
            // The draw read as a signed 32-bit number, scaled by 2^-31.
            target = static_cast<float>(static_cast<std::int32_t>(random.next())) * 0x1p-31f;
        }
    }
};

} // namespace kelvar_dsp::effects
