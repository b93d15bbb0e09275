#pragma once

#include "kelvar_dsp/dsp/float_lanes.hpp"
#include "kelvar_dsp/effects/delay_line.hpp"

#include <cstddef>
#include <cstdint>

namespace kelvar_dsp::effects {

// The reverb's block steps read their lines for a whole run before the run
// writes them: every read reaches further back than the run is long, so
// what a read `ahead` samples later would find then is in the line now,
// that many samples nearer the write position.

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

} // namespace kelvar_dsp::effects
