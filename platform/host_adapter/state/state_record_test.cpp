/*
 * Tests the JSON state record on TestingParameterSet: the exact saved text, bit-exact round trips,
 * smoother snapping, and how restore treats unreadable records, unknown ids, wrong tags and
 * out-of-range values.
 */
#include "platform/host_adapter/logger.hpp"
#include "platform/host_adapter/state/state_record.hpp"
#include "platform/host_adapter/testing/parameter_set.hpp"

#include <gtest/gtest.h>
#include <string>

namespace platform::host {
namespace {

using testing::TestingParameterSet;

TEST(StateRecord, SavesCompactTaggedValuesInHostOrder) {
    TestingParameterSet set;
    set.gain.set_value(0.6f);
    set.level.set_value(3);
    set.toggle.set_value(false);
    set.mode.set_value(2);
    // The expected text pins host order, the shortest float text and the choice written by its id,
    // here "bp" for index 2.
    EXPECT_EQ(save_state_record(set, "0.1.0"),
              R"({"version":"0.1.0","params":{"gain":{"f32":0.6},"level":{"i32":3},)"
              R"("toggle":{"bool":false},"mode":{"string":"bp"}},"fields":{}})");
}

TEST(StateRecord, RestoreInAFreshSetGivesTheSameValuesAndFields) {
    TestingParameterSet saved;
    // A value with many digits checks that compact_float shortens a float only when the shorter
    // text reads back to the same bits.
    saved.gain.set_value(0.0123456789f);
    saved.level.set_value(0);
    saved.toggle.set_value(false);
    saved.mode.set_value(0);
    saved.saved_fields = {{"a", "1"}, {"b", "two"}};
    const std::string record = save_state_record(saved, "0.1.0");

    TestingParameterSet restored;
    ASSERT_TRUE(restore_state_record(restored, record));
    EXPECT_EQ(restored.values(), saved.values()); // bit for bit, floats included
    EXPECT_EQ(restored.loaded_fields, saved.saved_fields);
    // load_fields runs exactly once per successful restore.
    EXPECT_EQ(restored.load_count, 1);
}

TEST(StateRecord, RestoredValuesReachTheSmootherAtOnce) {
    TestingParameterSet set;
    // The smoother is reset and advanced once, so without snap_smoothers the next sample would
    // still be on its way from the old value.
    set.gain.reset_smoother(1000.0f);
    set.gain.next_smoothed();
    ASSERT_TRUE(restore_state_record(set, R"({"params":{"gain":{"f32":2.5}}})"));
    EXPECT_FLOAT_EQ(set.gain.next_smoothed(), 2.5f); // no 10 ms ramp from the old value
}

TEST(StateRecord, UnreadableRecordsChangeNothingAndLogOnce) {
    // The 100000 brackets are refused by the depth pre-scan; deep_in_params reaches depth 42 ({,
    // {, then 40 [) inside an otherwise plausible record.
    const std::string deep(100000, '[');
    const std::string deep_in_params =
        R"({"params":{"gain":)" + std::string(40, '[') + std::string(40, ']') + "}}";
    for (const std::string& text :
         {std::string(), std::string("not json"), std::string("null"), std::string("[]"),
          std::string("\"params\""), std::string("{}"), std::string(R"({"params":[]})"),
          std::string(R"({"params":{"gain":{"f32":0.5}},"fields":[]})"),
          std::string(R"({"params":{"gain":{"f32":0.5}})"), // cut short
          std::string(R"({"params":{"gain":{"f32":0.5}}} trailing)"),
          std::string(R"({"params":{"gain":{"f32":1e999}}})"), // no JSON number
          deep, deep_in_params}) {
        TestingParameterSet set;
        set.gain.set_value(3.0f);
        const std::vector<float> before = set.values();
        // A fresh capture per case lets the test demand exactly one Error line for each refused
        // text.
        LogCapture capture;
        EXPECT_FALSE(restore_state_record(set, text)) << text.substr(0, 60);
        EXPECT_EQ(set.values(), before) << text.substr(0, 60);
        EXPECT_EQ(set.load_count, 0);
        const std::vector<LogRecord> lines = capture.records();
        ASSERT_EQ(lines.size(), 1u) << text.substr(0, 60);
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_EQ(lines[0].target, "platform::host");
    }
}

TEST(StateRecord, SkipsUnknownIdsAndWrongTagsInAReadableRecord) {
    TestingParameterSet set;
    const std::vector<float> before = set.values();
    ASSERT_TRUE(restore_state_record(
        set, R"({"version":7,"params":{"nope":{"f32":1},"gain":{"i32":2},"level":{"bool":true},)"
             R"("toggle":{"f32":0},"mode":{"string":"xx"},"extra":5},)"
             R"("fields":{"k":"v","n":3}})"));
    EXPECT_EQ(set.values(), before);
    EXPECT_EQ(set.loaded_fields, (params::FieldMap{{"k", "v"}})); // non-text field skipped

    // Two tags, none, a bare number, a text number, null and a tag of the wrong case: each is
    // skipped while the record as a whole still restores.
    for (const char* bad_value : {R"({"f32":1,"i32":2})", R"({})", R"(0.5)", R"({"f32":"1"})",
                                  R"({"f32":null})", R"({"F32":0.5})"}) {
        TestingParameterSet other;
        ASSERT_TRUE(
            restore_state_record(other, std::string(R"({"params":{"gain":)") + bad_value + "}}"));
        EXPECT_FLOAT_EQ(other.gain.value(), 1.0f) << bad_value;
    }
}

TEST(StateRecord, ClampsOutOfRangeValuesAndTakesChoiceIndices) {
    struct Case {
        const char* params;
        std::vector<float> expected; // gain, level, toggle, mode
    };
    // The first three rows clamp at both ends, including a number past the float range and 1e30, a
    // JSON float, for an integer; row four rounds 3.5 to 4 and picks choice 2 by index; row five
    // saturates the largest unsigned 64-bit value and clamps index -1.
    const Case cases[] = {
        {R"("gain":{"f32":1e300},"level":{"i32":99})", {4.0f, 8, 1, 1}},
        {R"("gain":{"f32":-1e300},"level":{"i32":-5})", {0.001f, 0, 1, 1}},
        {R"("gain":{"f32":3.5e38},"level":{"i32":1e30})", {4.0f, 8, 1, 1}},
        {R"("level":{"i32":3.5},"mode":{"i32":2})", {1.0f, 4, 1, 2}},
        {R"("level":{"i32":18446744073709551615},"mode":{"i32":-1})", {1.0f, 8, 1, 0}},
        {R"("toggle":{"bool":false},"mode":{"string":"lp"})", {1.0f, 8, 0, 0}},
    };
    for (const Case& c : cases) {
        TestingParameterSet set;
        ASSERT_TRUE(restore_state_record(set, std::string(R"({"params":{)") + c.params + "}}"))
            << c.params;
        EXPECT_EQ(set.values(), c.expected) << c.params;
    }
}

} // namespace
} // namespace platform::host
