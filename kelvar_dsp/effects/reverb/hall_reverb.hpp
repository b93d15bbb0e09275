#pragma once

#include "kelvar_dsp/effects/delay_line.hpp"
#include "kelvar_dsp/effects/effect_frame_values.hpp"
#include "kelvar_dsp/effects/reverb/reverb_all_pass.hpp"
#include "kelvar_dsp/effects/reverb/reverb_decay.hpp"
#include "kelvar_dsp/effects/reverb/rotating_lfos.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kelvar_dsp::effects {

inline constexpr int kHallLineCount = 8;

// The Hall's line lengths at a rate: the smallest prime at or above each
// scaled reference length, so no two lines share a factor and their echoes
// never line up.
std::array<std::uint64_t, kHallLineCount> hall_line_lengths(float sample_rate_hz);

// The Hall: each input side passes four diffusing all-passes, then eight
// slowly modulated, damped lines feed back into each other through an 8 x 8
// Hadamard matrix (a lossless mixer: every line hears every other one).
class HallReverb {
public:
    static constexpr int kAllPassesPerSide = 4;
    // The most samples process_block takes at once.
    static constexpr std::size_t kLongestBlock = 64;

    explicit HallReverb(float sample_rate_hz);

    // Lines, all-passes and damping states to 0; the LFOs keep turning.
    void clear();
    // Decay values for the smoothed size and damp 0..1.
    void configure(float size, float damp);
    // One sample from the faded, pre-delayed pair.
    StereoSample process(float left, float right);
    // process() on each pair of the spans in turn (at most kLongestBlock),
    // in place: the inputs become the outputs.
    void process_block(std::span<float> left, std::span<float> right);

    const std::array<std::uint64_t, kHallLineCount>& lengths() const { return lengths_; }
    // Decay values of line k.
    LineParams params(int k) const { return {gains_[k], blends_[k], damping_}; }
    float gain() const { return gain_; }

private:
    void process_run(float* left, float* right, std::size_t count);

    float sample_rate_;
    std::array<std::uint64_t, kHallLineCount> lengths_;
    std::vector<DelayLine> lines_;
    std::vector<ReverbAllPass> all_passes_;
    // Per line, stored lane by lane so the eight lines' arithmetic runs
    // together, four lines to a register.
    using LineValues = std::array<float, kHallLineCount>;
    // Each line's read position without modulation (length - 1) and its
    // longest fractional read.
    alignas(16) LineValues read_offsets_{};
    alignas(16) LineValues longest_reads_{};
    alignas(16) LineValues damping_states_{};
    alignas(16) LineValues gains_{};
    alignas(16) LineValues blends_{};
    // The damping pole is the same on every line.
    float damping_ = 0.0f;
    RotatingLfos<kHallLineCount> lfos_{};
    // Peak modulation of each line's read, 0.25 ms in samples.
    float modulation_depth_;
    float gain_ = 0.0f;
    // The longest run process_run takes: no all-pass and no line read within
    // it reaches a sample written in it.
    std::size_t longest_run_;
};

} // namespace kelvar_dsp::effects
