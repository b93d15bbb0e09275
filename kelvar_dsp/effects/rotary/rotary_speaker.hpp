#pragma once

#include "kelvar_dsp/effects/delay_line.hpp"
#include "kelvar_dsp/effects/effect_frame_values.hpp"
#include "kelvar_dsp/effects/eq/biquad.hpp"
#include "kelvar_dsp/effects/filter/damped_section.hpp"
#include "kelvar_dsp/effects/filter/state_variable_filter.hpp"
#include "kelvar_dsp/effects/rotary/rotor.hpp"

#include <array>
#include <cstdint>
#include <limits>

namespace kelvar_dsp::effects::rotary {

// The rotary settings of one sample as the rack hands them over; the
// speaker conditions them itself (see RotarySpeaker::process).
struct RotarySettings {
    float distance_m = 0.6f;   // both microphones from the rotor axis, 0.4..2
    float spread_deg = 120.0f; // angle between the microphones, 0..180
    float balance = 0.0f;      // -1 drum +6 dB, horn -6 dB .. +1 the reverse
    float mix = 1.0f;          // dry / wet
    std::uint8_t speed = 1;    // RotarySpeed
    std::uint8_t brake = 0;    // non-zero brakes both rotors to a stop

    static RotarySettings from_frame(const EffectFrameValues& frame);
};

// Where a microphone stands, in metres, the rotor axis at the origin.
struct MicrophonePosition {
    float x_m = 0.0f;
    float y_m = 0.0f;
};

// A rotating-speaker cabinet. The mono sum is split into a horn band above
// 800 Hz, a drum band between 200 and 800 Hz and a bass band below; the horn
// and the drum each turn, so their sound reaches two microphones over a
// moving path (Doppler delay and level) with a level and brightness that
// fall as the rotor faces away, the horn also by one reflection off a wall
// behind it. The bass reaches both microphones unmoved.
class RotarySpeaker {
public:
    // Every line is sized here, for max(rate, 8000).
    explicit RotarySpeaker(float sample_rate_hz);

    // Clears the lines, filters and microphones; the rotors keep turning
    // from where they are.
    void reset();

    // One stereo sample: input + (wet - input) x mix per channel. Inputs
    // that are not finite count as silence.
    StereoSample process(StereoSample input, const RotarySettings& settings);

    const Rotor& horn() const { return horn_; }
    const Rotor& drum() const { return drum_; }

private:
    // A directivity entry: level and one-pole lowpass coefficient.
    struct Directivity {
        float gain = 0.0f;
        float coefficient = 0.0f;
    };
    // Per microphone, the lowpass states of the direct and the reflected path.
    struct MicrophoneStates {
        std::array<float, 2> direct{};
        std::array<float, 2> reflection{};
    };
    using Microphones = std::array<MicrophonePosition, 2>;

    static constexpr int kDirectivitySteps = 64;

    // The directivity toward a path whose direction from the rotor makes
    // `facing` (cosine of the angle) with the way the rotor points.
    Directivity directivity(float facing) const;
    StereoSample render_rotor(const Rotor& rotor, const DelayLine& line, float radius_m,
                              float reflection_gain, bool is_horn, const Microphones& microphones,
                              float distance_m, MicrophoneStates& states) const;

    float sample_rate_hz_;
    DelayLine horn_line_;
    DelayLine drum_line_;
    DelayLine bass_line_;
    std::array<Directivity, kDirectivitySteps + 1> directivity_table_{};
    Rotor horn_;
    Rotor drum_;
    MicrophoneStates horn_microphones_;
    MicrophoneStates drum_microphones_;
    float horn_reflection_gain_ = 0.5f;
    // Microphone positions for a conditioned distance and spread, and the
    // horn and drum gains for a conditioned balance (NaN: none yet).
    float microphones_distance_m_ = std::numeric_limits<float>::quiet_NaN();
    float microphones_spread_deg_ = std::numeric_limits<float>::quiet_NaN();
    Microphones microphones_{};
    float gains_balance_ = std::numeric_limits<float>::quiet_NaN();
    float horn_gain_ = 1.0f;
    float drum_gain_ = 1.0f;
    filter::DampedSection split_high_;
    filter::DampedSection split_low_;
    filter::DampedSection horn_all_pass_;
    filter::StateVariableFilter horn_lowpass_;
    eq::BiquadF32 horn_peak_;
};

} // namespace kelvar_dsp::effects::rotary
