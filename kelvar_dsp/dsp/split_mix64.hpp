#pragma once

#include <cstdint>

namespace kelvar_dsp::dsp {

inline constexpr std::uint64_t kSplitMix64Increment = 0x9E3779B97F4A7C15ull;

// The SplitMix64 output function.
constexpr std::uint64_t split_mix64_mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// One SplitMix64 step from `state`: advance by the increment, then mix.
constexpr std::uint64_t split_mix64_next(std::uint64_t state) {
    return split_mix64_mix(state + kSplitMix64Increment);
}

// A 64-bit draw as a uniform double in [0, 1), from its upper 53 bits.
constexpr double split_mix64_unit(std::uint64_t draw) {
    return static_cast<double>(draw >> 11) * 0x1.0p-53;
}

} // namespace kelvar_dsp::dsp
