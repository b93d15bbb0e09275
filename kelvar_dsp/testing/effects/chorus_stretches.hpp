#pragma once

// Test-only: the chorus settings and signals its tests share.

#include "kelvar_dsp/effects/chorus/chorus_settings.hpp"
#include "kelvar_dsp/effects/effect_frame_values.hpp"

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace kelvar_dsp::effects::testing {

// Two voices at full wet, sweeping gently, nothing else on.
inline ChorusSettings chorus_full_wet() {
    return {.rate_hz = 0.8f,
            .depth_ms = 3.0f,
            .delay_ms = 12.0f,
            .mix = 1.0f,
            .spread = 1.0f,
            .phase_deg = 90.0f,
            .tone_hz = 20000.0f,
            .drift = 0.0f,
            .voices = 2,
            .shape = 0};
}

// Two detuned tones at 48 kHz, different on each side.
inline StereoSample chorus_tones(int n) {
    const double t = n / 48000.0;
    return {static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 220.0 * t) +
                               0.3 * std::sin(2.0 * std::numbers::pi * 1330.0 * t)),
            static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 330.0 * t) +
                               0.3 * std::sin(2.0 * std::numbers::pi * 970.0 * t))};
}

struct ChorusStretch {
    int samples;
    ChorusSettings settings;
};

// Stretches of settings that walk through every path of the step: four
// voices with drift and tone, count and shape changes (their cross-fades and
// blends), one voice, short and clamped delays, fast sweeps, hostile values.
inline std::vector<ChorusStretch> chorus_stretches() {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    ChorusSettings busy = chorus_full_wet();
    busy.voices = 4;
    busy.drift = 0.3f;
    busy.tone_hz = 8000.0f;
    std::vector<ChorusStretch> s;
    s.push_back({6000, busy});
    ChorusSettings two = busy;
    two.voices = 2;
    two.spread = 0.5f;
    two.shape = 1;
    s.push_back({3000, two});
    ChorusSettings three = two;
    three.voices = 3;
    three.phase_deg = -45.0f;
    three.drift = 0.0f;
    three.tone_hz = 20000.0f;
    s.push_back({3000, three});
    ChorusSettings one = busy;
    one.voices = 1;
    one.mix = 0.7f;
    s.push_back({3000, one});
    ChorusSettings fast = busy;
    fast.rate_hz = 7.0f;
    fast.depth_ms = 10.0f;
    fast.delay_ms = 1.0f;
    fast.drift = 1.0f;
    fast.phase_deg = 400.0f;
    s.push_back({2000, fast});
    ChorusSettings long_delay = busy;
    long_delay.delay_ms = 44.9f;
    long_delay.depth_ms = 40.0f;
    long_delay.rate_hz = -3.0f;
    long_delay.voices = 3;
    long_delay.shape = 2;
    s.push_back({3000, long_delay});
    ChorusSettings hostile = busy;
    hostile.rate_hz = kNaN;
    hostile.delay_ms = kInfinity;
    hostile.depth_ms = kNaN;
    hostile.tone_hz = kNaN;
    hostile.spread = kInfinity;
    hostile.voices = 0;
    s.push_back({2000, hostile});
    s.push_back({4000, busy});
    ChorusSettings four_triangles = busy;
    four_triangles.shape = 1;
    s.push_back({3000, four_triangles});
    ChorusSettings one_triangle = four_triangles;
    one_triangle.voices = 1;
    one_triangle.drift = 0.5f;
    s.push_back({3000, one_triangle});
    ChorusSettings plain = busy;
    plain.drift = 0.0f;
    plain.tone_hz = 20000.0f;
    s.push_back({3000, plain});
    return s;
}

} // namespace kelvar_dsp::effects::testing
