#include "kelvar_dsp/effects/reverb/hall_reverb.hpp"

#include "kelvar_dsp/effects/reverb/reverb_lengths.hpp"

#include <cmath>
#include <numbers>

namespace kelvar_dsp::effects {

namespace {
// Line lengths in samples at 44100 Hz (already prime there).
constexpr std::array<float, kHallLineCount> kLineLengths = {1201.0f, 1361.0f, 1559.0f, 1693.0f,
                                                            1873.0f, 2027.0f, 2251.0f, 2399.0f};
// Each line's modulation rate; none is a multiple of another.
constexpr std::array<double, kHallLineCount> kLfoRates_hz = {0.31, 0.37, 0.43, 0.53,
                                                             0.59, 0.67, 0.71, 0.79};
constexpr std::array<float, 2 * HallReverb::kAllPassesPerSide> kAllPassLengths = {
    210.0f, 159.0f, 562.0f, 410.0f, // left input, in series order
    233.0f, 173.0f, 541.0f, 389.0f, // right input
};
constexpr float kAllPassCoefficient = 0.6f;
constexpr double kModulationDepth_s = 0.00025;
// 1 / sqrt(8): keeps the Hadamard mix lossless.
constexpr float kMixScale = 0.35355338f;
constexpr float kInputScale = 0.5f;

// One stage of butterflies: (a, b) -> (a + b, a - b) for every pair `span` apart.
template <int Span>
void butterflies(std::array<float, kHallLineCount>& values) {
    for (int i = 0; i < kHallLineCount; ++i) {
        if ((i & Span) == 0) {
            const float a = values[i];
            const float b = values[i + Span];
            values[i] = a + b;
            values[i + Span] = a - b;
        }
    }
}

// In-place Sylvester-ordered Hadamard transform,
// h_i = sum_j (-1)^popcount(i & j) o_j, as three stages of butterflies.
void hadamard8(std::array<float, kHallLineCount>& values) {
    butterflies<1>(values);
    butterflies<2>(values);
    butterflies<4>(values);
}
} // namespace

std::array<std::uint64_t, kHallLineCount> hall_line_lengths(float sample_rate_hz) {
    std::array<std::uint64_t, kHallLineCount> lengths{};
    for (int k = 0; k < kHallLineCount; ++k) {
        lengths[k] = smallest_prime_at_least(
            scaled_length(kLineLengths[k], sample_rate_hz, kRoomHallReferenceRate_hz));
    }
    return lengths;
}

HallReverb::HallReverb(float sample_rate_hz)
    : sample_rate_(sample_rate_hz), lengths_(hall_line_lengths(sample_rate_hz)),
      all_passes_(reverb_all_passes(kAllPassLengths, kAllPassCoefficient, sample_rate_hz)),
      modulation_depth_(
          static_cast<float>(kModulationDepth_s * static_cast<double>(sample_rate_hz))) {
    const auto headroom = static_cast<std::size_t>(
        std::ceil(kModulationDepth_s * static_cast<double>(sample_rate_hz)));
    lines_.reserve(kHallLineCount);
    for (int k = 0; k < kHallLineCount; ++k) {
        lines_.emplace_back(static_cast<std::size_t>(lengths_[k]) + headroom + 4);
        read_offsets_[k] = static_cast<float>(lengths_[k] - 1);
        longest_reads_[k] = lines_[k].longest_delay();
        lfos_.set(k, k * std::numbers::pi / 4.0, kLfoRates_hz[k], sample_rate_hz);
    }
}

void HallReverb::clear() {
    for (DelayLine& line : lines_) {
        line.clear();
    }
    for (ReverbAllPass& all_pass : all_passes_) {
        all_pass.clear();
    }
    damping_states_.fill(0.0f);
}

void HallReverb::configure(float size, float damp) {
    const double decay_time_s = hall_decay_time_s(size);
    const double pole = damping_pole(damping_cutoff_hz(damp), sample_rate_);
    double gain_sum = 0.0;
    double blend_sum = 0.0;
    for (int k = 0; k < kHallLineCount; ++k) {
        const LineParams p = line_params(lengths_[k], decay_time_s, pole, sample_rate_);
        gains_[k] = p.gain;
        blends_[k] = p.blend;
        damping_ = p.damping;
        gain_sum += p.gain;
        blend_sum += p.blend;
    }
    gain_ = loop_output_gain(LoopNormalisation::Hall, gain_sum / kHallLineCount,
                             blend_sum / kHallLineCount, pole, sample_rate_);
}

StereoSample HallReverb::process(float left, float right) {
    float diffused_left = left;
    for (int i = 0; i < kAllPassesPerSide; ++i) {
        diffused_left = all_passes_[i].process(diffused_left);
    }
    float diffused_right = right;
    for (int i = kAllPassesPerSide; i < 2 * kAllPassesPerSide; ++i) {
        diffused_right = all_passes_[i].process(diffused_right);
    }

    // Each line is read its prime length plus up to 0.25 ms back (before the
    // write) through the four-point read, taken apart so that all but the
    // eight gathers of taps run on every line at once.
    lfos_.advance();
    Lanes position{};
    Lanes fraction{};
    std::array<std::int32_t, kHallLineCount> whole{};
    for (int k = 0; k < kHallLineCount; ++k) {
        position[k] = DelayLine::clamp_delay(read_offsets_[k] + lfos_.sine[k] * modulation_depth_,
                                             longest_reads_[k]);
    }
    for (int k = 0; k < kHallLineCount; ++k) {
        // position >= 1: truncation is floor.
        whole[k] = static_cast<std::int32_t>(position[k]);
        fraction[k] = position[k] - static_cast<float>(whole[k]);
    }
    Lanes s0{};
    Lanes s1{};
    Lanes s2{};
    Lanes s3{};
    for (int k = 0; k < kHallLineCount; ++k) {
        const std::array<float, 4> taps = lines_[k].taps(static_cast<std::size_t>(whole[k]));
        s0[k] = taps[0];
        s1[k] = taps[1];
        s2[k] = taps[2];
        s3[k] = taps[3];
    }

    // Damping s = (1 - t) y + t s, then o = G (b y + (1 - b) s).
    Lanes mixed{};
    for (int k = 0; k < kHallLineCount; ++k) {
        const float y = DelayLine::interpolate(fraction[k], s0[k], s1[k], s2[k], s3[k]);
        damping_states_[k] =
            dsp::flush_to_zero((1.0f - damping_) * y + damping_ * damping_states_[k]);
        mixed[k] = gains_[k] * (blends_[k] * y + (1.0f - blends_[k]) * damping_states_[k]);
    }
    hadamard8(mixed);

    for (int k = 0; k < kHallLineCount; ++k) {
        const float input = k < kHallLineCount / 2 ? diffused_left : diffused_right;
        lines_[k].write(dsp::flush_to_zero(mixed[k] * kMixScale + kInputScale * input));
    }
    return {mixed[1] * kMixScale * gain_, mixed[2] * kMixScale * gain_};
}

} // namespace kelvar_dsp::effects
