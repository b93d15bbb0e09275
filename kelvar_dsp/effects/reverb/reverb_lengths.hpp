#pragma once

#include <cstdint>

namespace kelvar_dsp::effects {

// The reverbs' line lengths are written in samples at a reference rate and
// scaled to the running rate: 44100 Hz for the Room and Hall networks,
// 29761 Hz for the Plate's.
inline constexpr float kRoomHallReferenceRate_hz = 44100.0f;
inline constexpr float kPlateReferenceRate_hz = 29761.0f;

// n = max(round(L fs / reference), 2), halves away from zero.
std::uint64_t scaled_length(float length_at_reference, float sample_rate_hz,
                            float reference_rate_hz);

// The smallest prime p >= n (2 for n < 2).
std::uint64_t smallest_prime_at_least(std::uint64_t n);

} // namespace kelvar_dsp::effects
