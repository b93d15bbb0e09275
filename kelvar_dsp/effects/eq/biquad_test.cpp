#include "kelvar_dsp/effects/eq/biquad.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace kelvar_dsp::effects::eq {
namespace {

constexpr double kPi = std::numbers::pi;

double db(double power) {
    return 10.0 * std::log10(power);
}

template <typename T>
double response_db(const BiquadCoefficients<T>& c, double frequency_hz, double rate_hz) {
    return db(power_response(c, half_angle_sine_squared(frequency_hz, rate_hz)));
}

// |H(j w)|^2 of the analogue prototypes, w in units of the corner.
double analogue_power(EqBandKind kind, double w, double gain_db, double q) {
    const double a = std::pow(10.0, gain_db / 40.0);
    const double w2 = w * w;
    switch (kind) {
    case EqBandKind::LowCut:
        return w2 * w2 / (1.0 + w2 * w2);
    case EqBandKind::HighCut:
        return 1.0 / (1.0 + w2 * w2);
    case EqBandKind::LowShelf:
        return a * a * ((a - w2) * (a - w2) + 2.0 * a * w2) /
               ((1.0 - a * w2) * (1.0 - a * w2) + 2.0 * a * w2);
    case EqBandKind::HighShelf:
        return a * a * ((1.0 - a * w2) * (1.0 - a * w2) + 2.0 * a * w2) /
               ((a - w2) * (a - w2) + 2.0 * a * w2);
    case EqBandKind::Peak:
        return ((1.0 - w2) * (1.0 - w2) + (a * w / q) * (a * w / q)) /
               ((1.0 - w2) * (1.0 - w2) + (w / (a * q)) * (w / (a * q)));
    case EqBandKind::Off:
        break;
    }
    return 1.0;
}

// The cookbook designs are bilinear images of the analogue prototypes with
// the corner pre-warped: at every frequency they have the prototype's value
// at w = tan(pi f / fs) / tan(pi fc / fs).
TEST(BiquadDesign, CookbookBandsFollowTheWarpedPrototype) {
    constexpr float kRate_hz = 48000.0f;
    for (const EqBand band :
         {EqBand{EqBandKind::LowCut, 1000.0f}, EqBand{EqBandKind::HighCut, 8000.0f},
          EqBand{EqBandKind::LowShelf, 200.0f, 9.0f},
          EqBand{EqBandKind::HighShelf, 6000.0f, -12.0f},
          EqBand{EqBandKind::Peak, 1000.0f, 6.0f, 2.0f},
          EqBand{EqBandKind::Peak, 15000.0f, -18.0f, 0.5f}}) {
        const BiquadCoefficients<double> c = Biquad::design(band, kRate_hz);
        const double corner = std::tan(kPi * band.frequency_hz / kRate_hz);
        for (const double f :
             {20.0, 0.1 * band.frequency_hz, 0.5 * band.frequency_hz,
              static_cast<double>(band.frequency_hz), 1.5 * band.frequency_hz, 20000.0}) {
            const double w = std::tan(kPi * f / kRate_hz) / corner;
            EXPECT_NEAR(response_db(c, f, kRate_hz),
                        db(analogue_power(band.kind, w, band.gain_db, band.q)), 1e-6)
                << "kind " << int(band.kind) << " at " << f << " Hz";
        }
    }
    // At the corner: the cuts 3 dB down, the shelves half way, the peak at
    // its gain.
    EXPECT_NEAR(
        response_db(Biquad::design({EqBandKind::LowCut, 1000.0f}, kRate_hz), 1000.0, kRate_hz),
        -3.0103, 1e-4);
    EXPECT_NEAR(response_db(Biquad::design({EqBandKind::LowShelf, 200.0f, 9.0f}, kRate_hz), 200.0,
                            kRate_hz),
                4.5, 1e-9);
    EXPECT_NEAR(response_db(Biquad::design({EqBandKind::Peak, 1000.0f, 6.0f, 2.0f}, kRate_hz),
                            1000.0, kRate_hz),
                6.0, 1e-9);
}

// The matched designs meet the unwarped prototype where they are matched:
// the high cut and the peak at DC and at their corner, the shelves at DC,
// at their two probe frequencies and at Nyquist (and close to half their
// gain at the corner).
TEST(BiquadDesign, MatchedBandsMeetThePrototypeAtTheirMatchPoints) {
    constexpr float kRate_hz = 44100.0f;
    const double nyquist = kRate_hz / 2.0;
    struct Case {
        EqBand band;
        double tolerance_at_corner_db;
    };
    for (const Case c :
         {Case{{EqBandKind::HighCut, 1000.0f}, 1e-9}, Case{{EqBandKind::HighCut, 15000.0f}, 1e-9},
          Case{{EqBandKind::Peak, 500.0f, 12.0f, 0.7f}, 1e-9},
          Case{{EqBandKind::Peak, 12000.0f, -24.0f, 3.0f}, 1e-9},
          Case{{EqBandKind::Peak, 4000.0f, 30.0f, 20.0f}, 1e-9},
          Case{{EqBandKind::LowShelf, 120.0f, -9.0f}, 0.01},
          Case{{EqBandKind::LowShelf, 8000.0f, 18.0f}, 0.1},
          Case{{EqBandKind::HighShelf, 6000.0f, 12.0f}, 0.1},
          Case{{EqBandKind::HighShelf, 500.0f, -30.0f}, 0.01}}) {
        const EqBand& band = c.band;
        const BiquadCoefficients<double> m = Biquad::design_matched(band, kRate_hz);
        const auto analogue_db = [&](double f) {
            return db(analogue_power(band.kind, f / band.frequency_hz, band.gain_db, band.q));
        };
        EXPECT_NEAR(response_db(m, 0.0, kRate_hz), analogue_db(0.0), 1e-9) << band.frequency_hz;
        EXPECT_NEAR(response_db(m, band.frequency_hz, kRate_hz), analogue_db(band.frequency_hz),
                    c.tolerance_at_corner_db)
            << band.frequency_hz;
        if (band.kind == EqBandKind::LowShelf || band.kind == EqBandKind::HighShelf) {
            EXPECT_NEAR(response_db(m, nyquist, kRate_hz), analogue_db(nyquist), 1e-7)
                << band.frequency_hz;
            const double x = band.frequency_hz / nyquist;
            for (const double probe :
                 {x / std::sqrt(1.543 * x * x + 0.16), x / std::sqrt(3.806 * x * x + 0.947)}) {
                EXPECT_NEAR(response_db(m, probe * nyquist, kRate_hz), analogue_db(probe * nyquist),
                            1e-7)
                    << band.frequency_hz << " probe " << probe;
            }
        }
    }
}

TEST(BiquadDesign, FlatShelvesFailedMatchesAndSinglePrecision) {
    // A shelf of no gain is the identity, with no match to solve.
    const auto flat = Biquad::design_shelf_matched(true, 3000.0f, 0.0f, 48000.0f);
    ASSERT_TRUE(flat.has_value());
    EXPECT_EQ(*flat, (BiquadCoefficients<double>{1.0, 0.0, 0.0, 0.0, 0.0}));
    // An off band designs as the identity too.
    EXPECT_EQ(Biquad::design({}, 48000.0f), (BiquadCoefficients<double>{1.0, 0.0, 0.0, 0.0, 0.0}));

    // A 10 Hz corner at 1 GHz leaves the matched lowpass's numerator to
    // rounding noise; it takes the cookbook design.
    const EqBand tiny{EqBandKind::HighCut, 10.0f};
    EXPECT_EQ(Biquad::design_matched(tiny, 1e9f), Biquad::design(tiny, 1e9f));
    // The low cut is the cookbook design at every rate.
    const EqBand low_cut{EqBandKind::LowCut, 80.0f};
    EXPECT_EQ(Biquad::design_matched(low_cut, 48000.0f), Biquad::design(low_cut, 48000.0f));

    const EqBand presence{EqBandKind::HighShelf, 3000.0f, 6.0f};
    const BiquadCoefficients<double> wide = Biquad::design(presence, 44100.0f);
    const BiquadCoefficients<float> narrow = Biquad::design_f32(presence, 44100.0f);
    EXPECT_EQ(narrow,
              (BiquadCoefficients<float>{static_cast<float>(wide.b0), static_cast<float>(wide.b1),
                                         static_cast<float>(wide.b2), static_cast<float>(wide.a1),
                                         static_cast<float>(wide.a2)}));
}

// Amplitude of a section's settled output for a unit sine.
template <typename Section>
double sine_gain(Section& section, double frequency_hz, double rate_hz) {
    double in_phase = 0.0;
    double quadrature = 0.0;
    const int settle = 4800;
    const int measured = 48000;
    for (int n = 0; n < settle + measured; ++n) {
        const double phase = 2.0 * kPi * frequency_hz * n / rate_hz;
        const double y =
            section.process(static_cast<decltype(section.coefficients.b0)>(std::sin(phase)));
        if (n >= settle) {
            in_phase += y * std::sin(phase);
            quadrature += y * std::cos(phase);
        }
    }
    return 2.0 * std::hypot(in_phase, quadrature) / measured;
}

TEST(BiquadSection, RunsTheDesignedResponseAndRecoversFromBrokenInput) {
    const EqBand peak{EqBandKind::Peak, 1000.0f, 9.0f, 1.5f};
    Biquad wide;
    wide.coefficients = Biquad::design_matched(peak, 48000.0f);
    BiquadF32 narrow;
    narrow.coefficients = Biquad::design_f32(peak, 48000.0f);
    for (const double f : {100.0, 1000.0, 3000.0}) {
        const double phi1 = half_angle_sine_squared(f, 48000.0);
        EXPECT_NEAR(sine_gain(wide, f, 48000.0), std::sqrt(power_response(wide.coefficients, phi1)),
                    1e-6);
        EXPECT_NEAR(sine_gain(narrow, f, 48000.0),
                    std::sqrt(power_response(narrow.coefficients, phi1)), 1e-4);
    }

    // An infinite input: the double section passes it and starts over from
    // rest; the single-precision one clears its broken states.
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(wide.process(inf), inf);
    Biquad fresh;
    fresh.coefficients = wide.coefficients;
    for (const double x : {0.5, -0.25, 0.125}) {
        EXPECT_EQ(wide.process(x), fresh.process(x));
    }
    narrow.process(std::numeric_limits<float>::infinity());
    BiquadF32 fresh_narrow;
    fresh_narrow.coefficients = narrow.coefficients;
    for (const float x : {0.5f, -0.25f, 0.125f}) {
        EXPECT_EQ(narrow.process(x), fresh_narrow.process(x));
    }
}

} // namespace
} // namespace kelvar_dsp::effects::eq
