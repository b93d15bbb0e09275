/*
 * Tests the preset value texts. Floats are written with their shortest digits laid out without an
 * exponent, and a stride of bit patterns checks that each written float reads back. Float parsing
 * is checked for its syntax, its rounding, its behaviour past the range, and the reason it gives
 * when rejecting text. Integer parsing is checked for its limits and for which failure reason
 * comes first.
 */
#include "kelvar_dsp/presets/preset_values.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace kelvar_dsp::presets {
namespace {

// The constant `kInf` is the single-precision positive infinity, used in several expected values
// below.
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(FormatPresetFloat, ShortestDigitsLaidOutWithoutAnExponent) {
    struct Case {
        float value;
        std::string text;
    };
    // Cases such as 1e20, the float maximum and the smallest subnormal would print with an
    // exponent in scientific form; here they are spelled out with zeros. For 1e-7f the scientific
    // form "1e-07" gives digits "1" and exponent -7, so the text is "0." plus six zeros plus "1".
    // Both zeros give "0", and a negative NaN gives plain "nan".
    const Case cases[] = {
        {1.0f, "1"},
        {0.3f, "0.3"},
        {-2.5f, "-2.5"},
        {20000.0f, "20000"},
        {100000.0f, "100000"},
        {0.00001f, "0.00001"},
        {1e-7f, "0.0000001"},
        {1e20f, "1" + std::string(20, '0')},
        {0.0f, "0"},
        {-0.0f, "0"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
        {-std::numeric_limits<float>::quiet_NaN(), "nan"},
        {kInf, "inf"},
        {-kInf, "-inf"},
        {-7.2f, "-7.2"},
        {123.456f, "123.456"},
        {16777216.0f, "16777216"},
        {std::numeric_limits<float>::max(), "34028235" + std::string(31, '0')},
        // The smallest subnormal.
        {std::numeric_limits<float>::denorm_min(), "0." + std::string(44, '0') + "1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_preset_float(c.value), c.text) << c.text;
    }
}

// Every written float reads back bit for bit: a stride through all 2^32 bit
// patterns, both signs, normal and subnormal values, NaNs reading back as NaN.
TEST(FormatPresetFloat, EveryWrittenFloatReadsBackExactly) {
    // The counter is 64-bit so that it can pass 0xffffffff and end the loop, where a 32-bit
    // counter would wrap. This visits about 65,551 patterns.
    for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 65521) {
        const float x = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        const std::string text = format_preset_float(x);
        ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        const auto back = parse_preset_float(text);
        ASSERT_TRUE(back.ok()) << text;
        if (std::isnan(x)) {
            ASSERT_TRUE(std::isnan(back.value())) << text;
        } else if (x == 0.0f) {
            ASSERT_EQ(back.value(), 0.0f);
        } else {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(back.value()), bits) << text;
        }
    }
}

// Values are compared bit for bit, so a result off by one unit in the last place, or with the
// wrong sign of zero, fails.
TEST(ParsePresetFloat, DecimalSyntaxAndTheNearestFloat) {
    struct Case {
        const char* text;
        float value;
    };
    // 16777217 lies halfway between 16777216 and 16777218 and goes to the even 16777216.
    // 1.000000059604644775390625 is 1 + 2^-24, exactly half a unit above 1.0, so it stays at 1.0;
    // any nonzero digit after it moves the result up to 1 + 2^-23.
    const Case cases[] = {
        {"0.5", 0.5f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"+5", 5.0f},
        {"-.5e+2", -50.0f},
        {"1e-3", 0.001f},
        {"1E3", 1000.0f},
        {"007", 7.0f},
        {"INF", kInf},
        {"+inf", kInf},
        {"-Infinity", -kInf},
        // Past the range: infinity and zero, no error.
        {"1e39", kInf},
        {"-1e39", -kInf},
        {"1e999999999999999999999", kInf},
        {"1e-50", 0.0f},
        // Ties go to even; anything past the tie rounds up, however far out the
        // deciding digit stands.
        {"16777217", 16777216.0f},
        {"1.000000059604644775390625", 1.0f},
        {"1.00000005960464477539062500000001", 1.00000011920928955078125f},
        {"0.1", 0.1f},
    };
    for (const Case& c : cases) {
        const auto parsed = parse_preset_float(c.text);
        ASSERT_TRUE(parsed.ok()) << c.text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(parsed.value()),
                  std::bit_cast<std::uint32_t>(c.value))
            << c.text;
    }
    // NaN texts are checked only with isnan, because their sign and payload bits are not fixed.
    for (const char* nan : {"nan", "NaN", "-nan", "+NAN"}) {
        const auto parsed = parse_preset_float(nan);
        ASSERT_TRUE(parsed.ok()) << nan;
        EXPECT_TRUE(std::isnan(parsed.value())) << nan;
    }
}

TEST(ParsePresetFloat, ReasonsForTextThatIsNoFloat) {
    EXPECT_EQ(parse_preset_float("").error(), "cannot parse float from empty string");
    // All of these get the one reason "invalid float literal": spaces, grouping marks, hex, a bare
    // sign or point, a doubled sign, an exponent with no digits, and words close to "inf" or
    // "nan".
    for (const char* text :
         {"1,5", " 1",  "1 ",    "1 000", "1_000",  "0x10",    "1e",        "e5",  ".",  "+",
          "-",   "..5", "1.2.3", "1e+",   "nan(1)", "infinit", "infinityy", "++1", "1f", "١"}) {
        const auto parsed = parse_preset_float(text);
        ASSERT_FALSE(parsed.ok()) << text;
        EXPECT_EQ(parsed.error(), "invalid float literal") << text;
    }
}

TEST(ParsePresetInt, SignedDecimalsAndTheFirstProblemMet) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // Leading zeros leave the running value at 0, so a 22-character text still fits; the range
    // check is on the value, not the length.
    const Case accepted[] = {
        {"8", 8},
        {"+8", 8},
        {"008", 8},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"0000000000002147483647", 2147483647},
    };
    for (const Case& c : accepted) {
        const auto parsed = parse_preset_int(c.text);
        ASSERT_TRUE(parsed.ok()) << c.text;
        EXPECT_EQ(parsed.value(), c.value) << c.text;
    }
    struct Failure {
        const char* text;
        const char* reason;
    };
    // The first problem met from the left decides the reason. "x99999999999" fails on the x, but
    // "99999999999x" is already too large at its tenth digit. A bare "+" or "-" reports an invalid
    // digit rather than an empty string.
    const Failure rejected[] = {
        {"", "cannot parse integer from empty string"},
        {"8.0", "invalid digit found in string"},
        {"-", "invalid digit found in string"},
        {"+", "invalid digit found in string"},
        {"+-1", "invalid digit found in string"},
        {" 1", "invalid digit found in string"},
        {"1 ", "invalid digit found in string"},
        {"x99999999999", "invalid digit found in string"},
        {"2147483648", "number too large to fit in target type"},
        {"3000000000", "number too large to fit in target type"},
        {"99999999999x", "number too large to fit in target type"},
        {"-2147483649", "number too small to fit in target type"},
        {"-99999999999x", "number too small to fit in target type"},
    };
    for (const Failure& f : rejected) {
        const auto parsed = parse_preset_int(f.text);
        ASSERT_FALSE(parsed.ok()) << f.text;
        EXPECT_EQ(parsed.error(), f.reason) << f.text;
    }
}

} // namespace
} // namespace kelvar_dsp::presets
