/*
 * Tests the UTF-8 helpers and the editing operations on short strings with byte offsets. The cases
 * include malformed bytes, cursors past the end or inside a code point, selections, and word steps
 * over runs of spaces.
 */
#include "platform/gui_toolkit/text/text_editing.hpp"
#include "platform/gui_toolkit/text/utf8.hpp"

#include <gtest/gtest.h>

namespace platform::gui {
namespace {

TEST(Utf8, DecodesAndStepsOverMalformedBytesOneAtATime) {
    // The literal is split because a hex escape takes every hex digit that follows: "\xFFb" would
    // read as one escape. Bytes: a at 0, é at 1 and 2, the stray byte at 3, b at 4.
    std::string s = "a\xC3\xA9\xFF"
                    "b"; // a, é, a stray byte, b
    // The stray byte counts as one code point, which makes four.
    EXPECT_EQ(count_code_points(s), 4u);
    EXPECT_EQ(decode_utf8(s, 1).code_point, U'é');
    EXPECT_EQ(next_boundary(s, 1), 3u);
    EXPECT_EQ(previous_boundary(s, 3), 1u);
    EXPECT_EQ(decode_utf8(s, 3).code_point, U'\uFFFD');
    EXPECT_EQ(next_boundary(s, 3), 4u);
    // A sequence cut short decodes with length 1, so stepping moves one byte at a time.
    EXPECT_EQ(decode_utf8("\xE2\x82", 0).length, 1u);            // truncated sequence
    EXPECT_EQ(decode_utf8("\xC0\x80", 0).code_point, U'\uFFFD'); // overlong
}

TEST(Utf8, EncodesEveryLengthAndReplacesWhatIsNoCodePoint) {
    // One code point for each UTF-8 length, from one byte to four.
    for (char32_t cp : {U'K', U'é', U'‹', U'\U0001F3B9'}) {
        std::string bytes = encode_utf8(cp);
        EXPECT_EQ(decode_utf8(bytes, 0).code_point, cp);
        EXPECT_EQ(decode_utf8(bytes, 0).length, bytes.size());
    }
    // A surrogate and a value past the last code point both encode as the three bytes of U+FFFD.
    EXPECT_EQ(encode_utf8(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(encode_utf8(0x110000), "\xEF\xBF\xBD");
}

TEST(TextEditing, InsertReplacesTheSelectionAndDropsControlCharacters) {
    // {5, 0} selects "hello"; "bye" replaces it, the newline is dropped, and the cursor ends at 3.
    TextEdit e = insert_text("hello world", {5, 0}, "bye\n");
    EXPECT_EQ(e.value, "bye world");
    EXPECT_EQ(e.cursor, TextCursor::at(3));
    // Offset 99 snaps to the end at 2; é adds two bytes, so the cursor ends at 4.
    e = insert_text("ab", TextCursor::at(99), "é");
    EXPECT_EQ(e.value, "abé");
    EXPECT_EQ(e.cursor, TextCursor::at(4));
}

TEST(TextEditing, EraseStepsByCodePointOrWord) {
    // "café" is five bytes; one step back removes both bytes of é.
    EXPECT_EQ(erase_backward("café", TextCursor::at(5), false).value, "caf");
    EXPECT_EQ(erase_backward("one two  ", TextCursor::at(9), true).value, "one ");
    EXPECT_EQ(erase_forward("one two", TextCursor::at(0), true).value, " two");
    // The selection 1..3 is erased even though the erase goes forward.
    EXPECT_EQ(erase_forward("abc", {1, 3}, false).value, "a");
    TextEdit at_start = erase_backward("abc", TextCursor::at(0), false);
    EXPECT_EQ(at_start.value, "abc");
    EXPECT_EQ(at_start.cursor, TextCursor::at(0));
}

TEST(TextEditing, MovesCollapseOrExtendTheSelection) {
    std::string_view v = "ab cd";
    EXPECT_EQ(move_left(v, {4, 1}, false, false), TextCursor::at(1));
    EXPECT_EQ(move_right(v, {4, 1}, false, false), TextCursor::at(4));
    EXPECT_EQ(move_right(v, TextCursor::at(1), false, true), (TextCursor{2, 1}));
    EXPECT_EQ(move_right(v, TextCursor::at(0), true, false), TextCursor::at(2));
    // A word step left from 5 stops at 3, the start of "cd".
    EXPECT_EQ(move_left(v, TextCursor::at(5), true, false), TextCursor::at(3));
    // Offset 4 lies in "cd", which is selected from 3 to 5.
    EXPECT_EQ(select_word_at(v, 4), (TextCursor{5, 3}));
    EXPECT_EQ(select_word_at(v, 2), (TextCursor{3, 2})); // the space between
    EXPECT_EQ(selected_text(v, select_all(v)), "ab cd");
    // A cursor inside a code point snaps back to its start.
    EXPECT_EQ(clamp_cursor("é", TextCursor::at(1)), TextCursor::at(0));
}

} // namespace
} // namespace platform::gui
