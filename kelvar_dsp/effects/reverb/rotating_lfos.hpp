#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

namespace kelvar_dsp::effects {

// N sine and cosine pairs, each turned by its own fixed rotation every
// sample: s' = s cos w + c sin w, c' = c cos w - s sin w. Rounding slowly
// changes a pair's length, so every 4096 steps each pair is divided back to
// unit length. The pairs are stored lane by lane so the N rotations run
// together. The Hall turns eight (one per line), the Plate one for its two
// tank halves.
template <std::size_t N>
struct RotatingLfos {
    static constexpr std::uint32_t kRenormalisePeriod = 4096;

    std::array<float, N> sine{};
    std::array<float, N> cosine{};
    std::array<float, N> rotation_sine{};
    std::array<float, N> rotation_cosine{};
    // Steps since the last renormalisation; all pairs turn in lockstep.
    std::uint32_t counter = 0;

    // Pair k starts at (sin phase, cos phase) and turns at rate_hz.
    void set(std::size_t k, double phase, double rate_hz, float sample_rate_hz) {
        const double step = 2.0 * std::numbers::pi * rate_hz / static_cast<double>(sample_rate_hz);
        sine[k] = static_cast<float>(std::sin(phase));
        cosine[k] = static_cast<float>(std::cos(phase));
        rotation_sine[k] = static_cast<float>(std::sin(step));
        rotation_cosine[k] = static_cast<float>(std::cos(step));
    }

    void advance() {
        for (std::size_t k = 0; k < N; ++k) {
            const float s = sine[k] * rotation_cosine[k] + cosine[k] * rotation_sine[k];
            const float c = cosine[k] * rotation_cosine[k] - sine[k] * rotation_sine[k];
            sine[k] = s;
            cosine[k] = c;
        }
        if (++counter == kRenormalisePeriod) {
            counter = 0;
            for (std::size_t k = 0; k < N; ++k) {
                const float length = std::sqrt(sine[k] * sine[k] + cosine[k] * cosine[k]);
                sine[k] /= length;
                cosine[k] /= length;
            }
        }
    }
};

} // namespace kelvar_dsp::effects
