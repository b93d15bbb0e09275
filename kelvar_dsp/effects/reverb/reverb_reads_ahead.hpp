#pragma once

#include "kelvar_dsp/dsp/float_lanes.hpp"
#include "kelvar_dsp/effects/delay_line.hpp"
#include "kelvar_dsp/effects/delay_line_lanes.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kelvar_dsp::effects {

// The reverb's block steps read their lines for a whole run before the run
// writes them: every read reaches further back than the run is long, so
// what a read `ahead` samples later would find then is in the line now,
// that many samples nearer the write position.

// run(left, right, count) over the spans in turn, at most `longest`
// samples at a time: a network's block step in runs it can read ahead for.
template <typename Run>
void for_each_run(std::span<float> left, std::span<float> right, std::size_t longest, Run run) {
    for (std::size_t done = 0; done < left.size();) {
        const std::size_t count = std::min(left.size() - done, longest);
        run(left.data() + done, right.data() + done, count);
        done += count;
    }
}

// line.read_at(back) at each of the four samples first .. first + 3 after
// the line's next write (before that sample's write), lane by lane: four
// neighbours in the line. Needs back >= first + 4.
inline dsp::lanes::Lanes read_at_four_ahead(const DelayLine& line, std::uint64_t back,
                                            std::size_t first) {
    return line.reversed_taps(static_cast<std::size_t>(back) - first - 3);
}

// line.read_at(back) at the sample `ahead` samples after the line's next
// write, before that sample's write. Needs back > ahead.
inline float read_at_ahead(const DelayLine& line, std::uint64_t back, std::size_t ahead) {
    return line.read_at(back - ahead);
}

// line.read(delay_samples) at the sample `ahead` samples after the line's
// next write, before that sample's write. Needs every tap older than
// `ahead` samples: floor of the clamped delay > ahead.
inline float read_ahead(const DelayLine& line, float delay_samples, std::size_t ahead) {
    const float d = DelayLine::clamp_delay(delay_samples, line.longest_delay());
    // d >= 1, so the conversion truncates to floor(d).
    const auto whole = static_cast<std::size_t>(d);
    const std::array<float, 4> s = line.taps(whole - ahead);
    return DelayLine::interpolate(d - static_cast<float>(whole), s[0], s[1], s[2], s[3]);
}

// read_ahead of one line at four samples in a row, lane i reading delays
// lane i at ahead = first + i; `longest` holds line.longest_delay() on
// every lane. Where the four share their whole delay, each tap of the four
// lies one sample after the other's in the line, and two loads fetch the
// seven samples they span.
inline dsp::lanes::Lanes read_four_ahead(const DelayLine& line, dsp::lanes::Lanes delays,
                                         dsp::lanes::Lanes longest, std::size_t first) {
    using namespace dsp::lanes;
    // max(1, NaN) is 1, as in DelayLine::clamp_delay.
    const Lanes d = std_min(std_max(splat(1.0f), delays), longest);
    // d >= 1 and far below 2^31: truncation is floor.
    const __m128i whole = _mm_cvttps_epi32(d);
    const __m128i same = _mm_cmpeq_epi32(whole, _mm_shuffle_epi32(whole, 0));
    if (_mm_movemask_ps(_mm_castsi128_ps(same)) == 0xF) {
        // Tap s(w - 1 + j) of sample first + i lies w + first - i - j back
        // from the write position now: `newer` holds s(w - 1) of each
        // sample, `older` s(w + 2), the two in between are shuffled out.
        const auto back = static_cast<std::size_t>(_mm_cvtsi128_si32(whole)) - first;
        const Lanes older = line.reversed_taps(back);
        const Lanes newer = line.reversed_taps(back - 3);
        return interpolate_lanes(d - _mm_cvtepi32_ps(whole), newer,
                                 _mm_shuffle_ps(older, newer, _MM_SHUFFLE(2, 1, 3, 2)),
                                 _mm_shuffle_ps(older, newer, _MM_SHUFFLE(1, 0, 2, 1)), older);
    }
    alignas(16) float delay[4];
    _mm_store_ps(delay, delays);
    return _mm_setr_ps(read_ahead(line, delay[0], first), read_ahead(line, delay[1], first + 1),
                       read_ahead(line, delay[2], first + 2),
                       read_ahead(line, delay[3], first + 3));
}

} // namespace kelvar_dsp::effects
