#pragma once

#include "kelvar_dsp/dsp/float_lanes.hpp"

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

    alignas(16) std::array<float, N> sine{};
    alignas(16) std::array<float, N> cosine{};
    alignas(16) std::array<float, N> rotation_sine{};
    alignas(16) std::array<float, N> rotation_cosine{};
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

    // advance() `count` times, the sines after step n into sines[n]; the
    // pairs stay in registers between the renormalisations.
    void advance_run(std::size_t count, std::array<float, N>* sines) requires(N % 4 == 0) {
        constexpr std::size_t kGroups = N / 4;
        dsp::lanes::Lanes s[kGroups];
        dsp::lanes::Lanes c[kGroups];
        dsp::lanes::Lanes rs[kGroups];
        dsp::lanes::Lanes rc[kGroups];
        for (std::size_t g = 0; g < kGroups; ++g) {
            s[g] = _mm_load_ps(&sine[4 * g]);
            c[g] = _mm_load_ps(&cosine[4 * g]);
            rs[g] = _mm_load_ps(&rotation_sine[4 * g]);
            rc[g] = _mm_load_ps(&rotation_cosine[4 * g]);
        }
        for (std::size_t n = 0; n < count; ++n) {
            for (std::size_t g = 0; g < kGroups; ++g) {
                const dsp::lanes::Lanes next_sine = s[g] * rc[g] + c[g] * rs[g];
                c[g] = c[g] * rc[g] - s[g] * rs[g];
                s[g] = next_sine;
            }
            if (++counter == kRenormalisePeriod) {
                counter = 0;
                for (std::size_t g = 0; g < kGroups; ++g) {
                    _mm_store_ps(&sine[4 * g], s[g]);
                    _mm_store_ps(&cosine[4 * g], c[g]);
                }
                renormalise();
                for (std::size_t g = 0; g < kGroups; ++g) {
                    s[g] = _mm_load_ps(&sine[4 * g]);
                    c[g] = _mm_load_ps(&cosine[4 * g]);
                }
            }
            for (std::size_t g = 0; g < kGroups; ++g) {
                _mm_storeu_ps(&sines[n][4 * g], s[g]);
            }
        }
        for (std::size_t g = 0; g < kGroups; ++g) {
            _mm_store_ps(&sine[4 * g], s[g]);
            _mm_store_ps(&cosine[4 * g], c[g]);
        }
    }

    void advance() {
        if constexpr (N % 4 == 0) {
            // Four pairs per register, the same products and sums.
            for (std::size_t k = 0; k < N; k += 4) {
                const dsp::lanes::Lanes s0 = _mm_load_ps(&sine[k]);
                const dsp::lanes::Lanes c0 = _mm_load_ps(&cosine[k]);
                const dsp::lanes::Lanes rs = _mm_load_ps(&rotation_sine[k]);
                const dsp::lanes::Lanes rc = _mm_load_ps(&rotation_cosine[k]);
                _mm_store_ps(&sine[k], s0 * rc + c0 * rs);
                _mm_store_ps(&cosine[k], c0 * rc - s0 * rs);
            }
        } else {
            for (std::size_t k = 0; k < N; ++k) {
                const float s = sine[k] * rotation_cosine[k] + cosine[k] * rotation_sine[k];
                const float c = cosine[k] * rotation_cosine[k] - sine[k] * rotation_sine[k];
                sine[k] = s;
                cosine[k] = c;
            }
        }
        if (++counter == kRenormalisePeriod) {
            counter = 0;
            renormalise();
        }
    }

    void renormalise() {
        for (std::size_t k = 0; k < N; ++k) {
            const float length = std::sqrt(sine[k] * sine[k] + cosine[k] * cosine[k]);
            sine[k] /= length;
            cosine[k] /= length;
        }
    }
};

} // namespace kelvar_dsp::effects
