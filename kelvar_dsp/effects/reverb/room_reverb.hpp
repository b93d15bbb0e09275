#pragma once

#include "kelvar_dsp/effects/effect_frame_values.hpp"
#include "kelvar_dsp/effects/reverb/reverb_all_pass.hpp"
#include "kelvar_dsp/effects/reverb/reverb_decay.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kelvar_dsp::effects {

// The Room: eight parallel damped feedback combs per side fed with the mono
// input, then four all-passes in series per side. The right side's combs are
// 23 reference samples longer than the left's, which decorrelates the two
// outputs. Each comb reads r, damps s = (1 - t) r + t s and stores
// G (b r + (1 - b) s) + input: the blend keeps b of the undamped signal, so
// the highs die faster than the lows but never vanish at once.
class RoomReverb {
public:
    static constexpr int kCombsPerSide = 8;
    static constexpr int kCombCount = 2 * kCombsPerSide;
    static constexpr int kAllPassesPerSide = 4;
    // The most samples one pass over the combs takes.
    static constexpr std::size_t kLongestBlock = 64;

    explicit RoomReverb(float sample_rate_hz);

    // Every comb's and all-pass's storage, write position and damping state to 0.
    void clear();
    // Decay values for the smoothed size and damp 0..1.
    void configure(float size, float damp);
    // One sample from the faded, pre-delayed pair.
    StereoSample process(float left, float right);
    // process() on each pair of the spans in turn, in place: the inputs
    // become the outputs.
    void process_block(std::span<float> left, std::span<float> right);

    // Decay values of comb k, 8 left then 8 right.
    LineParams params(int k) const { return {gains_[k], blends_[k], damping_}; }
    float gain() const { return gain_; }

private:
    // Per comb, stored lane by lane so the sixteen combs' arithmetic runs together.
    using Lanes = std::array<float, kCombCount>;
    using Positions = std::array<std::uint32_t, kCombCount>;

    void process_run(float* left, float* right, std::size_t count);

    float sample_rate_;
    // Each comb reads the sample it wrote n samples ago and then writes the
    // new one in its place: a ring of exactly n samples, read and written at
    // one position. The sixteen rings lie one after another in one storage;
    // comb k's starts at starts_[k], is lengths_[k] long, and its position
    // walks 0 .. n - 1.
    std::vector<float> storage_;
    Positions starts_{};
    Positions lengths_{};
    Positions positions_{};
    std::vector<ReverbAllPass> all_passes_;
    alignas(16) Lanes damping_states_{};
    alignas(16) Lanes gains_{};
    alignas(16) Lanes blends_{};
    // The damping pole is the same on every comb.
    float damping_ = 0.0f;
    float gain_ = 0.0f;
    std::size_t longest_run_;
};

} // namespace kelvar_dsp::effects
