#pragma once

#include <cstdint>

namespace kelvar_dsp::dsp {

// The xorshift32 step (shifts 13 left, 17 right, 5 left): contact bounces,
// chorus drift and bucket-brigade noise draw from it with fixed seeds, so
// the same settings always give the same instrument. A zero state stays
// zero; owners seed it non-zero.
constexpr std::uint32_t xorshift32_next(std::uint32_t x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

struct Xorshift32 {
    std::uint32_t state = 0;

    // Advances the state and returns it.
    std::uint32_t next() {
        state = xorshift32_next(state);
        return state;
    }
};

} // namespace kelvar_dsp::dsp
