#pragma once

#include <array>
#include <cstdint>

namespace kelvar_dsp::synthesis::tavlin {

// Upper and lower manuals: 61 keys from MIDI note 36, one contact per
// drawbar (16', 5 1/3', 8', 4', 2 2/3', 2', 1 3/5', 1 1/3', 1').
struct ManualGeometry {
    static constexpr int kKeys = 61;
    static constexpr int kBuses = 9;
    // Wheel of key 0 at offset 0.
    static constexpr int kWheelBase = 13;
    // Semitones above the key's own wheel, per bus.
    static constexpr std::array<int, kBuses> kBusOffsets = {-12, 7, 0, 12, 19, 24, 28, 31, 36};
    // Linear level of key `key` on bus `bus`.
    static float trim(int key, int bus);
};

// Pedal manual: 25 keys from MIDI note 24, one contact per harmonic (1st,
// 2nd, 3rd, 4th, 6th, 8th, 10th, 12th).
struct PedalGeometry {
    static constexpr int kKeys = 25;
    static constexpr int kBuses = 8;
    static constexpr int kWheelBase = 1;
    static constexpr std::array<int, kBuses> kBusOffsets = {0, 12, 19, 24, 31, 36, 40, 43};
    static float trim(int key, int bus);
};

// Wheel 1..91 that key `key` feeds on a bus `offset` semitones above it;
// keys beyond the wheel set fold back by whole octaves.
int contact_wheel(int key, int offset, int wheel_base);

} // namespace kelvar_dsp::synthesis::tavlin
