#pragma once

#include <array>
#include <cstdint>

namespace kelvar_dsp::presets {

// Code points first, first + stride, ... (count of them) lower-case to the
// code point `delta` away.
struct LowerCaseRun {
    std::uint32_t first;
    std::uint16_t count;
    std::int32_t delta;
    std::uint8_t stride;
};

// Sorted by `first`; runs do not overlap.
extern const std::array<LowerCaseRun, 181> kLowerCaseRuns;

} // namespace kelvar_dsp::presets
