#pragma once

#include <bit>
#include <cstdint>

namespace kelvar_dsp::dsp {

// How the sound library tells that a value it computes from has changed: by
// its bits. The same bits give the same result again, NaN included, where ==
// would count a NaN as changed for ever and -0 as the same as +0.
inline bool same_bits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

} // namespace kelvar_dsp::dsp
