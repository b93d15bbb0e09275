#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kelvar_dsp::params::matrix {
struct ModSlotParams;
}

namespace kelvar_dsp::synthesis::tavlin {

inline constexpr int kModSourceCount = 13;
// Offsets are kept per destination value; only 1..25 are ever used.
inline constexpr int kModOffsetCount = 64;

// The modulation source values in source order (Env 1, Env 2, LFO 1, LFO 2,
// Velocity, Key track, Mod wheel, Pitch bend, Aftertouch, Random, Breath,
// Pedal, Pedal latch).
using ModSourceValues = std::array<float, kModSourceCount>;
// Summed slot contributions per destination, in the normalized domain.
using ModOffsets = std::array<float, kModOffsetCount>;

// The sources that carry a value: the raw mod wheel and the smoothed pedal
// and pedal latch; every other source is 0.
ModSourceValues mod_source_values(float mod_wheel, float pedal, float pedal_latch);

void copy_mod_source_values(ModSourceValues& destination, const ModSourceValues& source);

// LFOs, key track, pitch bend and random swing around 0; the others run
// from 0 up.
bool is_bipolar_source(std::uint8_t source);

// One modulation slot's settings for one sample.
struct ModSlotState {
    std::uint8_t source = 0;
    std::uint8_t destination = 0; // 0 none
    std::uint8_t via = 0;         // 0 none, s + 1 for source s
    bool flip = false;
    bool bypass = false;
    float amount = 0.0f;
};

// Reads a slot's settings, stepping its amount smoother once.
ModSlotState read_mod_slot(params::matrix::ModSlotParams& slot);
// Any thread: a slot's settings as they stand now, the amount unsmoothed.
ModSlotState live_mod_slot(const params::matrix::ModSlotParams& slot);

// Not bypassed, aimed at a destination, with a finite amount other than 0.
bool slot_active(const ModSlotState& slot);

// source value (flipped to the other polarity's range when flip is on) x via
// source value (1 without one) x amount.
float slot_contribution(const ModSlotState& slot, const ModSourceValues& sources);

// How many active slots aimed at each switch destination give at least 0.5.
struct SwitchVotes {
    int rotary_speed = 0;
    int rotary_brake = 0;
};

// All offsets 0, then every active slot's contribution added at its
// destination, slot 1 first; returns the switch destinations' votes.
SwitchVotes accumulate_offsets(std::span<const ModSlotState> slots, const ModSourceValues& sources,
                               ModOffsets& offsets);

// An odd number of votes toggles: Slow and Fast swap, Stop stays; the brake
// flips.
std::uint8_t voted_rotary_speed(std::uint8_t speed, int votes);
bool voted_rotary_brake(bool brake, int votes);

} // namespace kelvar_dsp::synthesis::tavlin
