#pragma once

#include <array>
#include <cstdint>

namespace kelvar_dsp::synthesis::tavlin {

// Value of the cached snapshot's percussion-on byte before any snapshot has
// been applied; no setting can produce it, so the first comparison always
// reports a change.
inline constexpr std::uint8_t kSnapshotUnseen = 2;

// The organ settings of one audio block. The plug-in builds it from the
// parameters at the start of every block; the render overwrites the
// expression field with the per-sample smoothed expression before the engine
// compares it with its cached copy.
struct EngineSnapshot {
    std::uint8_t percussion_on = 0;
    std::uint8_t percussion_third = 0;
    std::uint8_t percussion_soft = 0;
    std::uint8_t percussion_fast = 0;
    // Drawbar positions 0..8 in footage order 16', 5 1/3', 8', 4', 2 2/3',
    // 2', 1 3/5', 1 1/3', 1'.
    std::array<float, 9> upper_drawbars{};
    std::array<float, 9> lower_drawbars{};
    // Pedal drawbar positions 0..8: 16', then 8'.
    std::array<float, 2> pedal_drawbars{};
    float tuning_hz = 440.0f;
    // Smoothed expression, 0..1.
    float expression = 1.0f;
    std::uint8_t key_compression = 0;
    std::uint8_t vintage = 0;
};

// Field-by-field equality; floats compare with ==, so a NaN field never
// equals anything and always counts as a change.
bool snapshots_equal(const EngineSnapshot& a, const EngineSnapshot& b);

// The percussion flags and the drawbar positions hold the same bits, and no
// drawbar position is NaN.
bool same_registration(const EngineSnapshot& a, const EngineSnapshot& b);

} // namespace kelvar_dsp::synthesis::tavlin
