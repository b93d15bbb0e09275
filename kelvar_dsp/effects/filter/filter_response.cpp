#include "kelvar_dsp/effects/filter/filter_response.hpp"

#include <cmath>
#include <numbers>

namespace kelvar_dsp::effects::filter {

double filter_response(FilterMode mode, float cutoff_hz, float resonance, float frequency_hz,
                       float sample_rate_hz) {
    if (!std::isfinite(frequency_hz)) {
        return 0.0;
    }
    const float held_rate_hz = DampedSection::held_rate_hz(sample_rate_hz);
    const double rate_hz = held_rate_hz;
    const double corner_hz = DampedSection::held_cutoff_hz(cutoff_hz, held_rate_hz);
    const double k = StateVariableFilter::damping(resonance);
    // |tan| folds the frequency into 0 .. fs / 2: the response of a sampled
    // filter repeats every fs and mirrors about fs / 2.
    const double r = std::fabs(std::tan(std::numbers::pi * frequency_hz / rate_hz)) /
                     std::tan(std::numbers::pi * corner_hz / rate_hz);
    const double r2 = r * r;
    if (std::isinf(r2)) {
        // At fs / 2 the warped axis runs out: the highpass and notch pass, the rest stop.
        return mode == FilterMode::Highpass || mode == FilterMode::Notch ? 1.0 : 0.0;
    }
    const double e = std::sqrt(k * r * (k * r) + (1.0 - r2) * (1.0 - r2));
    switch (mode) {
    case FilterMode::Highpass:
        return r2 / e;
    case FilterMode::Bandpass:
        return r / e;
    case FilterMode::Notch:
        return std::fabs(1.0 - r2) / e;
    case FilterMode::Lowpass:
    default:
        return 1.0 / e;
    }
}

} // namespace kelvar_dsp::effects::filter
