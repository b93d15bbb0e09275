/*
 * Tests the text conversions at the VST3 boundary. It covers a round trip of characters from
 * several planes, cutting at a whole character within a capacity that counts the NUL, and U+FFFD
 * for malformed UTF-8 and lone surrogates. It also checks that reading stops at the capacity
 * without a NUL and that 8-bit fields are cut at a whole character.
 */
#include "platform/host_adapter/vst3/text.hpp"

#include <array>
#include <gtest/gtest.h>

namespace platform::host::vst3 {
namespace {

std::u16string as_u16(const abi::TChar* text) {
    // Reads up to the first NUL, so it sees exactly what the writer terminated.
    return std::u16string(text);
}

TEST(Vst3Text, Utf8ToUtf16CarriesEveryPlane) {
    std::array<abi::TChar, 128> out{};
    // The last character takes four bytes in UTF-8 and lies outside the BMP, so it needs a
    // surrogate pair.
    copy_to_utf16("Dist ±3 dB ⅓ \xF0\x9F\x8E\xB9", out.data(), out.size());
    EXPECT_EQ(as_u16(out.data()), u"Dist ±3 dB ⅓ \U0001F3B9");
    EXPECT_EQ(utf16_to_utf8(out.data(), out.size()), "Dist ±3 dB ⅓ \xF0\x9F\x8E\xB9");
}

TEST(Vst3Text, Utf16OutputIsCutAtAWholeCharacter) {
    struct Case {
        const char* text;
        std::size_t capacity; // code units, the NUL among them
        std::u16string kept;
    };
    // Each capacity counts the NUL. "180.00°" is 7 units and needs 8, so at 7 the degree sign is
    // dropped.
    const Case cases[] = {
        {"180.00°", 8, u"180.00°"},
        {"180.00°", 7, u"180.00"},
        // The surrogate pair of '🎹' needs two units: both or neither.
        {"ab\xF0\x9F\x8E\xB9", 4, u"ab"},
        {"ab\xF0\x9F\x8E\xB9", 5, u"ab\U0001F3B9"},
        {"\xF0\x9F\x8E\xB9z", 2, u""},
        {"\xF0\x9F\x8E\xB9z", 3, u"\U0001F3B9"},
        {"⅓", 1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" in " << c.capacity);
        // Filling with 'x' marks every slot, so any write past the capacity would show.
        std::array<abi::TChar, 9> out{}; // one beyond the largest capacity
        out.fill(u'x');
        copy_to_utf16(c.text, out.data(), c.capacity);
        EXPECT_EQ(as_u16(out.data()), c.kept);
        EXPECT_EQ(out[c.capacity], u'x') << "nothing written past the capacity";
    }

    std::array<abi::TChar, 128> full{};
    // 300 bytes into 128 units keeps 127 letters plus the NUL.
    copy_to_utf16(std::string(300, 'a'), full.data(), full.size());
    EXPECT_EQ(as_u16(full.data()), std::u16string(127, u'a'));
}

TEST(Vst3Text, MalformedInputBecomesReplacementCharacters) {
    std::array<abi::TChar, 16> out{};
    // A stray continuation byte, an overlong '/', an encoded surrogate, a cut-off lead.
    copy_to_utf16("a\x80"
                  "b\xC0\xAF"
                  "c\xED\xA0\x80"
                  "d\xE2\x82",
                  out.data(), out.size());
    // The expected text has one U+FFFD for each byte of the stray byte, the overlong pair, the
    // encoded surrogate and the cut-off lead: 1, 2, 3 and 2.
    EXPECT_EQ(as_u16(out.data()), u"a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD\uFFFDd\uFFFD\uFFFD");

    const abi::TChar lone[] = {u'x', 0xD800, u'y', 0xDC00, 0};
    // EF BF BD is U+FFFD in UTF-8, so each unpaired surrogate becomes those three bytes.
    EXPECT_EQ(utf16_to_utf8(lone, 128), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
}

TEST(Vst3Text, Utf16ReadingStopsAtCapacityWithoutANul) {
    const abi::TChar unterminated[] = {u'a', u'b', u'c', u'd'};
    // A capacity of 3 stops before 'd', although the array has no NUL.
    EXPECT_EQ(utf16_to_utf8(unterminated, 3), "abc");
    EXPECT_EQ(utf16_to_utf8(nullptr, 128), "");
}

TEST(Vst3Text, Char8FieldsAreCutAtAWholeCharacter) {
    // Five bytes hold four bytes of text plus the NUL.
    std::array<abi::char8, 5> out{};
    copy_to_char8("ab±c", out.data(), out.size()); // '±' is two bytes: a b ± fills 4
    EXPECT_STREQ(out.data(), "ab±");
    copy_to_char8("abc±", out.data(), out.size()); // '±' would need bytes 4 and 5
    EXPECT_STREQ(out.data(), "abc");
}

} // namespace
} // namespace platform::host::vst3
