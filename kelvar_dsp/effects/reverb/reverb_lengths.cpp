#include "kelvar_dsp/effects/reverb/reverb_lengths.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_dsp::effects {

namespace {
constexpr std::uint64_t kShortestLength = 2;

bool is_prime(std::uint64_t n) {
    if (n < 2) {
        return false;
    }
    for (std::uint64_t divisor = 2; divisor * divisor <= n; ++divisor) {
        if (n % divisor == 0) {
            return false;
        }
    }
    return true;
}
} // namespace

std::uint64_t scaled_length(float length_at_reference, float sample_rate_hz,
                            float reference_rate_hz) {
    // std::round rounds halves away from zero. The product stays far below
    // 2^53 for the held rates, so the conversion is exact and defined.
    const double scaled =
        std::round(static_cast<double>(length_at_reference) * static_cast<double>(sample_rate_hz) /
                   static_cast<double>(reference_rate_hz));
    return std::max(static_cast<std::uint64_t>(std::max(scaled, 0.0)), kShortestLength);
}

std::uint64_t smallest_prime_at_least(std::uint64_t n) {
    std::uint64_t candidate = std::max(n, kShortestLength);
    while (!is_prime(candidate)) {
        ++candidate;
    }
    return candidate;
}

} // namespace kelvar_dsp::effects
