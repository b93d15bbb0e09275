/*
 * Unit tests pin down the continuous, integer, switch and choice parameters and the handle that
 * wraps them. They cover clamping and NaN input, default and custom text formatting and parsing,
 * linear and logarithmic smoothing steps, and host modulation offsets laid over base values. Each
 * test builds parameters on the stack and checks them only through their public setters and
 * readers. The smoothing tests call reset_smoother at 1000 samples per second first, so ramp
 * lengths in milliseconds equal step counts.
 */
#include "platform/param_model/param_handle.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace platform::params {
namespace {

// Shared NaN input; the tests expect it to fall back to the default value, or to 0 for a
// normalized preview.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(ContinuousParameter, NaNAndOutOfRangeValues) {
    ContinuousParameter p("Drive", 1.0f, FloatValueRange::skewed(1.0f, 20.0f, 0.5f));
    // 50 lies above 1..20, so the value clamps to the top, which normalizes to 1.
    p.set_value(50.0f);
    EXPECT_FLOAT_EQ(p.value(), 20.0f);
    EXPECT_FLOAT_EQ(p.normalized_value(), 1.0f);
    // A NaN plain value restores the default 1, not the last value 20.
    p.set_value(nan);
    EXPECT_FLOAT_EQ(p.value(), 1.0f);
    p.set_normalized_value(nan);
    EXPECT_FLOAT_EQ(p.value(), 1.0f);
    EXPECT_FLOAT_EQ(p.preview_normalized(nan), 0.0f);
}

TEST(ContinuousParameter, StepSizeTextsAndUnit) {
    ContinuousParameter p("Tuning", 440.0f, FloatValueRange::linear(415.0f, 466.0f),
                          {.unit = " Hz", .step_size = 0.5f});
    // The test expects snapping to the step: 440.3 / 0.5 = 880.6 rounds to 881, and 881 * 0.5 =
    // 440.5.
    p.set_value(440.3f);
    EXPECT_FLOAT_EQ(p.value(), 440.5f);
    EXPECT_EQ(p.display(), "440.5 Hz");
    // Normalized 0 maps to the minimum 415, shown without the unit and without a fractional part.
    EXPECT_EQ(p.normalized_to_text(0.0f, false), "415");

    // The default parser takes the number with or without the unit.
    EXPECT_NEAR(*p.text_to_normalized("452 Hz"), (452.0f - 415.0f) / 51.0f, 1e-6f);
    // Surrounding blanks and the unit in another case are accepted too; 452 in 415..466 is 37 /
    // 51, about 0.725.
    EXPECT_NEAR(*p.text_to_normalized(" 452hz "), (452.0f - 415.0f) / 51.0f, 1e-6f);
    // Each must be refused: empty text, the unit alone, letters, two numbers, non-finite words, a
    // doubled sign and an exponent without digits.
    for (const char* garbage : {"", "Hz", "abc", "4 4", "nan", "inf", "--1", "1e"}) {
        EXPECT_FALSE(p.text_to_normalized(garbage).has_value()) << garbage;
    }
}

TEST(ContinuousParameter, CustomFormatterAndParser) {
    // Custom callbacks replace both text directions, so 0.25 shows as "25" and only the word
    // "half" parses.
    ContinuousParameter p("Mix", 0.25f, FloatValueRange::linear(0.0f, 1.0f),
                          {.value_to_string = [](float v) { return std::to_string(int(v * 100)); },
                           .string_to_value = [](std::string_view t) -> std::optional<float> {
                               return t == "half" ? std::optional(0.5f) : std::nullopt;
                           }});
    EXPECT_EQ(p.display(), "25");
    EXPECT_FLOAT_EQ(*p.text_to_normalized("half"), 0.5f);
    // A plain number fails here, because only the custom parser is consulted.
    EXPECT_FALSE(p.text_to_normalized("0.5").has_value());
}

TEST(ContinuousParameter, LinearSmoothingReachesTargetInTimeAndSnapsOnRequest) {
    ContinuousParameter p("Click", 0.0f, FloatValueRange::linear(0.0f, 1.0f),
                          {.smoothing = SmoothingStyle::linear(20.0f)});
    // At 1000 Hz a 20 ms ramp is 20 steps; right after the reset the first step returns the
    // current value 0.
    p.reset_smoother(1000.0f); // 20 ms = 20 steps
    EXPECT_FLOAT_EQ(p.next_smoothed(), 0.0f);
    p.set_value(1.0f);
    float last = 0.0f;
    // Step i should sit at i / 20; the last step is checked exactly instead, since it lands on the
    // target itself.
    for (int i = 1; i <= 20; ++i) {
        last = p.next_smoothed();
        if (i < 20) {
            EXPECT_NEAR(last, i / 20.0f, 1e-5f) << i;
        }
    }
    EXPECT_FLOAT_EQ(last, 1.0f);
    EXPECT_FLOAT_EQ(p.smoothed_value(), 1.0f);

    p.set_value(0.0f);
    p.next_smoothed();
    // After one step down, the snap makes the next step jump straight to the target 0.
    p.request_smoother_snap();
    EXPECT_FLOAT_EQ(p.next_smoothed(), 0.0f);
}

TEST(ContinuousParameter, LogarithmicSmoothingMovesByEqualRatios) {
    ContinuousParameter p("Gain", 1.0f, FloatValueRange::skewed(0.001f, 4.0f, 0.2f),
                          {.smoothing = SmoothingStyle::logarithmic(4.0f)});
    // Reset and one step settle the smoother at the initial gain 1 before the new target arrives.
    p.reset_smoother(1000.0f);
    p.next_smoothed();
    // From 1 to 0.0625 in four steps, each step multiplies by 0.0625^(1/4) = 0.5.
    p.set_value(0.0625f); // four halvings... in four steps of 1/2
    EXPECT_NEAR(p.next_smoothed(), 0.5f, 1e-5f);
    EXPECT_NEAR(p.next_smoothed(), 0.25f, 1e-5f);
    EXPECT_NEAR(p.next_smoothed(), 0.125f, 1e-5f);
    EXPECT_FLOAT_EQ(p.next_smoothed(), 0.0625f);
}

TEST(IntegerParameter, TextsAndClamping) {
    // Appended rather than prepended: GCC 12 at -O3 takes the insert at the front of a
    // temporary string for an overlapping copy (-Wrestrict).
    IntegerParameter p("Split", 48, IntValueRange::linear(36, 49),
                       {.value_to_string = [](std::int32_t n) {
                           std::string text = "n";
                           text += std::to_string(n);
                           return text;
                       }});
    EXPECT_EQ(p.display(), "n48");
    // 100 lies above 36..49, so the value clamps to 49.
    p.set_value(100);
    EXPECT_EQ(p.value(), 49);
    // NaN normalized input restores the default 48.
    p.set_normalized_value(nan);
    EXPECT_EQ(p.value(), 48);
    // Previews of huge plain values clamp to the ends of the normalized range.
    EXPECT_FLOAT_EQ(p.preview_normalized(1e30f), 1.0f);
    EXPECT_FLOAT_EQ(p.preview_normalized(-1e30f), 0.0f);
    // 13 is the span 49 - 36.
    EXPECT_EQ(p.step_count(), 13u);

    IntegerParameter plain("Voices", 2, IntValueRange::linear(1, 4));
    EXPECT_FLOAT_EQ(*plain.text_to_normalized(" 4 "), 1.0f);
    EXPECT_FLOAT_EQ(*plain.text_to_normalized("99"), 1.0f); // clamped
    // A fraction and a number beyond the int32 range are both refused rather than truncated or
    // clamped.
    EXPECT_FALSE(plain.text_to_normalized("2.5").has_value());
    EXPECT_FALSE(plain.text_to_normalized("99999999999").has_value());
}

TEST(SwitchParameter, NormalizedThresholdAndTexts) {
    SwitchParameter p("Vintage", true);
    // Exactly 0.5 counts as off; only values strictly above it turn the switch on.
    p.set_normalized_value(0.5f);
    EXPECT_FALSE(p.value());
    p.set_normalized_value(0.51f);
    EXPECT_TRUE(p.value());
    p.set_value(false);
    // NaN restores the default true, although the last value set was false.
    p.set_normalized_value(nan);
    EXPECT_TRUE(p.value());
    EXPECT_EQ(p.display(), "On");
    EXPECT_EQ(p.normalized_to_text(0.0f, true), "Off");
    EXPECT_FLOAT_EQ(*p.text_to_normalized("OFF"), 0.0f);
    EXPECT_FLOAT_EQ(*p.text_to_normalized(" true"), 1.0f);
    EXPECT_FALSE(p.text_to_normalized("maybe").has_value());
}

TEST(ChoiceParameter, NamesIdsAndNormalizedIndices) {
    // Three variants give two steps, so index 1 sits at normalized 1/2.
    ChoiceParameter p("Rotary Speed", 1, {{"stop", "Stop"}, {"slow", "Slow"}, {"fast", "Fast"}});
    EXPECT_EQ(p.display(), "Slow");
    EXPECT_FLOAT_EQ(p.normalized_value(), 0.5f);
    EXPECT_EQ(p.step_count(), 2u);
    EXPECT_FLOAT_EQ(*p.text_to_normalized("Fast"), 1.0f);
    EXPECT_FLOAT_EQ(*p.text_to_normalized("stop"), 0.0f); // id, or the name ignoring case
    EXPECT_FALSE(p.text_to_normalized("Faster").has_value());
    // Ids match exactly, case included, unlike the text parser, which also takes names in any
    // case.
    EXPECT_EQ(p.index_of_id("fast"), 2);
    EXPECT_FALSE(p.index_of_id("Fast").has_value());
    // An index past the end yields the last variant.
    EXPECT_EQ(p.variant(99).name, "Fast");

    // With no variants the display falls back to "None" and the normalized value to 0, even with
    // default index 5.
    ChoiceParameter empty("Nothing", 5, {});
    EXPECT_EQ(empty.display(), "None");
    EXPECT_FLOAT_EQ(empty.normalized_value(), 0.0f);
}

TEST(ParamHandle, KindsAndConversions) {
    ContinuousParameter f("F", 0.0f, FloatValueRange::linear(0.0f, 10.0f));
    IntegerParameter i("I", 0, IntValueRange::linear(0, 8));
    SwitchParameter b("B", false);
    ChoiceParameter e("E", 0, {{"a", "A"}, {"b", "B"}});

    EXPECT_EQ(ParamHandle(f).kind, ParamKind::Float);
    EXPECT_EQ(ParamHandle(i).kind, ParamKind::Integer);
    EXPECT_EQ(ParamHandle(b).kind, ParamKind::Boolean);
    EXPECT_EQ(ParamHandle(e).kind, ParamKind::Enumerated);
    // The numeric value of the kind enum is pinned, Enumerated being 3.
    EXPECT_EQ(static_cast<int>(ParamKind::Enumerated), 3);

    // Normalized 2 is clamped to 1 before mapping, giving the maximum 10.
    EXPECT_FLOAT_EQ(ParamHandle(f).normalized_to_plain(2.0f), 10.0f);
    // Half of 0..8 is 4; plain 2 maps back to 2 / 8 = 0.25.
    EXPECT_FLOAT_EQ(ParamHandle(i).normalized_to_plain(0.5f), 4.0f);
    EXPECT_FLOAT_EQ(ParamHandle(i).plain_to_normalized(2.0f), 0.25f);
    // A choice parameter is reachable as an integer parameter at the same address; conversions to
    // a kind that does not match return null.
    EXPECT_EQ(ParamHandle(e).as_integer(), &e);
    EXPECT_EQ(ParamHandle(e).as_choice(), &e);
    EXPECT_EQ(ParamHandle(i).as_choice(), nullptr);
    EXPECT_EQ(ParamHandle(b).as_float(), nullptr);
    // An empty handle reads as normalized 0.
    EXPECT_EQ(ParamHandle().normalized_value(), 0.0f);
}

} // namespace
} // namespace platform::params

namespace platform::params {
namespace {

// Host modulation lies over the base value: the sound follows it, while what hosts read
// back and store stays the base value.
TEST(HostModulation, OffsetsMoveTheSoundingValueNotTheBase) {
    ContinuousParameter gain("Gain", 0.0f, FloatValueRange::linear(-12.0f, 12.0f));
    IntegerParameter split("Split", 40, IntValueRange::linear(36, 44));
    SwitchParameter on("On", false);
    ChoiceParameter speed("Speed", 0, {{"stop", "Stop"}, {"slow", "Slow"}, {"fast", "Fast"}});

    // Base normalized 0.5 plus the offset 0.25 is 0.75, and -12 + 0.75 * 24 = 6.
    gain.set_modulation_offset(0.25f);
    EXPECT_FLOAT_EQ(gain.value(), 6.0f);
    EXPECT_FLOAT_EQ(gain.base_value(), 0.0f);
    EXPECT_FLOAT_EQ(gain.normalized_value(), 0.75f);
    EXPECT_FLOAT_EQ(gain.base_normalized_value(), 0.5f);
    gain.reset_smoother(1000.0f);
    EXPECT_FLOAT_EQ(gain.next_smoothed(), 6.0f) << "the smoother follows the sounding value";
    gain.set_modulation_offset(5.0f); // clamped to 1, the sum to the top of the range
    EXPECT_FLOAT_EQ(gain.value(), 12.0f);
    gain.set_modulation_offset(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(gain.value(), 0.0f) << "NaN is no offset";

    // Base 40 in 36..44 is normalized 0.5; the offset -0.5 brings it to 0, the minimum 36.
    split.set_modulation_offset(-0.5f);
    EXPECT_EQ(split.value(), 36);
    EXPECT_EQ(split.base_value(), 40);
    // Base off (0) plus 0.6 exceeds 0.5, so the sounding state is on.
    on.set_modulation_offset(0.6f);
    EXPECT_TRUE(on.value());
    EXPECT_FALSE(on.base_value());
    // Base index 0 plus 1 reaches normalized 1, the last variant.
    speed.set_modulation_offset(1.0f);
    EXPECT_EQ(speed.current_variant().id, "fast");
    EXPECT_EQ(speed.base_value(), 0);

    // The counter starts at 0, so the single offset change shows as 1.
    std::atomic<std::uint32_t> changes{0};
    split.attach_change_counter(&changes);
    split.set_modulation_offset(0.0f);
    EXPECT_EQ(changes.load(), 1u) << "a new offset counts as a change of the group";
    // A zero offset brings the sounding value back to the base 40.
    EXPECT_EQ(split.value(), 40);
}

} // namespace
} // namespace platform::params
