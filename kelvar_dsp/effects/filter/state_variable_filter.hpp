#pragma once

#include "kelvar_dsp/effects/filter/damped_section.hpp"

#include <cstdint>

namespace kelvar_dsp::effects::filter {

// The four responses of the state-variable filter, by the value the filter
// mode parameter stores.
enum class FilterMode : std::uint8_t {
    Lowpass = 0,
    Highpass = 1,
    Bandpass = 2,
    Notch = 3,
};

// A resonant two-pole filter: the trapezoidal (zero-delay-feedback)
// state-variable filter, H_low(s) = 1 / (s^2 + k s + 1) with the cutoff
// pre-warped, g = tan(pi fc / fs), so the digital corner lands exactly on the
// cutoff. At the cutoff the lowpass, highpass and band outputs all have the
// gain 1/k and the notch 0. The filter slot runs one per channel; the
// distortion and the rotary speaker use it as a fixed section.
class StateVariableFilter {
public:
    // The response the next steps take; values past Notch act as Lowpass.
    FilterMode mode = FilterMode::Lowpass;

    // One step. The cutoff is held within 20 Hz .. 0.45 x rate (NaN gives
    // 20 Hz), the rate at 1 Hz or more (NaN gives 1), the resonance within
    // 0 .. 0.99 (NaN gives 0), which sets the damping k = 2 (1 - resonance).
    float process(float input, float cutoff_hz, float resonance, float sample_rate_hz);

    // The damping k = 2 (1 - resonance) of a step, the resonance held within
    // 0 .. 0.99 (NaN gives 0); shared with the response function
    // (filter_response.hpp), so that the editor's curve is this filter's own.
    static float damping(float resonance);

    // Clears both integrators; the coefficient cache stays, as it only
    // depends on the settings.
    void reset() { section_.clear(); }

private:
    // Its damping follows the resonance; tangent and gains are cached there.
    DampedSection section_{2.0f};
};

} // namespace kelvar_dsp::effects::filter
