#include "kelvar_dsp/effects/eq/equalizer.hpp"
#include "kelvar_dsp/testing/effects/wandering_eq.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <vector>

namespace kelvar_dsp::effects::eq {
namespace {

constexpr float kRate_hz = 48000.0f;
constexpr double kPi = std::numbers::pi;

// Every band off: cuts at their "Off" ends, flat shelves and peak.
EqSettings flat() {
    EqSettings s;
    s.mix = 1.0f;
    return s;
}

// 10 log10 |H(j w)|^2 of the analogue prototypes, w in units of the corner.
double analogue_db(EqBandKind kind, double w, double gain_db = 0.0, double q = 1.0) {
    const double a = std::pow(10.0, gain_db / 40.0);
    const double w2 = w * w;
    double power = 1.0;
    switch (kind) {
    case EqBandKind::LowCut:
        power = w2 * w2 / (1.0 + w2 * w2);
        break;
    case EqBandKind::HighCut:
        power = 1.0 / (1.0 + w2 * w2);
        break;
    case EqBandKind::LowShelf:
        power = a * a * ((a - w2) * (a - w2) + 2.0 * a * w2) /
                ((1.0 - a * w2) * (1.0 - a * w2) + 2.0 * a * w2);
        break;
    case EqBandKind::HighShelf:
        power = a * a * ((1.0 - a * w2) * (1.0 - a * w2) + 2.0 * a * w2) /
                ((a - w2) * (a - w2) + 2.0 * a * w2);
        break;
    case EqBandKind::Peak:
        power = ((1.0 - w2) * (1.0 - w2) + (a * w / q) * (a * w / q)) /
                ((1.0 - w2) * (1.0 - w2) + (w / (a * q)) * (w / (a * q)));
        break;
    case EqBandKind::Off:
        break;
    }
    return 10.0 * std::log10(power);
}

// One band at a time, at its corner and far from it, against the analogue
// prototype: the low cut is the bilinear (pre-warped) image, the others are
// matched to the unwarped prototype.
TEST(EqualizerResponse, EachBandAtItsCornerAndFarFromIt) {
    struct Case {
        const char* band;
        EqSettings settings;
        double frequency_hz;
        double expected_db;
        double tolerance_db;
    };
    const auto with = [](auto change) {
        EqSettings s = flat();
        change(s);
        return s;
    };
    const EqSettings low_cut = with([](EqSettings& s) { s.low_cut_hz = 200.0f; });
    const EqSettings low_shelf = with([](EqSettings& s) {
        s.low_freq_hz = 150.0f;
        s.low_gain_db = 9.0f;
    });
    const EqSettings peak = with([](EqSettings& s) {
        s.mid_gain_db = -12.0f;
        s.mid_q = 2.0f;
    });
    const EqSettings high_shelf = with([](EqSettings& s) {
        s.high_freq_hz = 4000.0f;
        s.high_gain_db = 6.0f;
    });
    const EqSettings high_cut = with([](EqSettings& s) { s.high_cut_hz = 5000.0f; });
    const auto warped = [](double f, double corner) {
        return std::tan(kPi * f / kRate_hz) / std::tan(kPi * corner / kRate_hz);
    };
    for (const Case& c : {
             Case{"low cut", low_cut, 200.0, -3.0103, 1e-4},
             Case{"low cut", low_cut, 50.0, analogue_db(EqBandKind::LowCut, warped(50.0, 200.0)),
                  1e-6},
             Case{"low cut", low_cut, 2000.0, 0.0, 1e-3},
             Case{"low shelf", low_shelf, 150.0, 4.5, 1e-4},
             Case{"low shelf", low_shelf, 20.0,
                  analogue_db(EqBandKind::LowShelf, 20.0 / 150.0, 9.0), 1e-3},
             Case{"low shelf", low_shelf, 5000.0, 0.0, 1e-3},
             Case{"peak", peak, 1000.0, -12.0, 1e-6},
             Case{"peak", peak, 500.0, analogue_db(EqBandKind::Peak, 0.5, -12.0, 2.0), 1e-3},
             Case{"peak", peak, 10000.0, analogue_db(EqBandKind::Peak, 10.0, -12.0, 2.0), 1e-3},
             Case{"high shelf", high_shelf, 4000.0, 3.0, 1e-3},
             Case{"high shelf", high_shelf, 100.0, 0.0, 1e-3},
             Case{"high shelf", high_shelf, 15000.0, analogue_db(EqBandKind::HighShelf, 3.75, 6.0),
                  0.01},
             Case{"high cut", high_cut, 5000.0, -3.0103, 1e-4},
             Case{"high cut", high_cut, 500.0, 0.0, 1e-3},
             Case{"high cut", high_cut, 10000.0, analogue_db(EqBandKind::HighCut, 2.0), 0.03},
         }) {
        EXPECT_NEAR(
            Equalizer::response_db(c.settings, static_cast<float>(c.frequency_hz), kRate_hz),
            c.expected_db, c.tolerance_db)
            << c.band << " at " << c.frequency_hz << " Hz";
    }
    EXPECT_EQ(Equalizer::response_db(flat(), 1000.0f, kRate_hz), 0.0);
}

TEST(EqualizerBands, OffEndsFlatGainsAndLimits) {
    struct Case {
        float low_cut_hz;
        float high_cut_hz;
        float gain_db;
        EqBandKind low_cut;
        EqBandKind high_cut;
        EqBandKind shelves_and_peak;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case c :
         {Case{20.0f, 20000.0f, 0.01f, EqBandKind::Off, EqBandKind::Off, EqBandKind::Off},
          Case{20.01f, 19999.0f, 0.011f, EqBandKind::LowCut, EqBandKind::HighCut, EqBandKind::Peak},
          Case{nan, nan, -0.011f, EqBandKind::Off, EqBandKind::Off, EqBandKind::Peak},
          Case{1000.0f, 1000.0f, nan, EqBandKind::LowCut, EqBandKind::HighCut, EqBandKind::Off}}) {
        EqSettings s = flat();
        s.low_cut_hz = c.low_cut_hz;
        s.high_cut_hz = c.high_cut_hz;
        s.low_gain_db = s.mid_gain_db = s.high_gain_db = c.gain_db;
        const EqBands bands = Equalizer::bands(s);
        EXPECT_EQ(bands[0].kind, c.low_cut) << c.low_cut_hz;
        EXPECT_EQ(bands[4].kind, c.high_cut) << c.high_cut_hz;
        EXPECT_EQ(bands[2].kind, c.shelves_and_peak) << c.gain_db;
        const bool shelves = c.shelves_and_peak != EqBandKind::Off;
        EXPECT_EQ(bands[1].kind, shelves ? EqBandKind::LowShelf : EqBandKind::Off) << c.gain_db;
        EXPECT_EQ(bands[3].kind, shelves ? EqBandKind::HighShelf : EqBandKind::Off) << c.gain_db;
    }
    // Gains beyond 30 dB and Q beyond 0.1..20 are designed at the limits.
    EqSettings loud = flat();
    loud.mid_gain_db = 40.0f;
    loud.mid_q = 50.0f;
    EqSettings limit = flat();
    limit.mid_gain_db = 30.0f;
    limit.mid_q = 20.0f;
    EXPECT_EQ(Equalizer::bands(loud), Equalizer::bands(limit));
    EXPECT_EQ(Equalizer::response_db(loud, 1200.0f, kRate_hz),
              Equalizer::response_db(limit, 1200.0f, kRate_hz));
}

// Runs a unit sine through the slot and measures the left output's level at
// that frequency, in dB, once every band has faded in and settled.
double measured_db(const EqSettings& settings, double frequency_hz) {
    Equalizer eq(kRate_hz);
    const int settle = 24000;
    const int measured = 48000;
    double in_phase = 0.0;
    double quadrature = 0.0;
    for (int n = 0; n < settle + measured; ++n) {
        const double phase = 2.0 * kPi * frequency_hz * n / kRate_hz;
        const auto x = static_cast<float>(std::sin(phase));
        const StereoSample y = eq.process({x, -x}, settings);
        EXPECT_EQ(y.right, -y.left);
        if (n >= settle) {
            in_phase += y.left * std::sin(phase);
            quadrature += y.left * std::cos(phase);
        }
    }
    return 20.0 * std::log10(2.0 * std::hypot(in_phase, quadrature) / measured);
}

// The editor's curve is the slot's sound: all five bands at once, measured
// on sines, give the response the curve draws.
TEST(EqualizerResponse, CurveIsWhatTheSlotDoes) {
    EqSettings s;
    s.low_cut_hz = 40.0f;
    s.low_freq_hz = 200.0f;
    s.low_gain_db = 6.0f;
    s.mid_freq_hz = 1500.0f;
    s.mid_gain_db = -9.0f;
    s.mid_q = 3.0f;
    s.high_freq_hz = 6000.0f;
    s.high_gain_db = 4.5f;
    s.high_cut_hz = 14000.0f;
    s.mix = 1.0f;
    for (const double f : {30.0, 120.0, 700.0, 1500.0, 5000.0, 12000.0, 18000.0}) {
        EXPECT_NEAR(measured_db(s, f), Equalizer::response_db(s, static_cast<float>(f), kRate_hz),
                    0.005)
            << f << " Hz";
    }
}

TEST(EqualizerSlot, DryInputIsHeldWithinRangeAndMixIsLimited) {
    Equalizer eq(kRate_hz);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        StereoSample in;
        StereoSample out;
    };
    for (const Case c :
         {Case{{0.25f, -0.5f}, {0.25f, -0.5f}}, Case{{150.0f, -1e9f}, {100.0f, -100.0f}},
          Case{{inf, nan}, {0.0f, 0.0f}}}) {
        const StereoSample y = eq.process(c.in, flat());
        EXPECT_EQ(y.left, c.out.left);
        EXPECT_EQ(y.right, c.out.right);
    }
    // With a band on, a mix past 1 acts as 1, a negative or NaN mix as 0.
    EqSettings boost = flat();
    boost.low_gain_db = 12.0f;
    Equalizer full(kRate_hz);
    Equalizer over(kRate_hz);
    Equalizer none(kRate_hz);
    for (int n = 0; n < 1000; ++n) {
        const float x = static_cast<float>(std::sin(n * 0.01));
        boost.mix = 1.0f;
        const StereoSample expected = full.process({x, x}, boost);
        boost.mix = 3.0f;
        EXPECT_EQ(over.process({x, x}, boost).left, expected.left);
        boost.mix = n % 2 == 0 ? -1.0f : nan;
        EXPECT_EQ(none.process({x, x}, boost).left, x);
    }
}

// A band that goes off fades out over 10 ms on its last design and is then
// freed; one that comes back within the fade resumes from where it was.
TEST(EqualizerSlot, BandsFadeOutAndResumeFromTheirLevel) {
    constexpr int kFade = 480; // 10 ms at 48 kHz
    EqSettings on = flat();
    on.mid_gain_db = 12.0f;
    const EqSettings off = flat();
    const auto input = [](int n) { return static_cast<float>(std::sin(n * 0.13) * 0.5); };

    Equalizer always(kRate_hz);
    Equalizer switched(kRate_hz);
    int n = 0;
    for (; n < 2000; ++n) {
        always.process({input(n), input(n)}, on);
        switched.process({input(n), input(n)}, on);
    }
    // Off for half the fade, then on again: back at full level after
    // another half fade, not a whole one. The band's section keeps hearing
    // the same input throughout, so at full level the two agree exactly.
    for (int i = 0; i < kFade / 2; ++i, ++n) {
        always.process({input(n), input(n)}, on);
        switched.process({input(n), input(n)}, off);
    }
    // (The level steps by 1/480 in double precision: the sum may land on 1
    // one sample late.)
    for (int i = 0; i < kFade / 2 + 2; ++i, ++n) {
        const float expected = always.process({input(n), input(n)}, on).left;
        const float heard = switched.process({input(n), input(n)}, on).left;
        if (i < kFade / 2 - 2) {
            EXPECT_NE(heard, expected) << i;
        } else if (i >= kFade / 2) {
            EXPECT_EQ(heard, expected) << i;
        }
    }
    // Off for good: the dry signal exactly once the fade is over.
    for (int i = 0; i < kFade + 5; ++i, ++n) {
        const float heard = switched.process({input(n), input(n)}, off).left;
        if (i < kFade - 2) {
            EXPECT_NE(heard, input(n)) << i;
        } else if (i >= kFade) {
            EXPECT_EQ(heard, input(n)) << i;
        }
    }
}

// The slot computed the plain way: a Biquad per band and channel, designed
// afresh from the settings every sample, each band's level stepping by
// 1/480 as it comes or goes, the mix formula last.
class PlainEqualizer {
public:
    StereoSample process(StereoSample input, const EqSettings& settings) {
        const auto held = [](float v) {
            return std::isfinite(v) ? std::min(std::max(static_cast<double>(v), -100.0), 100.0)
                                    : 0.0;
        };
        double x_left = held(input.left);
        double x_right = held(input.right);
        const StereoSample dry{static_cast<float>(x_left), static_cast<float>(x_right)};
        const EqBands wanted = Equalizer::bands(settings);
        for (int i = 0; i < kEqBandCount; ++i) {
            Band& band = bands_[i];
            band.fading_out = wanted[i].kind == EqBandKind::Off;
            if (!band.fading_out && !(band.key == wanted[i])) {
                band.key = wanted[i];
                band.left.coefficients = Biquad::design_matched(wanted[i], kRate_hz);
                band.right.coefficients = band.left.coefficients;
            }
            if (band.key.kind == EqBandKind::Off) {
                continue;
            }
            band.level = band.fading_out ? std::max(band.level - 1.0 / 480.0, 0.0)
                                         : std::min(band.level + 1.0 / 480.0, 1.0);
            if (band.level == 0.0) {
                band = Band{};
                continue;
            }
            const double y_left = band.left.process(x_left);
            const double y_right = band.right.process(x_right);
            x_left = band.level == 1.0 ? y_left : x_left + (y_left - x_left) * band.level;
            x_right = band.level == 1.0 ? y_right : x_right + (y_right - x_right) * band.level;
        }
        const float mix =
            std::isfinite(settings.mix) ? std::min(std::max(settings.mix, 0.0f), 1.0f) : 0.0f;
        const auto mixed = [mix](float d, double wet) {
            const auto w = static_cast<float>(wet);
            return mix == 1.0f ? w : d + (w - d) * mix;
        };
        return {mixed(dry.left, x_left), mixed(dry.right, x_right)};
    }

private:
    struct Band {
        EqBand key;
        Biquad left;
        Biquad right;
        double level = 0.0;
        bool fading_out = false;
    };
    std::array<Band, kEqBandCount> bands_{};
};

void expect_same_bits(float got, float expected, int n) {
    ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(expected))
        << "sample " << n;
}

// The slot holds the bands that are on in registers once their fades are
// over; sample by sample it stays the plain computation bit for bit, through
// fades, redesigns, decays into silence and hostile settings and inputs. (Its
// blocks give the same samples: see block_steps_test.cpp.)
TEST(EqualizerSlot, SamplesAreThePlainComputation) {
    const testing::WanderingEq wandering = testing::wandering_eq();
    for (const CascadeKernel kernel : {CascadeKernel::Sse2, CascadeKernel::Avx2}) {
        if (!cpu_runs(kernel)) {
            continue;
        }
        SCOPED_TRACE(static_cast<int>(kernel));
        Equalizer slot(kRate_hz);
        slot.set_kernel(kernel);
        PlainEqualizer plain;
        int n = 0;
        for (const testing::EqStretch& stretch : wandering.stretches) {
            for (int i = 0; i < stretch.samples; ++i, ++n) {
                const StereoSample input = wandering.input[n];
                const StereoSample expected = plain.process(input, stretch.settings);
                const StereoSample got = slot.process(input, stretch.settings);
                expect_same_bits(got.left, expected.left, n);
                expect_same_bits(got.right, expected.right, n);
            }
        }
    }
}

} // namespace
} // namespace kelvar_dsp::effects::eq
