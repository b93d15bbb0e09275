#pragma once

#include "kelvar_dsp/dsp/float_lanes.hpp"
#include "kelvar_dsp/effects/delay_line.hpp"
#include "kelvar_dsp/effects/delay_line_lanes.hpp"

#include <algorithm>
#include <cstddef>

namespace kelvar_dsp::effects {

// The reads of a line at a fixed delay for the next `count` samples, made
// before any of them is written: sample k reads where a read at this moment
// reads k samples nearer, its write position being k further on. So each is
// exactly the DelayLine::read of its own sample as long as `count` is at most
// floor(delay): no sample reads a write of the stretch. `delay_samples` is
// already clamped (DelayLine::clamp_delay). Four samples at a time into `out`,
// rounded up to a whole four; the lanes past the stretch repeat its last
// sample.
inline void read_stretch(const DelayLine& line, float delay_samples, std::size_t count,
                         float* out) {
    using namespace dsp::lanes;
    // delay_samples >= 1, so the conversion truncates to its floor.
    const auto whole = static_cast<std::size_t>(delay_samples);
    const Lanes fraction = splat(delay_samples - static_cast<float>(whole));
    for (std::size_t k = 0; k < count; k += 4) {
        Lanes taps[4];
        for (std::size_t j = 0; j < 4; ++j) {
            taps[j] = line.reversed_taps(whole - std::min(k + j, count - 1));
        }
        // Rows become taps: taps[0] then holds s(i + 2) of every sample.
        _MM_TRANSPOSE4_PS(taps[0], taps[1], taps[2], taps[3]);
        _mm_storeu_ps(out + k, interpolate_lanes(fraction, taps[3], taps[2], taps[1], taps[0]));
    }
}

} // namespace kelvar_dsp::effects
