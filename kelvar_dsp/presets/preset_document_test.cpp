/*
 * Tests line splitting, document errors, key and value parsing with comments and repeats, the
 * typed getters' results and messages, and the line writers' exact output. lines_of drains a
 * PresetLines into a vector so each split can be compared as a whole.
 */
#include "kelvar_dsp/presets/preset_document.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace kelvar_dsp::presets {
namespace {

constexpr std::string_view kHeader = "my-header v2";

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    PresetLines reader(text);
    for (std::string_view line; reader.next(line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(PresetLines, SplitAtLineFeedsWithCarriageReturnsDropped) {
    using Lines = std::vector<std::string_view>;
    EXPECT_EQ(lines_of(""), Lines{});
    EXPECT_EQ(lines_of("\n"), Lines{""});
    EXPECT_EQ(lines_of("a"), Lines{"a"});
    EXPECT_EQ(lines_of("a\n"), Lines{"a"});
    EXPECT_EQ(lines_of("a\n\nb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(lines_of("a\r\nb\r\n"), (Lines{"a", "b"}));
    // A carriage return not followed by a line feed stays part of the line.
    EXPECT_EQ(lines_of("a\rb\r"), Lines{"a\rb\r"});
    // Only the carriage return next to the feed is dropped; the one before it remains.
    EXPECT_EQ(lines_of("a\r\r\n"), Lines{"a\r"});
}

TEST(ParsePresetText, DocumentErrors) {
    struct Case {
        std::string_view text;
        std::string_view message;
    };
    const Case cases[] = {
        {"", "empty preset"},
        {"\n", "bad header: expected my-header v2, got "},
        {"My-header v2\n", "bad header: expected my-header v2, got My-header v2"},
        {"my-header v2 # note\n", "bad header: expected my-header v2, got my-header v2 # note"},
        {"\xEF\xBB\xBFmy-header v2\n",
         "bad header: expected my-header v2, got \xEF\xBB\xBFmy-header v2"},
        {"my-header v2\na = 1\n\n# comment\nb: 2\nc = 3\n", "line 5: expected `key = value`"},
        {"my-header v2\r\nnonsense\r\n", "line 2: expected `key = value`"},
    };
    for (const Case& c : cases) {
        const auto parsed = parse_preset_text(c.text, kHeader);
        ASSERT_FALSE(parsed.ok()) << c.text;
        EXPECT_EQ(parsed.error(), c.message);
    }
}

TEST(ParsePresetText, KeysValuesCommentsAndRepeats) {
    // The leading tab and trailing no-break space around the header are trimmed, so the header
    // matches.
    const auto parsed = parse_preset_text(" \tmy-header v2\u00A0\r\n"
                                          "a=1\r\n"
                                          "  b  =  two words  # a comment = here\n"
                                          "# c = 3\n"
                                          "\n"
                                          "d = x = y\n"
                                          "= lone value\n"
                                          "e =\n"
                                          "a = 5\n"
                                          "Upper1 = 3\n"
                                          "f = 0#5",
                                          kHeader);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    const PresetFields& fields = parsed.value();
    // The later "a = 5" wins over "a=1". The seven keys are a, b, d, the empty key, e, Upper1 and
    // f.
    EXPECT_EQ(fields.get("a").value(), "5");
    EXPECT_EQ(fields.get("b").value(), "two words");
    EXPECT_FALSE(fields.contains("c"));
    EXPECT_FALSE(fields.contains("# c"));
    EXPECT_EQ(fields.get("d").value(), "x = y");
    EXPECT_EQ(fields.get("").value(), "lone value");
    EXPECT_EQ(fields.get("e").value(), "");
    EXPECT_EQ(fields.get("f").value(), "0");
    EXPECT_EQ(fields.get("Upper1").value(), "3");
    // Keys are case-sensitive: "Upper1" does not answer for "upper1".
    EXPECT_FALSE(fields.contains("upper1"));
    EXPECT_EQ(fields.size(), 7u);
}

TEST(PresetFields, TypedGettersNameTheKey) {
    PresetFields fields;
    fields.set("n", "12");
    fields.set("bad_n", "1.5");
    fields.set("b", "true");
    fields.set("bad_b", "True");
    fields.set("x", "2.5");
    fields.set("bad_x", "");
    EXPECT_EQ(fields.get_int("n").value(), 12);
    // Parse errors are prefixed with the key, and an absent key gives "missing key: " plus its
    // name.
    EXPECT_EQ(fields.get_int("bad_n").error(), "bad_n: invalid digit found in string");
    EXPECT_EQ(fields.get_int("gone").error(), "missing key: gone");
    EXPECT_TRUE(fields.get_bool("b").value());
    EXPECT_EQ(fields.get_bool("bad_b").error(), "bad_b: expected true/false, got True");
    EXPECT_EQ(fields.get_bool("gone").error(), "missing key: gone");
    EXPECT_EQ(fields.get_float("x").value(), 2.5f);
    EXPECT_EQ(fields.get_float("bad_x").error(), "bad_x: cannot parse float from empty string");
    EXPECT_EQ(fields.get_float("gone").error(), "missing key: gone");
}

TEST(PresetLineWriters, KeyEqualsValueLines) {
    std::string document = header_line("my-header v2");
    write_int_line(document, "n", -3);
    write_bool_line(document, "b", false);
    write_float_line(document, "x", 0.1f);
    write_text_line(document, "t", "Hall");
    // The float 0.1f is written as "0.1", with no trailing digits.
    EXPECT_EQ(document, "my-header v2\nn = -3\nb = false\nx = 0.1\nt = Hall\n");
}

} // namespace
} // namespace kelvar_dsp::presets
