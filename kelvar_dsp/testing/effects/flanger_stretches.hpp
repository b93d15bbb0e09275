#pragma once

// Test-only: the flanger settings and signals its tests share.

#include "kelvar_dsp/effects/effect_frame_values.hpp"
#include "kelvar_dsp/effects/flanger/flanger_settings.hpp"

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace kelvar_dsp::effects::testing {

// A plain sweep at full wet: no feedback, no damping, both sides together.
inline FlangerSettings flanger_plain_sweep() {
    return {.rate_hz = 2.0f,
            .depth_ms = 2.0f,
            .delay_ms = 4.0f,
            .feedback = 0.0f,
            .mix = 1.0f,
            .phase_deg = 0.0f,
            .damp_hz = 20000.0f,
            .shape = 0};
}

// A 440 Hz tone at 48 kHz.
inline float flanger_tone(int n) {
    return static_cast<float>(0.6 * std::sin(2.0 * std::numbers::pi * 440.0 * n / 48000.0));
}

// Stretches of settings through every path: damped and undamped loops,
// both shapes, delays held at one sample, a loop held at the write limit,
// hostile values.
struct FlangerStretch {
    int samples;
    FlangerSettings settings;
    float input_gain;
};

inline std::vector<FlangerStretch> flanger_stretches() {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    FlangerSettings busy = flanger_plain_sweep();
    busy.rate_hz = 0.25f;
    busy.depth_ms = 2.0f;
    busy.delay_ms = 3.0f;
    busy.feedback = 0.5f;
    busy.phase_deg = 180.0f;
    busy.damp_hz = 8000.0f;
    std::vector<FlangerStretch> s;
    s.push_back({6000, busy, 1.0f});
    FlangerSettings triangle = busy;
    triangle.shape = 1;
    triangle.feedback = -0.95f;
    triangle.damp_hz = 20000.0f;
    triangle.mix = 0.6f;
    s.push_back({3000, triangle, 1.0f});
    FlangerSettings short_delay = busy;
    short_delay.delay_ms = 0.01f;
    short_delay.depth_ms = 0.05f;
    short_delay.rate_hz = 9.0f;
    short_delay.feedback = 0.9f;
    short_delay.damp_hz = 300.0f;
    short_delay.phase_deg = -90.0f;
    s.push_back({3000, short_delay, 1.0f});
    FlangerSettings growing = busy;
    growing.feedback = 3.0f;
    growing.damp_hz = 20000.0f;
    s.push_back({2000, growing, 40.0f});
    FlangerSettings hostile = busy;
    hostile.rate_hz = kNaN;
    hostile.delay_ms = kInfinity;
    hostile.depth_ms = kNaN;
    hostile.feedback = kNaN;
    hostile.damp_hz = kNaN;
    hostile.mix = kInfinity;
    hostile.phase_deg = kNaN;
    s.push_back({2000, hostile, 1.0f});
    FlangerSettings long_delay = busy;
    long_delay.delay_ms = 29.0f;
    long_delay.depth_ms = 5.0f;
    long_delay.shape = 3;
    s.push_back({3000, long_delay, 1.0f});
    s.push_back({4000, busy, 1.0f});
    FlangerSettings damped_triangle = busy;
    damped_triangle.shape = 1;
    damped_triangle.feedback = 0.7f;
    damped_triangle.damp_hz = 3000.0f;
    s.push_back({3000, damped_triangle, 1.0f});
    return s;
}

// The tone, on the right three times as fast, at the stretch's gain.
inline StereoSample flanger_stretch_input(int n, float gain) {
    return {flanger_tone(n) * gain, flanger_tone(3 * n + 17) * gain};
}

} // namespace kelvar_dsp::effects::testing
