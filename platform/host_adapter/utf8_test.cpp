#include "platform/host_adapter/utf8.hpp"

#include <gtest/gtest.h>

namespace platform::host {
namespace {

TEST(Utf8FittingLength, CutsOnlyBetweenWholeCharacters) {
    struct Case {
        std::string_view text;
        std::size_t max_bytes;
        std::string_view kept;
    };
    const Case cases[] = {
        // '°' is two bytes: a host's 8-byte buffer has room for seven and the NUL.
        {"180.00°", 7, "180.00"},
        {"180.00°", 8, "180.00°"},
        {"180.00°", 100, "180.00°"},
        {"180.00°", 6, "180.00"},
        {"180.00°", 5, "180.0"},
        // '⅓' is three bytes, '🎹' four: no byte of either is kept alone.
        {"a⅓", 1, "a"},
        {"a⅓", 2, "a"},
        {"a⅓", 3, "a"},
        {"a⅓", 4, "a⅓"},
        {"a🎹", 4, "a"},
        {"a🎹", 5, "a🎹"},
        {"±", 1, ""},
        {"abc", 0, ""},
        {"", 0, ""},
        // Malformed bytes are no character: they are cut where they fall.
        {"a\x80\x80\x80\x80"
         "b",
         3, "a\x80\x80"},
        {"é\x80z", 2, "é"},
        {"\xE2\x82z", 1, "\xE2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" in " << c.max_bytes);
        EXPECT_EQ(c.text.substr(0, utf8_fitting_length(c.text, c.max_bytes)), c.kept);
    }
}

} // namespace
} // namespace platform::host
