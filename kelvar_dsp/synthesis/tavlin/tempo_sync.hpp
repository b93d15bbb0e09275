#pragma once

#include <cstdint>
#include <optional>

namespace kelvar_dsp::params::fx {
struct DelayParams;
}

namespace kelvar_dsp::synthesis::tavlin {

// Tempo used when the host gives none, or one that is not a number.
inline constexpr float kDefaultTempo_bpm = 120.0f;

// The rate in Hz of an LFO locked to `division` at `tempo_bpm`, or nothing
// for division 0 (and values outside 1..12). The tempo is clamped to
// 1..999 BPM; one that is not finite counts as 120. The rate may lie
// outside the rate parameter's range.
std::optional<float> tempo_synced_rate(std::uint8_t division, float tempo_bpm);

// The delay time in seconds locked to the delay group's sync division at
// `tempo_bpm`, within the delay time parameter's range, or nothing when the
// division is outside 1..12. A tempo below 1 counts as 1, one that is not
// a number as 120.
std::optional<float> synced_delay_time(const params::fx::DelayParams& delay, float tempo_bpm);

} // namespace kelvar_dsp::synthesis::tavlin
