#pragma once

#include "kelvar_dsp/effects/effect_frame_values.hpp"
#include "kelvar_dsp/effects/reverb/plate_tank.hpp"
#include "kelvar_dsp/effects/reverb/reverb_all_pass.hpp"
#include "kelvar_dsp/effects/reverb/rotating_lfos.hpp"

#include <array>
#include <span>
#include <vector>

namespace kelvar_dsp::effects {

// The Plate: the mono input passes four diffusing all-passes and then
// circulates through two tank halves, each feeding the other (a figure
// eight). Seven signed taps per side over the six plain tank lines make the
// stereo output. Lengths are written at 29761 Hz.
class PlateReverb {
public:
    static constexpr int kInputAllPassCount = 4;

    explicit PlateReverb(float sample_rate_hz);

    // Input all-passes and both tank halves to 0; the LFO keeps turning.
    void clear();
    // Decay values for the smoothed size and damp 0..1.
    void configure(float size, float damp);
    // One sample from the faded, pre-delayed pair.
    StereoSample process(float left, float right);
    // process() on each pair of the spans in turn, in place: the inputs
    // become the outputs.
    void process_block(std::span<float> left, std::span<float> right);

    std::uint64_t input_all_pass_length(int i) const { return input_all_passes_[i].length; }
    const PlateTank& left_tank() const { return left_tank_; }
    const PlateTank& right_tank() const { return right_tank_; }
    const PlateTapSet& left_taps() const { return left_taps_; }
    const PlateTapSet& right_taps() const { return right_taps_; }
    const PlateTankValues& tank_values() const { return tank_values_; }
    float gain() const { return gain_; }

private:
    using TankLines = std::array<const DelayLine*, 2 * PlateTank::kPlainLineCount>;
    static float tap_sum(const PlateTapSet& taps, const TankLines& lines, std::size_t ahead);
    void process_run(float* left, float* right, std::size_t count);

    float sample_rate_;
    std::vector<ReverbAllPass> input_all_passes_;
    PlateTank left_tank_;
    PlateTank right_tank_;
    PlateTapSet left_taps_;
    PlateTapSet right_taps_;
    PlateTankValues tank_values_;
    float cross_feed_gain_ = 0.0f;
    RotatingLfos<1> lfo_;
    // Peak modulation of the tank all-passes in samples, 16 at 29761 Hz.
    float excursion_;
    float gain_ = 0.0f;
    std::size_t longest_run_;
};

} // namespace kelvar_dsp::effects
