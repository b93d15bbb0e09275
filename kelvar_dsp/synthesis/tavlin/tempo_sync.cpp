/*
 * Turns a sync division index and a host tempo into an LFO rate in Hz or a delay time in seconds,
 * using two tables indexed by division, with index 0 meaning free running. Both functions answer
 * nothing for indices outside 1..12, but they treat the tempo differently. The rate clamps the
 * tempo to 1..999 BPM and takes any non-finite value as the default. The delay time replaces only
 * NaN, floors the tempo at 1 and then clamps its result to the time parameter's range.
 */
#include "kelvar_dsp/synthesis/tavlin/tempo_sync.hpp"

#include "kelvar_dsp/params/fx/effect_groups.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace kelvar_dsp::synthesis::tavlin {

namespace {

// Entry 0 of each table is never read, because is_synced rejects division 0.
constexpr int kSyncDivisions = 13;
// Beats per division: 4/1, 2/1, 1/1, 1/2, 1/4, 1/4T, 1/8D, 1/8, 1/8T, 1/16,
// 1/16T, 1/32.
constexpr std::array<float, kSyncDivisions> kDivisionBeats = {
    0.0f,  16.0f, 8.0f,        4.0f,  2.0f,        1.0f,  0.6666667f,
    0.75f, 0.5f,  0.33333334f, 0.25f, 0.16666667f, 0.125f};
// Division length in seconds at 1 BPM.
constexpr std::array<float, kSyncDivisions> kDivisionSecondsAtOneBpm = {
    0.0f, 960.0f, 480.0f, 240.0f, 120.0f, 60.0f, 40.0f, 45.0f, 30.0f, 20.0f, 15.0f, 10.0f, 7.5f};
constexpr float kMinTempo_bpm = 1.0f;
constexpr float kMaxTempo_bpm = 999.0f;
constexpr float kSecondsPerMinute = 60.0f;

// The upper bound keeps the index inside both 13-entry tables for any input.
bool is_synced(int division) {
    return division >= 1 && division < kSyncDivisions;
}

} // namespace

std::optional<float> tempo_synced_rate(std::uint8_t division, float tempo_bpm) {
    if (!is_synced(division)) {
        return std::nullopt;
    }
    const float bpm = std::isfinite(tempo_bpm) ? std::clamp(tempo_bpm, kMinTempo_bpm, kMaxTempo_bpm)
                                               : kDefaultTempo_bpm;
    // Example: division 5 (1 beat) at 120 BPM gives 120 / 60 / 1 = 2 Hz; division 11 gives 2 /
    // 0.16666667 = 12 Hz.
    return bpm / kSecondsPerMinute / kDivisionBeats[division];
}

std::optional<float> synced_delay_time(const params::fx::DelayParams& delay, float tempo_bpm) {
    const std::int32_t division = delay.sync.value();
    if (!is_synced(division)) {
        return std::nullopt;
    }
    // Only NaN is replaced here. +infinity passes max and gives 0 s, which the clamp below raises
    // to the shortest time.
    const float bpm =
        std::isnan(tempo_bpm) ? kDefaultTempo_bpm : std::max(tempo_bpm, kMinTempo_bpm);
    const auto& range = delay.time.range();
    const float shortest_s = range.unnormalize_f32(0.0f);
    const float longest_s = range.unnormalize_f32(1.0f);
    // Example: division 5 at 120 BPM is 60 / 120 = 0.5 s; division 12 at 300 BPM is 7.5 / 300 =
    // 0.025 s.
    return std::clamp(kDivisionSecondsAtOneBpm[division] / bpm, shortest_s, longest_s);
}

} // namespace kelvar_dsp::synthesis::tavlin
