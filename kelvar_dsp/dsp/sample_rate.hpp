#pragma once

#include <algorithm>
#include <cmath>

namespace kelvar_dsp::dsp {

// The rate everything runs at until a host names one, and the rate a part is
// built for when the rate it is given cannot be computed with.
inline constexpr float kDefaultSampleRate_hz = 44100.0f;

// The lowest rate anything is built for. Every clamp of the effects keeps its
// bounds in order from here up: the delay's bucket-brigade clock (1 kHz up to
// 0.45 fs), the reverbs' normalisation sweep (from 31.25 Hz below 0.45 fs),
// the EQ designs (10 Hz up to 0.49 fs), the one-pole corners (10 Hz up to
// 0.45 fs); and the rotary cabinet runs at this rate at the least anyway.
inline constexpr float kLowestSampleRate_hz = 8000.0f;
// The highest: above every rate a host offers, and low enough that every
// line sized from the rate (2.5 s of delay at most) stays a sane allocation.
inline constexpr float kHighestSampleRate_hz = 768000.0f;

// The one rate rule of the plug-in, its effect chain, every effect and the
// limiter: a rate that is not finite or not positive counts as the default
// rate, any other is held within the lowest and highest rate.
inline float usable_sample_rate(float sample_rate_hz) {
    if (!std::isfinite(sample_rate_hz) || sample_rate_hz <= 0.0f) {
        return kDefaultSampleRate_hz;
    }
    return std::min(std::max(sample_rate_hz, kLowestSampleRate_hz), kHighestSampleRate_hz);
}

} // namespace kelvar_dsp::dsp
