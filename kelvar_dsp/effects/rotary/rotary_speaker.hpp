#pragma once

#include "kelvar_dsp/dsp/float_lanes.hpp"
#include "kelvar_dsp/effects/delay_line.hpp"
#include "kelvar_dsp/effects/effect_frame_values.hpp"
#include "kelvar_dsp/effects/eq/biquad.hpp"
#include "kelvar_dsp/effects/filter/damped_section.hpp"
#include "kelvar_dsp/effects/filter/damped_section_lanes.hpp"
#include "kelvar_dsp/effects/filter/state_variable_filter.hpp"
#include "kelvar_dsp/effects/rotary/path_geometry.hpp"
#include "kelvar_dsp/effects/rotary/rotary_settings.hpp"
#include "kelvar_dsp/effects/rotary/rotor.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <span>

namespace kelvar_dsp::effects::rotary {

// A rotating-speaker cabinet. The mono sum is split into a horn band above
// 800 Hz, a drum band between 200 and 800 Hz and a bass band below; the horn
// and the drum each turn, so their sound reaches two microphones over a
// moving path (Doppler delay and level) with a level and brightness that
// fall as the rotor faces away, the horn also by one reflection off a wall
// behind it. The bass reaches both microphones unmoved.
class RotarySpeaker {
public:
    using Settings = RotarySettings;

    static const Settings& settings_from_frame(const EffectFrameValues& frame) {
        return frame.rotary;
    }

    // Every line is sized here, for max(rate, 8000). The geometry kernel
    // is the widest the CPU runs unless one is named.
    explicit RotarySpeaker(float sample_rate_hz,
                           GeometryKernel geometry_kernel = best_geometry_kernel());

    // Clears the lines, filters and microphones; the rotors keep turning
    // from where they are.
    void clear();

    // One stereo sample: input + (wet - input) x mix per channel. Inputs
    // that are not finite count as silence.
    StereoSample process(StereoSample input, const RotarySettings& settings);

    // The same steps over a run of samples in place, both spans of one
    // length, with the settings of the whole run: bit for bit what process
    // gives sample by sample. Where the rotors stand and how each path runs
    // to the microphones does not depend on the sound, so that part is
    // worked out for a stretch of samples ahead, away from the filters'
    // and lowpasses' recursions.
    void process_block(std::span<float> left, std::span<float> right,
                       const RotarySettings& settings);

    const Rotor& horn() const { return horn_; }
    const Rotor& drum() const { return drum_; }

private:
    using Lanes = dsp::lanes::Lanes;

    // The three band signals of one sample, before the lines.
    struct BandInputs {
        float horn = 0.0f;
        float drum = 0.0f;
        float bass = 0.0f;
    };
    // The settings held within their ranges; the microphones and the band
    // gains follow them.
    struct Conditioned {
        float distance_m;
        float mix;
    };

    // Samples whose rotor positions and paths the block step works out ahead.
    static constexpr std::size_t kChunk = 64;

    // The paths' signals from their line reads: through the lowpasses whose
    // states are `states`, scaled by distance / path, level and path gain.
    [[gnu::always_inline]] static inline Lanes lowpassed(Lanes sample, const PathGeometry& geometry,
                                                         Lanes path_gain, Lanes& states);
    // What the geometry step needs of a rotor (the horn or the drum), its
    // paths and line for the conditioned distance.
    PathSetting path_setting(const Rotor& rotor, const PathLanes& paths, float distance_m) const;
    // One sample's drum geometry out of an entry holding two in pairs:
    // lanes 0 and 1 of the first, or 2 and 3 of the second, both repeated.
    static PathGeometry paired_half(const PathGeometry& pair, bool second);
    // The paths' line reads after the sample's write: the horn's with the
    // four-point read, the drum's linearly.
    [[gnu::always_inline]] inline Lanes read_horn(const PathGeometry& geometry) const;
    [[gnu::always_inline]] inline Lanes read_drum(const PathGeometry& geometry) const;
    // The band filters' gains for the rate, and their states, which a block
    // step keeps in registers over its run.
    struct BandGains {
        filter::DampedSection::Gains split_high;
        filter::DampedSectionLanes::Gains split_low_and_horn_all_pass;
        eq::BiquadCoefficients<float> horn_peak;
        filter::DampedSection::Gains horn_lowpass;
    };
    struct BandStates {
        float split_high1;
        float split_high2;
        Lanes split_low_and_horn_all_pass1;
        Lanes split_low_and_horn_all_pass2;
        float horn_peak1;
        float horn_peak2;
        float horn_lowpass1;
        float horn_lowpass2;
    };
    BandGains band_gains(float rate);
    BandStates band_states() const;
    void keep_band_states(const BandStates& states);
    // The band filters' step on one sample's mono sum of the dry input (see
    // mono_sum), and the writes of their outputs to the lines.
    [[gnu::always_inline]] static inline BandInputs split_bands(float mono, const BandGains& gains,
                                                                BandStates& states);
    [[gnu::always_inline]] inline void write_lines(const BandInputs& bands);
    // Holds the settings within their ranges and moves the microphones and
    // band gains along.
    Conditioned condition(const RotarySettings& settings);
    void step_rotors(const RotarySettings& settings);
    void place_microphones(float distance_m, float spread_deg);

    float sample_rate_hz_;
    DelayLine horn_line_;
    DelayLine drum_line_;
    DelayLine bass_line_;
    GeometryKernel geometry_kernel_;
    DirectivityTable directivity_table_{};
    Rotor horn_;
    Rotor drum_;
    // Lowpass states of the paths: the horn's direct paths to microphone 1
    // and 2, then its reflected ones; the drum's direct paths in lanes 0 and 1.
    Lanes horn_states_ = _mm_setzero_ps();
    Lanes drum_states_ = _mm_setzero_ps();
    // The horn's reflected paths carry half the level; the drum has none.
    float horn_reflection_gain_ = 0.5f;
    // The paths for a conditioned distance and spread (NaN: none yet): the
    // horn's direct and reflected paths, the drum's direct ones (lanes 0, 1).
    float microphones_distance_m_ = std::numeric_limits<float>::quiet_NaN();
    float microphones_spread_deg_ = std::numeric_limits<float>::quiet_NaN();
    PathLanes horn_paths_{};
    PathLanes drum_paths_{};
    // The horn and drum gains for a conditioned balance (NaN: none yet).
    float gains_balance_ = std::numeric_limits<float>::quiet_NaN();
    float horn_gain_ = 1.0f;
    float drum_gain_ = 1.0f;
    filter::DampedSection split_high_;
    // The bass split (lane 0, on split A's low band) and the horn's
    // all-pass (lane 1, on the horn band): both at 200 Hz with the same
    // damping, so they share one design.
    filter::DampedSectionLanes split_low_and_horn_all_pass_;
    // The horn's Butterworth lowpass: the state-variable filter's lowpass
    // section, its damping set once.
    filter::DampedSection horn_lowpass_;
    eq::BiquadF32 horn_peak_;
};

} // namespace kelvar_dsp::effects::rotary
