#pragma once

// Test-only: settings and input that wander through everything the
// equalizer does, for its plain-computation and block-step tests.

#include "kelvar_dsp/dsp/xorshift32.hpp"
#include "kelvar_dsp/effects/effect_frame_values.hpp"
#include "kelvar_dsp/effects/eq/eq_settings.hpp"

#include <limits>
#include <vector>

namespace kelvar_dsp::effects::eq::testing {

// Settings that change every few hundred samples: bands coming and going,
// moving gains and corners, now and then hostile values, mostly full mix.
inline EqSettings wandering_settings(dsp::Xorshift32& random, int step) {
    const auto uniform = [&random] { return static_cast<float>(random.next() >> 8) * 0x1p-24f; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EqSettings s;
    s.low_cut_hz = uniform() < 0.7f ? 20.0f + 300.0f * uniform() : 20.0f;
    s.low_freq_hz = 30.0f + 500.0f * uniform();
    s.low_gain_db = uniform() < 0.7f ? 40.0f * uniform() - 20.0f : 0.0f;
    s.mid_freq_hz = 100.0f + 8000.0f * uniform();
    s.mid_gain_db = uniform() < 0.8f ? 36.0f * uniform() - 18.0f : 0.005f;
    s.mid_q = 0.05f + 25.0f * uniform() * uniform();
    s.high_freq_hz = 1000.0f + 20000.0f * uniform();
    s.high_gain_db = uniform() < 0.7f ? 40.0f * uniform() - 20.0f : 0.0f;
    s.high_cut_hz = uniform() < 0.7f ? 500.0f + 20000.0f * uniform() : 20000.0f;
    s.mix = step % 4 == 3 ? 1.5f * uniform() - 0.2f : 1.0f;
    if (step % 11 == 5) {
        s.mid_gain_db = nan;
        s.high_cut_hz = -inf;
        s.low_freq_hz = inf;
        s.mix = nan;
    }
    return s;
}

inline float wandering_input(dsp::Xorshift32& random, int n) {
    const float x = static_cast<float>(random.next() >> 8) * 0x1p-23f - 1.0f;
    // Silence long enough for the states to decay to nothing, an input
    // past the held range and inputs that are not finite.
    if (n % 20000 > 15000) {
        return n % 20000 == 17000 ? -0.0f : 0.0f;
    }
    switch (n % 4099) {
    case 7:
        return 1e9f;
    case 8:
        return std::numeric_limits<float>::infinity();
    case 9:
        return std::numeric_limits<float>::quiet_NaN();
    default:
        return x;
    }
}

struct EqStretch {
    int samples;
    EqSettings settings;
};

struct WanderingEq {
    std::vector<EqStretch> stretches;
    // One pair per sample of all the stretches.
    std::vector<StereoSample> input;
};

// 400 stretches of wandering settings, of odd lengths, some shorter than a
// fade and some longer, with their wandering input.
inline WanderingEq wandering_eq() {
    dsp::Xorshift32 random{0x5eed};
    WanderingEq wandering;
    int n = 0;
    for (int step = 0; step < 400; ++step) {
        const EqSettings settings = wandering_settings(random, step);
        const int length = 1 + static_cast<int>(random.next() % (step % 3 == 0 ? 1500u : 97u));
        wandering.stretches.push_back({length, settings});
        for (int i = 0; i < length; ++i, ++n) {
            const float left = wandering_input(random, n);
            const float right = i % 3 == 0 ? -left : 0.5f * wandering_input(random, n);
            wandering.input.push_back({left, right});
        }
    }
    return wandering;
}

} // namespace kelvar_dsp::effects::eq::testing
