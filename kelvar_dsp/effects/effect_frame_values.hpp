#pragma once

#include <array>
#include <cstdint>

namespace kelvar_dsp::effects {

// The effect kinds; the value indexes every per-kind array of the chain and
// is what the rack order holds.
enum class EffectKind : std::uint8_t {
    Filter = 0,
    Distortion = 1,
    Chorus = 2,
    Flanger = 3,
    Delay = 4,
    Reverb = 5,
    Eq = 6,
    Rotary = 7,
};

inline constexpr int kEffectKindCount = 8;

using EffectSwitches = std::array<std::uint8_t, kEffectKindCount>;
using EffectOrder = std::array<std::uint8_t, kEffectKindCount>;

// The effect settings of one sample after smoothing, tempo sync and
// modulation. Frequencies in Hz, gains in dB, times in seconds.
struct EffectFrameValues {
    float dist_drive = 0.0f;
    float dist_tone = 0.0f;
    float dist_mix = 0.0f;
    float dist_bias = 0.0f;
    float dist_low_cut = 0.0f;
    float dist_presence = 0.0f;
    float dist_xover = 0.0f;
    float dist_keep = 0.0f;
    float chorus_rate = 0.0f;
    float chorus_depth = 0.0f;
    float chorus_delay = 0.0f;
    float chorus_mix = 0.0f;
    float chorus_spread = 0.0f;
    float chorus_phase = 0.0f;
    float chorus_tone = 0.0f;
    float chorus_drift = 0.0f;
    float delay_time = 0.0f;
    float delay_feedback = 0.0f;
    float delay_mix = 0.0f;
    float delay_low_cut = 0.0f;
    float delay_high_cut = 0.0f;
    float reverb_size = 0.0f;
    float reverb_damp = 0.0f;
    float reverb_width = 0.0f;
    float reverb_mix = 0.0f;
    float flanger_rate = 0.0f;
    float flanger_depth = 0.0f;
    float flanger_delay = 0.0f;
    float flanger_feedback = 0.0f;
    float flanger_mix = 0.0f;
    float flanger_phase = 0.0f;
    float flanger_damp = 0.0f;
    float fxfilter_cutoff = 0.0f;
    float fxfilter_res = 0.0f;
    float fxfilter_mix = 0.0f;
    float eq_low_cut = 0.0f;
    float eq_low_freq = 0.0f;
    float eq_low_gain = 0.0f;
    float eq_mid_freq = 0.0f;
    float eq_mid_gain = 0.0f;
    float eq_mid_q = 0.0f;
    float eq_high_freq = 0.0f;
    float eq_high_gain = 0.0f;
    float eq_high_cut = 0.0f;
    float eq_mix = 0.0f;
    float rotary_distance = 0.0f;
    float rotary_spread = 0.0f;
    float rotary_balance = 0.0f;
    float rotary_mix = 0.0f;
    std::uint8_t rotary_speed = 1; // 0 Stop, 1 Slow, 2 Fast
    std::uint8_t rotary_brake = 0;
    std::uint8_t chorus_voices = 1;
    std::uint8_t fxfilter_mode = 0;
    std::uint8_t delay_type = 0;
    std::uint8_t dist_shape = 0;
    std::uint8_t reverb_type = 0;
    std::uint8_t chorus_shape = 0;
    std::uint8_t flanger_shape = 0;

    // Field by field: the padding at the end holds no value.
    friend bool operator==(const EffectFrameValues&, const EffectFrameValues&) = default;
};

struct StereoSample {
    float left = 0.0f;
    float right = 0.0f;
};

} // namespace kelvar_dsp::effects
