/*
 * Tests the parameter value mappings. A few fixed cases check each shape of FloatValueRange
 * (linear, skewed, centred, reversed), clamping, snapping and IntValueRange. Two property tests
 * then go over the kRanges table and check the exact round trip between plain and normalized
 * values. They use floats from floats_of and random normalized doubles, both drawn from seeded
 * mt19937 generators so every run sees the same samples.
 */
#include "platform/param_model/value_range.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace platform::params {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(FloatValueRange, LinearSkewedAndReversedMappings) {
    const FloatValueRange linear = FloatValueRange::linear(415.0f, 466.0f);
    // Midpoint of 415..466 is 415 + 51 * 0.5 = 440.5; the float literal 0.5f is promoted to the
    // double unnormalize takes.
    EXPECT_FLOAT_EQ(linear.unnormalize(0.5f), 440.5f);
    EXPECT_FLOAT_EQ(linear.normalize(440.5f), 0.5f);

    // A frequency knob: 20 + 19980 * 0.5^4 at the centre of its travel.
    const FloatValueRange cutoff = FloatValueRange::skewed(20.0f, 20000.0f, 0.25f);
    EXPECT_FLOAT_EQ(cutoff.unnormalize(0.5f), 1268.75f);
    // 1268.75 is exactly 20 + 19980 * 0.0625, so the result should be 0.0625^0.25 = 0.5; the
    // tolerance allows for rounding in the double power.
    EXPECT_NEAR(cutoff.normalize(1268.75f), 0.5f, 1e-6f);

    // Gain from 0.001 to +12 dB with -24 dB at the centre.
    const FloatValueRange gain = FloatValueRange::skewed(0.001f, 3.981072f, 0.16660678f);
    // Checked in decibels through 20 * log10, to a thousandth of a dB.
    EXPECT_NEAR(20.0f * std::log10(gain.unnormalize(0.5f)), -24.0f, 1e-3f);

    const FloatValueRange reversed = FloatValueRange::linear(0.0f, 10.0f).reversed();
    EXPECT_FLOAT_EQ(reversed.unnormalize(0.0f), 10.0f);
    // 2.5 sits a quarter of the way up 0..10, so the reversed range gives 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(reversed.normalize(2.5f), 0.75f);
}

TEST(FloatValueRange, SkewedAboutACentreHitsTheCentreAtHalf) {
    const FloatValueRange range = FloatValueRange::skewed_centred(-1.0f, 3.0f, 0.5f, 0.0f);
    // The centre 0 maps to 0.5 although it is only a quarter of the way from -1 to 3; both ends
    // still map to 0 and 1.
    EXPECT_FLOAT_EQ(range.unnormalize(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(range.normalize(0.0f), 0.5f);
    EXPECT_FLOAT_EQ(range.unnormalize(0.0f), -1.0f);
    EXPECT_FLOAT_EQ(range.unnormalize(1.0f), 3.0f);
    for (const float v : {0.1f, 0.3f, 0.7f, 0.9f}) {
        // Interior points only round-trip to within 1e-5 here, as the float comparison is against
        // a double.
        EXPECT_NEAR(range.normalize(range.unnormalize(v)), v, 1e-5f) << v;
    }
}

TEST(FloatValueRange, OutOfRangeAndNaNInputsNeverGiveNaN) {
    const FloatValueRange skewed = FloatValueRange::skewed(1.0f, 20.0f, 0.5f);
    const FloatValueRange centred = FloatValueRange::skewed_centred(-1.0f, 1.0f, 2.0f, 0.0f);
    for (const FloatValueRange& range : {skewed, centred}) {
        // NaN, both huge magnitudes and infinity must all clamp to an end rather than reach the
        // power.
        for (const float plain :
             {-1e30f, -5.0f, 0.0f, 1e30f, nan, std::numeric_limits<float>::infinity()}) {
            const double n = range.normalize(plain);
            EXPECT_FALSE(std::isnan(n)) << plain;
            EXPECT_GE(n, 0.0);
            EXPECT_LE(n, 1.0);
        }
        // -3 and 2 lie outside 0..1 and must clamp; NaN counts as 0.
        for (const double normalized : {-3.0, 2.0, std::numeric_limits<double>::quiet_NaN()}) {
            const float plain = range.unnormalize(normalized);
            EXPECT_FALSE(std::isnan(plain)) << normalized;
            EXPECT_GE(plain, range.min);
            EXPECT_LE(plain, range.max);
        }
    }
    EXPECT_FLOAT_EQ(skewed.normalize(0.5f), 0.0f); // below the minimum clamps first
}

// Ranges of every shape, as the plug-in's parameters use them and beyond: across a zero,
// skewed strongly both ways, centred, reversed.
struct NamedRange {
    const char* name;
    FloatValueRange range;
};
// Shared by the two property tests; each entry's name is shown through SCOPED_TRACE when an
// assertion fails.
const NamedRange kRanges[] = {
    {"linear -18..18", FloatValueRange::linear(-18.0f, 18.0f)},
    {"linear -0.95..0.95", FloatValueRange::linear(-0.95f, 0.95f)},
    {"linear 415..466", FloatValueRange::linear(415.0f, 466.0f)},
    {"linear 0..0.25", FloatValueRange::linear(0.0f, 0.25f)},
    {"skewed 20..20000 by 0.25", FloatValueRange::skewed(20.0f, 20000.0f, 0.25f)},
    {"skewed gain by 0.1666", FloatValueRange::skewed(0.001f, 3.981072f, 0.16660678f)},
    {"skewed 0.02..2 by 0.5", FloatValueRange::skewed(0.02f, 2.0f, 0.5f)},
    {"skewed 1..20 by 3", FloatValueRange::skewed(1.0f, 20.0f, 3.0f)},
    {"centred -1..3 by 0.5 at 0", FloatValueRange::skewed_centred(-1.0f, 3.0f, 0.5f, 0.0f)},
    {"centred -60..6 by 2 at -6", FloatValueRange::skewed_centred(-60.0f, 6.0f, 2.0f, -6.0f)},
    {"reversed 0..10", FloatValueRange::linear(0.0f, 10.0f).reversed()},
    {"reversed skewed 20..20000", FloatValueRange::skewed(20.0f, 20000.0f, 0.25f).reversed()},
};

float float_from_bits(std::uint32_t bits) {
    float f = 0.0f;
    // memcpy reinterprets the bits without breaking aliasing rules, so any 32-bit pattern becomes
    // a float, NaNs and infinities included.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Floats of the range: its ends and their neighbours, zero and the floats around it, evenly
// spread values, and values with random bit patterns (most of them tiny).
std::vector<float> floats_of(const FloatValueRange& range, std::mt19937& random) {
    // Some fixed values fall outside a given range (1.0 in 0..0.25, -0.5 in 415..466) and are
    // dropped by the filter below.
    std::vector<float> values{range.min,
                              range.max,
                              std::nextafter(range.min, range.max),
                              std::nextafter(range.max, range.min),
                              0.0f,
                              range.centre,
                              std::numeric_limits<float>::denorm_min(),
                              -std::numeric_limits<float>::denorm_min(),
                              1e-30f,
                              -1e-12f,
                              3e-8f,
                              -0.5f,
                              1.0f};
    std::uniform_real_distribution<float> spread(range.min, range.max);
    // Full 32-bit patterns cover every exponent, so they reach the tiny floats near zero where
    // normalized values are shared.
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 20000; ++i) {
        values.push_back(spread(random));
        values.push_back(float_from_bits(bits(random)));
    }
    // Written as a negated in-range test so NaN, for which both comparisons are false, is dropped
    // too.
    std::erase_if(values, [&](float v) { return !(v >= range.min && v <= range.max); });
    return values;
}

// A host keeps the normalized value it read and sets it again later; a preset keeps the
// plain value and sets its normalized value. Either way the parameter must land on the
// float it started from.
TEST(FloatValueRange, EveryFloatComesBackFromItsNormalizedValue) {
    // One generator serves all ranges in table order, so each range's random samples depend on the
    // ranges before it.
    std::mt19937 random(2024);
    for (const NamedRange& r : kRanges) {
        SCOPED_TRACE(r.name);
        const FloatValueRange& range = r.range;
        for (const float plain : floats_of(range, random)) {
            // The three asserts check that the canonical value has the same normalized value, that
            // unnormalize lands on it, and that it is its own canonical value.
            const double normalized = range.normalize(plain);
            const float canonical = range.canonical(plain);
            ASSERT_EQ(range.normalize(canonical), normalized) << plain;
            ASSERT_EQ(range.unnormalize(normalized), canonical) << plain;
            ASSERT_EQ(range.canonical(canonical), canonical) << plain;
            // Only a float that shares its normalized value with a neighbour has another
            // canonical value (a few floats around a zero inside the range).
            const bool shared = range.normalize(std::nextafter(plain, range.min)) == normalized ||
                                range.normalize(std::nextafter(plain, range.max)) == normalized;
            // Only the two adjacent floats are compared; a float whose normalized value differs
            // from both must be its own canonical value.
            if (!shared) {
                ASSERT_EQ(canonical, plain) << plain;
            }
        }
    }
}

TEST(FloatValueRange, AnyNormalizedValueSetsAFloatThatKeepsItsOwn) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const NamedRange& r : kRanges) {
        SCOPED_TRACE(r.name);
        const FloatValueRange& range = r.range;
        std::vector<double> values{
            0.0, 1.0, 0.5, std::nextafter(0.5, 0.0), std::nextafter(0.5, 1.0), 1e-300, 1.0 - 1e-16};
        for (int i = 0; i < 20000; ++i) {
            values.push_back(unit(random));
        }
        for (const double normalized : values) {
            const float plain = range.unnormalize(normalized);
            ASSERT_GE(plain, range.min);
            ASSERT_LE(plain, range.max);
            // Whatever float unnormalize picks must itself come back unchanged.
            ASSERT_EQ(range.unnormalize(range.normalize(plain)), plain) << normalized;
            // Within a float step of where the value lies (or a few doubles, where floats
            // are finer than doubles).
            const double back = range.normalize(plain);
            const double up = range.normalize(std::nextafter(plain, range.max));
            const double down = range.normalize(std::nextafter(plain, range.min));
            // The allowed error is the larger gap to either neighbour's normalized value; where
            // neighbours share the value the gaps are 0, so 1e-15 stands in as the floor.
            ASSERT_LE(std::abs(back - normalized),
                      std::max({std::abs(up - back), std::abs(down - back), 1e-15}))
                << normalized;
        }
    }
}

TEST(FloatValueRange, ShortDecimalsAndTheEndsAreTheirOwnValues) {
    const FloatValueRange eq_high = FloatValueRange::skewed(1000.0f, 20000.0f, 0.25f);
    const FloatValueRange flanger_rate = FloatValueRange::skewed(0.05f, 10.0f, 0.3f);
    const FloatValueRange gain = FloatValueRange::skewed(0.001f, 3.981072f, 0.16660678f);
    EXPECT_EQ(eq_high.unnormalize(eq_high.normalize(6000.0f)), 6000.0f);
    EXPECT_EQ(flanger_rate.unnormalize(flanger_rate.normalize(0.25f)), 0.25f);
    EXPECT_EQ(gain.unnormalize(gain.normalize(0.5f)), 0.5f);
    EXPECT_EQ(gain.unnormalize(gain.normalize(1.0f)), 1.0f);
    for (const NamedRange& r : kRanges) {
        // A reversed range puts min at normalized 1 and max at 0, so the probe is swapped.
        EXPECT_EQ(r.range.unnormalize(r.range.is_reversed ? 1.0 : 0.0), r.range.min) << r.name;
        EXPECT_EQ(r.range.unnormalize(r.range.is_reversed ? 0.0 : 1.0), r.range.max) << r.name;
    }
    // Across a zero: 0 is the canonical value of its neighbourhood.
    const FloatValueRange eq_gain = FloatValueRange::linear(-18.0f, 18.0f);
    // (0 + 18) / 36 is exactly 0.5 in double.
    EXPECT_EQ(eq_gain.normalize(0.0f), 0.5);
    EXPECT_EQ(eq_gain.unnormalize(0.5), 0.0f);
    // 1e-30 / 36 is far below the double spacing near 0.5, so 1e-30 shares 0.5 with zero and zero
    // is the value that comes back.
    EXPECT_EQ(eq_gain.canonical(1e-30f), 0.0f);
}

TEST(FloatValueRange, SnapRoundsHalvesAwayFromZeroAndClamps) {
    const FloatValueRange range = FloatValueRange::linear(-1.0f, 1.0f);
    // 0.25 / 0.5 = 0.5 rounds away from zero to 1, giving 0.5; -0.25 likewise gives -0.5.
    EXPECT_FLOAT_EQ(range.snap(0.25f, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(range.snap(-0.25f, 0.5f), -0.5f);
    // 3.0 is already a multiple of 0.5 and is then clamped to the maximum 1.
    EXPECT_FLOAT_EQ(range.snap(3.0f, 0.5f), 1.0f);
}

TEST(IntValueRange, RoundsHalvesAwayFromZeroAndClamps) {
    const IntValueRange range = IntValueRange::linear(36, 49);
    EXPECT_FLOAT_EQ(range.normalize(36), 0.0f);
    EXPECT_FLOAT_EQ(range.normalize(49), 1.0f);
    EXPECT_EQ(range.unnormalize(0.5f), 43); // 36 + round(6.5)
    // -1 clamps to 0, which gives the minimum 36; NaN counts as 0 the same way.
    EXPECT_EQ(range.unnormalize(-1.0f), 36);
    EXPECT_EQ(range.unnormalize(nan), 36);
    // 49 - 36 = 13 steps between 14 values.
    EXPECT_EQ(range.step_count(), 13u);
    for (int i = 36; i <= 49; ++i) {
        EXPECT_EQ(range.unnormalize(range.normalize(i)), i);
    }
    EXPECT_EQ(range.reversed().unnormalize(0.0f), 49);

    // The span of this range, 4294967295, does not fit in int32, so both ends are checked to come
    // out exact.
    const IntValueRange extreme = IntValueRange::linear(std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(extreme.unnormalize(1.0f), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(extreme.normalize(std::numeric_limits<std::int32_t>::min()), 0.0f);
}

} // namespace
} // namespace platform::params
