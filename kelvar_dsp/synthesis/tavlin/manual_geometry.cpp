/*
 * Gives each manual contact its level trim and maps keys to tonewheels. Trims come from per-bus
 * tables of key runs in decibels. The wheel of a key is its semitone plus the wheel base, folded
 * by whole octaves into the wheel range.
 */
#include "kelvar_dsp/synthesis/tavlin/manual_geometry.hpp"

#include "kelvar_dsp/dsp/decibels.hpp"

#include <array>

namespace kelvar_dsp::synthesis::tavlin {

namespace {

constexpr int kHighestWheel = 91;

// A run of keys sharing one trim: keys up to and including last_key.
struct TrimRun {
    int last_key;
    float gain_db;
};

// Per bus, the trim runs from key 0 upward, ending at key 60.
constexpr std::array<std::array<TrimRun, 6>, ManualGeometry::kBuses> kTrimRuns = {{
    {{{11, -10.0f}, {16, -7.0f}, {23, -3.5f}, {35, 0.0f}, {47, 3.5f}, {60, 7.0f}}},
    {{{14, -3.5f}, {37, 0.0f}, {49, 3.5f}, {60, 7.0f}, {60, 7.0f}, {60, 7.0f}}},
    {{{16, -7.0f}, {21, -3.5f}, {36, 0.0f}, {48, 3.5f}, {60, 7.0f}, {60, 7.0f}}},
    {{{16, -3.5f}, {38, 0.0f}, {60, -3.5f}, {60, -3.5f}, {60, -3.5f}, {60, -3.5f}}},
    {{{13, 7.0f}, {19, 3.5f}, {39, 0.0f}, {49, -3.5f}, {60, -7.0f}, {60, -7.0f}}},
    {{{11, 7.0f}, {14, 3.5f}, {40, 0.0f}, {53, -3.5f}, {60, -7.0f}, {60, -7.0f}}},
    {{{13, 3.5f}, {41, 0.0f}, {49, -3.5f}, {60, -7.0f}, {60, -7.0f}, {60, -7.0f}}},
    {{{42, 0.0f}, {47, -3.5f}, {60, -7.0f}, {60, -7.0f}, {60, -7.0f}, {60, -7.0f}}},
    {{{42, 0.0f}, {60, -7.0f}, {60, -7.0f}, {60, -7.0f}, {60, -7.0f}, {60, -7.0f}}},
}};

} // namespace

// Returns the gain of the first run whose last key is at or above the key. For example, key 12 on
// bus 0 falls in the run ending at 16, so it gets -7 dB, a gain of about 0.4467. Keys above 60 get
// 1.
float ManualGeometry::trim(int key, int bus) {
    for (const TrimRun& run : kTrimRuns[bus]) {
        if (key <= run.last_key) {
            return dsp::db_to_gain(run.gain_db);
        }
    }
    return 1.0f;
}

float PedalGeometry::trim(int, int) {
    return 1.0f;
}

int contact_wheel(int key, int offset, int wheel_base) {
    int semitone = key + offset;
    if (semitone < 0) {
        // Raises a negative semitone by just enough whole octaves to reach 0 or above. For
        // example, key 11 with offset -12 gives -1, then 11, and so wheel 24 with base 13.
        semitone += 12 * ((-semitone + 11) / 12);
    }
    int wheel = semitone + wheel_base;
    if (wheel > kHighestWheel) {
        // Lowers the wheel by just enough octaves to reach 91 or below. For example, key 60 at
        // offset 36 gives 109, and (109 - 91 + 11) / 12 = 2 octaves, so wheel 85.
        wheel -= 12 * ((wheel - kHighestWheel + 11) / 12);
    }
    return wheel;
}

} // namespace kelvar_dsp::synthesis::tavlin
