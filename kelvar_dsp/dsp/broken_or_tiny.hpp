#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace kelvar_dsp::dsp {

// Whether a recursive filter's pair of states must start over from rest:
// either stopped being finite, or both fell below `tiny` (a positive normal
// number). The filters ask this after every step, so it is worked on the
// bit patterns, where magnitudes order as their patterns do and every
// pattern at or above infinity's is infinite or NaN: a few integer
// instructions that leave the floating-point units to the filter.
inline bool broken_or_tiny(float state1, float state2, float tiny) {
    constexpr std::uint32_t kMagnitudeBits = 0x7fffffffu;
    constexpr std::uint32_t kInfinityBits = 0x7f800000u;
    const std::uint32_t larger = std::max(std::bit_cast<std::uint32_t>(state1) & kMagnitudeBits,
                                          std::bit_cast<std::uint32_t>(state2) & kMagnitudeBits);
    const std::uint32_t tiny_bits = std::bit_cast<std::uint32_t>(tiny);
    // Below tiny the difference wraps past every finite magnitude's.
    return larger - tiny_bits >= kInfinityBits - tiny_bits;
}

} // namespace kelvar_dsp::dsp
