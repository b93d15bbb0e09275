/*
 * Sets the shared section's damping from the resonance, steps it, and derives the highpass from
 * its band and low outputs, returning the output the mode picks.
 */
#include "kelvar_dsp/effects/filter/state_variable_filter.hpp"

#include <algorithm>

namespace kelvar_dsp::effects::filter {

namespace {
constexpr float kHighestResonance = 0.99f;
} // namespace

// The argument order keeps NaN out: std::max(a, NaN) gives a.
float StateVariableFilter::damping(float resonance) {
    // E.g. resonance 0.2 gives 1.6; 1.5 is held at 0.99, giving 0.02.
    return 2.0f * (1.0f - std::min(std::max(0.0f, resonance), kHighestResonance));
}

float StateVariableFilter::process(float input, float cutoff_hz, float resonance,
                                   float sample_rate_hz) {
    section_.set_damping(damping(resonance));
    const SectionOutputs out = section_.process(input, cutoff_hz, sample_rate_hz);
    const float high = input - section_.damping() * out.band - out.low;

    switch (mode) {
    case FilterMode::Highpass:
        return high;
    case FilterMode::Bandpass:
        return out.band;
    case FilterMode::Notch:
        // Low plus high is the input minus k times band.
        return out.low + high;
    case FilterMode::Lowpass:
    default:
        return out.low;
    }
}

} // namespace kelvar_dsp::effects::filter
