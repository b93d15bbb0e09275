#include "kelvar_dsp/effects/reverb/room_reverb.hpp"

#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/effects/reverb/reverb_lengths.hpp"

#include <algorithm>

namespace kelvar_dsp::effects {

namespace {
// Lengths in samples at 44100 Hz.
constexpr std::array<float, RoomReverb::kCombsPerSide> kLeftCombLengths = {
    1116.0f, 1188.0f, 1277.0f, 1356.0f, 1422.0f, 1491.0f, 1557.0f, 1617.0f};
constexpr float kRightCombOffset = 23.0f;
constexpr std::array<float, 2 * RoomReverb::kAllPassesPerSide> kAllPassLengths = {
    556.0f, 441.0f, 341.0f, 225.0f, // left, in series order
    579.0f, 464.0f, 364.0f, 248.0f, // right
};
// The Room's all-passes run the fixed form; the coefficient only records it.
constexpr float kRoomAllPassCoefficient = 0.5f;
} // namespace

RoomReverb::RoomReverb(float sample_rate_hz)
    : sample_rate_(sample_rate_hz),
      all_passes_(reverb_all_passes(kAllPassLengths, kRoomAllPassCoefficient, sample_rate_hz)) {
    std::uint32_t total = 0;
    int k = 0;
    for (const float offset : {0.0f, kRightCombOffset}) {
        for (const float length : kLeftCombLengths) {
            // A few thousand samples even at the highest rate.
            lengths_[k] = static_cast<std::uint32_t>(
                scaled_length(length + offset, sample_rate_hz, kRoomHallReferenceRate_hz));
            starts_[k] = total;
            total += lengths_[k];
            ++k;
        }
    }
    storage_.assign(total, 0.0f);
}

void RoomReverb::clear() {
    std::fill(storage_.begin(), storage_.end(), 0.0f);
    positions_.fill(0);
    damping_states_.fill(0.0f);
    for (ReverbAllPass& all_pass : all_passes_) {
        all_pass.clear();
    }
}

void RoomReverb::configure(float size, float damp) {
    const double decay_time_s = room_decay_time_s(size);
    const double pole = damping_pole(damping_cutoff_hz(damp), sample_rate_);
    double left_gain_sum = 0.0;
    double blend_sum = 0.0;
    for (int k = 0; k < kCombCount; ++k) {
        const LineParams p = line_params(lengths_[k], decay_time_s, pole, sample_rate_);
        gains_[k] = p.gain;
        blends_[k] = p.blend;
        damping_ = p.damping;
        if (k < kCombsPerSide) {
            left_gain_sum += p.gain;
        }
        blend_sum += p.blend;
    }
    // The loop gain is averaged over the left combs, the blend over all sixteen.
    gain_ = loop_output_gain(LoopNormalisation::Room, left_gain_sum / kCombsPerSide,
                             blend_sum / kCombCount, pole, sample_rate_);
}

StereoSample RoomReverb::process(float left, float right) {
    const float mono = (left + right) / 2.0f;
    Lanes read{};
    for (int k = 0; k < kCombCount; ++k) {
        read[k] = storage_[starts_[k] + positions_[k]];
    }
    Lanes feedback{};
    for (int k = 0; k < kCombCount; ++k) {
        damping_states_[k] =
            dsp::flush_to_zero((1.0f - damping_) * read[k] + damping_ * damping_states_[k]);
        feedback[k] = dsp::flush_to_zero(
            gains_[k] * (blends_[k] * read[k] + (1.0f - blends_[k]) * damping_states_[k]) + mono);
    }
    for (int k = 0; k < kCombCount; ++k) {
        storage_[starts_[k] + positions_[k]] = feedback[k];
    }
    for (int k = 0; k < kCombCount; ++k) {
        const std::uint32_t next = positions_[k] + 1;
        positions_[k] = next == lengths_[k] ? 0 : next;
    }

    float left_sum = 0.0f;
    float right_sum = 0.0f;
    for (int k = 0; k < kCombsPerSide; ++k) {
        left_sum += read[k];
        right_sum += read[kCombsPerSide + k];
    }
    for (int i = 0; i < kAllPassesPerSide; ++i) {
        left_sum = all_passes_[i].process_room(left_sum);
    }
    for (int i = kAllPassesPerSide; i < 2 * kAllPassesPerSide; ++i) {
        right_sum = all_passes_[i].process_room(right_sum);
    }
    return {left_sum * gain_, right_sum * gain_};
}

} // namespace kelvar_dsp::effects
