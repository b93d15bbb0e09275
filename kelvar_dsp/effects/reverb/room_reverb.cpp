#include "kelvar_dsp/effects/reverb/room_reverb.hpp"

#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/effects/reverb/reverb_lengths.hpp"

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
    combs_.reserve(kCombCount);
    for (const float offset : {0.0f, kRightCombOffset}) {
        for (const float length : kLeftCombLengths) {
            combs_.emplace_back(
                scaled_length(length + offset, sample_rate_hz, kRoomHallReferenceRate_hz));
        }
    }
}

void RoomReverb::clear() {
    for (RoomComb& comb : combs_) {
        comb.line.clear();
    }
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
        const LineParams p = line_params(combs_[k].length, decay_time_s, pole, sample_rate_);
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
        read[k] = combs_[k].line.read_at(combs_[k].length);
    }
    Lanes feedback{};
    for (int k = 0; k < kCombCount; ++k) {
        damping_states_[k] =
            dsp::flush_to_zero((1.0f - damping_) * read[k] + damping_ * damping_states_[k]);
        feedback[k] = dsp::flush_to_zero(
            gains_[k] * (blends_[k] * read[k] + (1.0f - blends_[k]) * damping_states_[k]) + mono);
    }
    for (int k = 0; k < kCombCount; ++k) {
        combs_[k].line.write(feedback[k]);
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
