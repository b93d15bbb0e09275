#pragma once

#include "kelvar_dsp/dsp/broken_or_tiny.hpp"

#include <cmath>
#include <cstdint>
#include <optional>

namespace kelvar_dsp::effects::eq {

// What one equalizer band is, by the value the band's kind takes.
enum class EqBandKind : std::int32_t {
    Off = -1,
    LowCut = 0,    // second-order Butterworth highpass
    LowShelf = 1,  // slope 1
    Peak = 2,      // bell with a Q
    HighShelf = 3, // slope 1
    HighCut = 4,   // second-order Butterworth lowpass
};

// The description of one band. Fields a kind does not use are 0.
struct EqBand {
    EqBandKind kind = EqBandKind::Off;
    float frequency_hz = 0.0f;
    float gain_db = 0.0f; // within -30..30 for the shelves and the peak
    float q = 0.0f;       // within 0.1..20, the peak only

    friend bool operator==(const EqBand&, const EqBand&) = default;
};

// The five coefficients of a second-order section, normalised so that
// a0 = 1: H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
template <typename T>
struct BiquadCoefficients {
    T b0 = 0;
    T b1 = 0;
    T b2 = 0;
    T a1 = 0;
    T a2 = 0;

    friend bool operator==(const BiquadCoefficients&, const BiquadCoefficients&) = default;
};

// sin^2(w / 2) for w = 2 pi f / fs: the variable in which a section's power
// response is a ratio of two linear forms.
inline double half_angle_sine_squared(double frequency_hz, double sample_rate_hz) {
    const double s = std::sin(2.0 * 3.141592653589793 * frequency_hz / sample_rate_hz * 0.5);
    return s * s;
}

// |H|^2 of a section at phi1 = sin^2(w / 2), with phi0 = 1 - phi1:
// ((b0+b1+b2)^2 phi0 + (b0-b1+b2)^2 phi1 - 16 b0 b2 phi0 phi1)
//   / ((1+a1+a2)^2 phi0 + (1-a1+a2)^2 phi1 - 16 a2 phi0 phi1).
template <typename T>
double power_response(const BiquadCoefficients<T>& c, double phi1) {
    const double phi0 = 1.0 - phi1;
    const double phi2 = 4.0 * phi0 * phi1;
    const double b0 = c.b0, b1 = c.b1, b2 = c.b2, a1 = c.a1, a2 = c.a2;
    const double numerator = (b0 + b1 + b2) * (b0 + b1 + b2) * phi0 +
                             (b0 - b1 + b2) * (b0 - b1 + b2) * phi1 - 4.0 * b0 * b2 * phi2;
    const double denominator = (1.0 + a1 + a2) * (1.0 + a1 + a2) * phi0 +
                               (1.0 - a1 + a2) * (1.0 - a1 + a2) * phi1 - 4.0 * a2 * phi2;
    return numerator / denominator;
}

// A second-order section in double precision (the equalizer's), transposed
// direct form II, with the designs every effect shares. Each design holds
// its corner within 10 Hz .. 0.49 fs; the rate must make that range
// non-empty (fs of about 20.4 Hz or more).
class Biquad {
public:
    BiquadCoefficients<double> coefficients;

    // The Audio EQ Cookbook's bilinear designs (Butterworth cuts, slope-1
    // shelves, the constant-skirt peak). An Off band gives the identity.
    static BiquadCoefficients<double> design(const EqBand& band, float sample_rate_hz);
    // The same, narrowed to single precision for single-precision sections.
    static BiquadCoefficients<float> design_f32(const EqBand& band, float sample_rate_hz);
    // Shelves whose magnitude meets the analogue shelf's at DC, at two probe
    // frequencies and at Nyquist, so they keep their shape near Nyquist where
    // the bilinear shelf is squeezed. Gives nothing when the match has no
    // real solution.
    static std::optional<BiquadCoefficients<double>>
    design_shelf_matched(bool high_shelf, float frequency_hz, float gain_db, float sample_rate_hz);
    // Magnitude-matched designs: poles taken from the analogue ones, the
    // high cut and the peak meeting the analogue magnitude at DC and at the
    // corner, the shelves as above, so no band is squeezed towards Nyquist;
    // the low cut, and every band whose match fails or is not finite, take
    // the cookbook design.
    static BiquadCoefficients<double> design_matched(const EqBand& band, float sample_rate_hz);

    // y = b0 x + s1; s1 = b1 x - a1 y + s2; s2 = b2 x - a2 y. A step that
    // goes non-finite passes x and restarts from rest; states that both fall
    // below 1e-30 are set to 0.
    double process(double x) {
        const BiquadCoefficients<double>& c = coefficients;
        const double y = c.b0 * x + state1_;
        const double s1 = c.b1 * x - c.a1 * y + state2_;
        const double s2 = c.b2 * x - c.a2 * y;
        if (!std::isfinite(y) || !std::isfinite(s1) || !std::isfinite(s2)) {
            state1_ = 0.0;
            state2_ = 0.0;
            return x;
        }
        const bool tiny = std::fabs(s1) < kTinyState && std::fabs(s2) < kTinyState;
        state1_ = tiny ? 0.0 : s1;
        state2_ = tiny ? 0.0 : s2;
        return y;
    }

    void reset() {
        state1_ = 0.0;
        state2_ = 0.0;
    }

private:
    static constexpr double kTinyState = 1e-30;
    double state1_ = 0.0;
    double state2_ = 0.0;
};

// A second-order section in single precision (the distortion's presence
// shelf, the rotary horn's peak), coefficients from Biquad::design_f32.
class BiquadF32 {
public:
    BiquadCoefficients<float> coefficients;

    // The same transposed direct form; states that both fall below 1e-24, or
    // that stop being finite, are set to 0.
    float process(float x) { return step(coefficients, x, state1_, state2_); }

    // One step on states held outside, so that a loop over many samples can
    // keep them in registers (see state1, state2, set_states). The clearing
    // is a branch taken only when needed, off the states' path from step to
    // step.
    static float step(const BiquadCoefficients<float>& c, float x, float& state1, float& state2) {
        const float y = c.b0 * x + state1;
        const float s1 = c.b1 * x - c.a1 * y + state2;
        const float s2 = c.b2 * x - c.a2 * y;
        state1 = s1;
        state2 = s2;
        if (dsp::broken_or_tiny(s1, s2, kTinyState)) [[unlikely]] {
            state1 = 0.0f;
            state2 = 0.0f;
        }
        return y;
    }

    float state1() const { return state1_; }
    float state2() const { return state2_; }
    void set_states(float state1, float state2) {
        state1_ = state1;
        state2_ = state2;
    }

    void reset() {
        state1_ = 0.0f;
        state2_ = 0.0f;
    }

private:
    static constexpr float kTinyState = 1e-24f;
    float state1_ = 0.0f;
    float state2_ = 0.0f;
};

} // namespace kelvar_dsp::effects::eq
