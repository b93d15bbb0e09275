/*
 * Computes second-order section coefficients in double precision. design gives the bilinear
 * cookbook response for a band's kind, frequency, gain and Q. design_matched tries
 * magnitude-matched forms (shelves through design_shelf_matched, the peak and high cut through
 * local helpers) and falls back to design when a match gives nothing or a non-finite coefficient.
 * Every design clamps its corner through corner_hz, and each result is stored with a0 = 1;
 * design_f32 narrows design's output.
 */
#include "kelvar_dsp/effects/eq/biquad.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_dsp::effects::eq {

namespace {

using Coefficients = BiquadCoefficients<double>;

constexpr double kPi = 3.141592653589793;
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kLowestCorner_hz = 10.0;
constexpr double kHighestCornerShare = 0.49;
constexpr double kLowestQ = 0.1;

// The corner every design uses: f' = min(0.49 fs, max(10, f)); NaN gives
// 10 Hz.
double corner_hz(float frequency_hz, float sample_rate_hz) {
    // kLowestCorner_hz must stay std::max's first argument: a comparison with NaN is false, so
    // std::max returns that first argument.
    return std::min(kHighestCornerShare * sample_rate_hz,
                    std::max(kLowestCorner_hz, static_cast<double>(frequency_hz)));
}

double corner_angle(float frequency_hz, float sample_rate_hz) {
    // Radians per sample: a 1 kHz corner at 48 kHz gives about 0.1309.
    return 2.0 * kPi * corner_hz(frequency_hz, sample_rate_hz) / sample_rate_hz;
}

Coefficients normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
    // Divides every term by a0, which is then dropped, since BiquadCoefficients implies a0 = 1.
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

Coefficients identity() {
    return {1.0, 0.0, 0.0, 0.0, 0.0};
}

bool finite(const Coefficients& c) {
    // Only these five can go non-finite, since a0 is implied.
    return std::isfinite(c.b0) && std::isfinite(c.b1) && std::isfinite(c.b2) &&
           std::isfinite(c.a1) && std::isfinite(c.a2);
}

// Matched peak: poles from the analogue bell's (zeta = 1 / (2 Q sqrt G)),
// zeros chosen so that |H|^2 meets the analogue one at DC, at the centre and
// at Nyquist. Nothing when the zeros would be complex.
std::optional<Coefficients> matched_peak(const EqBand& band, float sample_rate_hz) {
    const double w0 = corner_angle(band.frequency_hz, sample_rate_hz);
    // phi1 = sin^2(w0 / 2) is power_response's variable at the centre frequency.
    const double phi1 = std::sin(w0 / 2.0) * std::sin(w0 / 2.0);
    const double phi0 = 1.0 - phi1;
    const double gain = std::pow(10.0, band.gain_db / 20.0);
    // Example: Q = 1 at 0 dB gives zeta = 0.5; a Q below 0.1 counts as 0.1.
    const double zeta =
        1.0 / (2.0 * std::max(kLowestQ, static_cast<double>(band.q)) * std::sqrt(gain));
    // Poles with zeta <= 1 are a complex pair of radius exp(-zeta w0) and angle sqrt(1 - zeta^2)
    // w0; larger zeta gives two real poles, whose sum brings cosh in place of cos.
    const double a1 =
        zeta <= 1.0 ? -2.0 * std::exp(-zeta * w0) * std::cos(std::sqrt(1.0 - zeta * zeta) * w0)
                    : -2.0 * std::exp(-zeta * w0) * std::cosh(std::sqrt(zeta * zeta - 1.0) * w0);
    const double a2 = std::exp(-2.0 * zeta * w0);

    // The denominator's power terms: at DC, at Nyquist, and the cross term, which gives -16 a2
    // phi0 phi1 once multiplied by 4 phi0 phi1.
    const double big_a0 = (1.0 + a1 + a2) * (1.0 + a1 + a2);
    const double big_a1 = (1.0 - a1 + a2) * (1.0 - a1 + a2);
    const double big_a2 = -4.0 * a2;
    // r1 is G^2 times the denominator's power at the centre: the numerator power the bell must
    // reach there.
    const double r1 = (big_a0 * phi0 + big_a1 * phi1 + 4.0 * big_a2 * phi0 * phi1) * gain * gain;
    const double r2 = (big_a1 - big_a0 + 4.0 * (phi0 - phi1) * big_a2) * gain * gain;
    const double big_b2 = (r1 - r2 * phi1 - big_a0) / (4.0 * phi1 * phi1);
    const double big_b1 = r2 + big_a0 + 4.0 * (phi1 - phi0) * big_b2;
    // big_b1 is the numerator's Nyquist term (b0 - b1 + b2)^2; if it is negative, no real zeros
    // exist.
    if (big_b1 < 0.0) {
        return std::nullopt;
    }
    // w becomes b0 + b2; with b1 below, b0 + b1 + b2 = sqrt(big_a0), so DC passes at unity, and b0
    // - b1 + b2 = sqrt(big_b1).
    const double w = (std::sqrt(big_a0) + std::sqrt(big_b1)) / 2.0;
    if (w * w + big_b2 < 0.0) {
        return std::nullopt;
    }
    const double b0 = (w + std::sqrt(w * w + big_b2)) / 2.0;
    const double b1 = (std::sqrt(big_a0) - std::sqrt(big_b1)) / 2.0;
    const double b2 = -big_b2 / (4.0 * b0);
    return Coefficients{b0, b1, b2, a1, a2};
}

// Matched Butterworth lowpass (zeta = 1/sqrt 2): poles from the analogue
// ones, a first-order numerator that meets |H|^2 at DC and at the corner
// (-3 dB).
std::optional<Coefficients> matched_high_cut(const EqBand& band, float sample_rate_hz) {
    const double w0 = corner_angle(band.frequency_hz, sample_rate_hz);
    const double phi1 = std::sin(w0 / 2.0) * std::sin(w0 / 2.0);
    const double phi0 = 1.0 - phi1;
    // The constants are 1/sqrt 2 and sqrt 2, since zeta = sqrt(1 - zeta^2) = 1/sqrt 2.
    const double a1 = -2.0 * std::exp(-0.7071067811865475 * w0) * std::cos(0.7071067811865476 * w0);
    const double a2 = std::exp(-1.414213562373095 * w0);
    // m is the denominator's sum at DC; the numerator's b0 + b1 = m gives unity at DC.
    const double m = 1.0 + a1 + a2;
    const double big_a0 = m * m;
    const double big_a1 = (1.0 - a1 + a2) * (1.0 - a1 + a2);
    // Half the denominator's power at the corner: the -3 dB target.
    const double r1 = (big_a0 * phi0 + big_a1 * phi1 - 16.0 * a2 * phi0 * phi1) * 0.5;
    // With b2 = 0 the numerator power is big_a0 phi0 + (b0 - b1)^2 phi1, solved here for the
    // Nyquist term.
    const double big_b1 = (r1 - big_a0 * phi0) / phi1;
    if (big_b1 < 0.0) {
        return std::nullopt;
    }
    // From b0 + b1 = m and b0 - b1 = sqrt(big_b1).
    const double b0 = (std::sqrt(big_b1) + m) / 2.0;
    return Coefficients{b0, m - b0, 0.0, a1, a2};
}

} // namespace

Coefficients Biquad::design(const EqBand& band, float sample_rate_hz) {
    // Off returns before any angle is computed.
    if (band.kind == EqBandKind::Off) {
        return identity();
    }
    const double w0 = corner_angle(band.frequency_hz, sample_rate_hz);
    const double co = std::cos(w0);
    const double si = std::sin(w0);
    switch (band.kind) {
    case EqBandKind::LowCut: {
        // Highpass, Q = 1/sqrt 2: H(s) = s^2 / (s^2 + s sqrt 2 + 1).
        const double alpha = si / kSqrt2;
        return normalised((1.0 + co) / 2.0, -(1.0 + co), (1.0 + co) / 2.0, 1.0 + alpha, -2.0 * co,
                          1.0 - alpha);
    }
    case EqBandKind::HighCut: {
        // Lowpass, Q = 1/sqrt 2: H(s) = 1 / (s^2 + s sqrt 2 + 1).
        const double alpha = si / kSqrt2;
        return normalised((1.0 - co) / 2.0, 1.0 - co, (1.0 - co) / 2.0, 1.0 + alpha, -2.0 * co,
                          1.0 - alpha);
    }
    case EqBandKind::LowShelf: {
        // H(s) = A (s^2 + sqrt(A) sqrt(2) s + A) / (A s^2 + sqrt(A) sqrt(2) s + 1).
        const double a = std::pow(10.0, band.gain_db / 40.0);
        // 2 sqrt(a) alpha, with alpha = sin(w0) / sqrt 2 for slope 1.
        const double t = 2.0 * std::sqrt(a) * si / kSqrt2;
        return normalised(a * ((a + 1.0) - (a - 1.0) * co + t),
                          2.0 * a * ((a - 1.0) - (a + 1.0) * co),
                          a * ((a + 1.0) - (a - 1.0) * co - t), (a + 1.0) + (a - 1.0) * co + t,
                          -2.0 * ((a - 1.0) + (a + 1.0) * co), (a + 1.0) + (a - 1.0) * co - t);
    }
    case EqBandKind::HighShelf: {
        // H(s) = A (A s^2 + sqrt(A) sqrt(2) s + 1) / (s^2 + sqrt(A) sqrt(2) s + A).
        const double a = std::pow(10.0, band.gain_db / 40.0);
        const double t = 2.0 * std::sqrt(a) * si / kSqrt2;
        return normalised(a * ((a + 1.0) + (a - 1.0) * co + t),
                          -2.0 * a * ((a - 1.0) + (a + 1.0) * co),
                          a * ((a + 1.0) + (a - 1.0) * co - t), (a + 1.0) - (a - 1.0) * co + t,
                          2.0 * ((a - 1.0) - (a + 1.0) * co), (a + 1.0) - (a - 1.0) * co - t);
    }
    case EqBandKind::Peak: {
        // H(s) = (s^2 + s A / Q + 1) / (s^2 + s / (A Q) + 1).
        const double a = std::pow(10.0, band.gain_db / 40.0);
        const double alpha = si / (2.0 * std::max(kLowestQ, static_cast<double>(band.q)));
        // Gain enters the zeros as alpha a and the poles as alpha / a; at 0 dB a = 1 and numerator
        // equals denominator, the identity.
        return normalised(1.0 + alpha * a, -2.0 * co, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * co,
                          1.0 - alpha / a);
    }
    case EqBandKind::Off:
        break;
    }
    // A kind value outside the listed ones also ends here, as the identity.
    return identity();
}

BiquadCoefficients<float> Biquad::design_f32(const EqBand& band, float sample_rate_hz) {
    // Designed in double, then narrowed.
    const Coefficients c = design(band, sample_rate_hz);
    return {static_cast<float>(c.b0), static_cast<float>(c.b1), static_cast<float>(c.b2),
            static_cast<float>(c.a1), static_cast<float>(c.a2)};
}

std::optional<Coefficients> Biquad::design_shelf_matched(bool high_shelf, float frequency_hz,
                                                         float gain_db, float sample_rate_hz) {
    const double gain = std::pow(10.0, gain_db / 20.0);
    // At unity every target below is 1, making c0, c1, d0 and d1 zero, and the solve would divide
    // 0 by 0.
    if (std::fabs(1.0 - gain) < 1e-6) {
        return identity();
    }
    // Shaped as a high shelf of gain g; a low shelf is the high shelf of 1/G
    // scaled by G.
    const double g = high_shelf ? gain : 1.0 / gain;
    // The corner as a fraction of Nyquist: 1 kHz at 48 kHz gives about 0.0417.
    const double x = corner_hz(frequency_hz, sample_rate_hz) / (sample_rate_hz / 2.0);
    const double x4 = x * x * x * x;
    // The analogue shelf's squared magnitude at u (a fraction of Nyquist):
    // T(u) = (g u^4 + x^4) / (u^4 / g + x^4).
    const auto target = [&](double u) {
        const double u4 = u * u * u * u;
        return (g * u4 + x4) / (u4 / g + x4);
    };
    // Two probe points, as fractions of Nyquist derived from x, where the match is pinned.
    const double p0 = x / std::sqrt(1.543 * x * x + 0.16);
    const double p1 = x / std::sqrt(3.806 * x * x + 0.947);
    const double tn = target(1.0);
    const double t0 = target(p0);
    const double t1 = target(p1);
    // sin^2(pi p / 2) is phi1 at each probe, since w = pi p there.
    const double s0 = std::sin(kPi * p0 / 2.0) * std::sin(kPi * p0 / 2.0);
    const double s1 = std::sin(kPi * p1 / 2.0) * std::sin(kPi * p1 / 2.0);

    const double c0 = (1.0 - s1) * (t1 - 1.0);
    const double c1 = (1.0 - s0) * (t0 - 1.0);
    const double d0 = (tn - t0) * s0 * s0;
    const double d1 = (tn - t1) * s1 * s1;
    const double e0 = -s1 * c0;
    const double e1 = -s0 * c1;
    // Solves the two probe equations, with DC fixed at 1 and Nyquist at tn, for u and v.
    const double u = (d1 * c1 - d0 * c0) / (d1 * e1 - d0 * e0);
    const double v = (c1 - e1 * u) / d0;
    // A negative v or tn v would need an imaginary square root below.
    if (v < 0.0 || tn * v < 0.0) {
        return std::nullopt;
    }
    // Numerator (with tn v) and denominator (with v) are each factored like the peak's, through a
    // root of a quadratic.
    const double big_e0 = (1.0 + std::sqrt(tn * v)) / 2.0;
    const double big_d0 = (u - tn * v) / 4.0;
    const double big_e1 = (1.0 + std::sqrt(v)) / 2.0;
    const double big_d1 = (u - v) / 4.0;
    if (big_e0 * big_e0 + big_d0 < 0.0 || big_e1 * big_e1 + big_d1 < 0.0) {
        return std::nullopt;
    }
    const double f0 = (big_e0 + std::sqrt(big_e0 * big_e0 + big_d0)) / 2.0;
    const double f1 = (big_e1 + std::sqrt(big_e1 * big_e1 + big_d1)) / 2.0;
    // Dividing by f1 leaves a0 = 1; the low shelf is also scaled by the gain, as the high shelf of
    // 1/G.
    const double k = high_shelf ? 1.0 / f1 : gain / f1;
    return Coefficients{f0 * k, (1.0 - big_e0) * k, -big_d0 * k / (4.0 * f0), (1.0 - big_e1) / f1,
                        -big_d1 / (4.0 * f1 * f1)};
}

Coefficients Biquad::design_matched(const EqBand& band, float sample_rate_hz) {
    std::optional<Coefficients> matched;
    switch (band.kind) {
    case EqBandKind::LowShelf:
    case EqBandKind::HighShelf:
        matched = design_shelf_matched(band.kind == EqBandKind::HighShelf, band.frequency_hz,
                                       band.gain_db, sample_rate_hz);
        break;
    case EqBandKind::Peak:
        matched = matched_peak(band, sample_rate_hz);
        break;
    case EqBandKind::HighCut:
        matched = matched_high_cut(band, sample_rate_hz);
        break;
    // The low cut has no matched form and Off leaves matched empty; both take design, Off as the
    // identity.
    case EqBandKind::LowCut:
    case EqBandKind::Off:
        break;
    }
    // An empty match and a non-finite one both fall through to the cookbook design.
    if (matched && finite(*matched)) {
        return *matched;
    }
    return design(band, sample_rate_hz);
}

} // namespace kelvar_dsp::effects::eq
