#include "kelvar_dsp/presets/unicode_text.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace kelvar_dsp::presets {
namespace {

using namespace std::string_view_literals;

TEST(TrimWhiteSpace, RemovesEveryWhiteSpaceCharacterAtBothEnds) {
    const std::string_view spaces[] = {
        "\t",     "\n",     "\v",     "\f",     "\r",     " ",      "\u0085", "\u00A0", "\u1680",
        "\u2000", "\u2005", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
    };
    for (std::string_view space : spaces) {
        const std::string text =
            std::string(space) + "a b" + std::string(space) + std::string(space);
        EXPECT_EQ(trim_white_space(text), "a b") << text;
    }
    EXPECT_EQ(trim_white_space(""), "");
    EXPECT_EQ(trim_white_space(" \u3000\t "), "");
}

TEST(TrimWhiteSpace, LeavesOtherCharactersAndMalformedBytes) {
    struct Case {
        std::string_view text;
        std::string_view trimmed;
    };
    const Case cases[] = {
        // The byte-order mark and the zero-width space are no white space.
        {"\uFEFFa", "\uFEFFa"},
        {"a\u200B", "a\u200B"},
        // Cut-off forms of white space at the end stay, and are never read past.
        {"a\xE2\x80"sv, "a\xE2\x80"sv},
        {"a\xE2"sv, "a\xE2"sv},
        {"\xC2"sv, "\xC2"sv},
        {"\x85 a"sv, "\x85 a"sv},
        {"\xFF \xFF"sv, "\xFF \xFF"sv},
        // A malformed byte before a whole white space character.
        {"a\xF0\xE2\x80\x80"sv, "a\xF0"sv},
        {"\0 a \0"sv, "\0 a \0"sv},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trim_white_space(c.text), c.trimmed);
    }
}

TEST(SplitWhiteSpace, RunsOfWhiteSpaceSeparateWords) {
    using Words = std::vector<std::string_view>;
    EXPECT_EQ(split_white_space("  keys \t short\u3000wide  "), (Words{"keys", "short", "wide"}));
    EXPECT_EQ(split_white_space(""), Words{});
    EXPECT_EQ(split_white_space(" \u00A0 "), Words{});
    EXPECT_EQ(split_white_space("jaz"), Words{"jaz"});
    EXPECT_EQ(split_white_space("a\xE2\x80"sv), Words{"a\xE2\x80"sv});
}

TEST(ToLowerCase, UnicodeLowerCase) {
    struct Case {
        std::string_view text;
        std::string_view lower;
    };
    const Case cases[] = {
        {"JAZ", "jaz"},
        {"Lo-fi Cassette", "lo-fi cassette"},
        {"ÀÉÎÕÜ", "àéîõü"},
        {"ΣΑΣ", "σασ"},
        {"ЖУК", "жук"},
        // The Kelvin sign lower-cases to a plain k, so it finds "keys".
        {"\u212Aeys", "keys"},
        {"\u0130", "i\u0307"},
        {"ǅ", "ǆ"},
        {"Ａ", "ａ"},
        {"𐐀", "𐐨"},
        {"ß", "ß"},
        {"\xFF\xC3"sv, "\xFF\xC3"sv},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_lower_case(c.text), c.lower) << c.text;
    }
}

TEST(ToUpperCase, FullUnicodeUpperCase) {
    struct Case {
        std::string_view text;
        std::string_view upper;
    };
    const Case cases[] = {
        {"Upper", "UPPER"},
        {"é", "É"},
        {"àéîõü", "ÀÉÎÕÜ"},
        // Some characters upper-case to more than one.
        {"ß", "SS"},
        {"Straße", "STRASSE"},
        {"\u0149", "\u02BCN"},
        {"ﬁ", "FI"},
        {"\u0390", "\u0399\u0308\u0301"},
        // The title-case and lower-case digraphs both take the capital one.
        {"ǆ", "Ǆ"},
        {"ǅ", "Ǆ"},
        // Characters without a lower-case partner of their own.
        {"ſ", "S"},
        {"ı", "I"},
        {"µ", "Μ"},
        {"σας", "ΣΑΣ"},
        {"жук", "ЖУК"},
        {"ａ", "Ａ"},
        {"𐐨", "𐐀"},
        {"I\u0130K 1-2", "I\u0130K 1-2"},
        {"\xFF\xC3"sv, "\xFF\xC3"sv},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_upper_case(c.text), c.upper) << c.text;
    }
}

} // namespace
} // namespace kelvar_dsp::presets
