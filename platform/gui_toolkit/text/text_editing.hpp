#pragma once

// Editing one line of UTF-8 text with a cursor and a selection: the string
// operations of a text field, free of any drawing or events.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::gui {

// Byte offsets on code point boundaries; the selection runs between the
// anchor and the position (empty when they are equal).
struct TextCursor {
    std::size_t position = 0;
    std::size_t anchor = 0;

    friend bool operator==(const TextCursor&, const TextCursor&) = default;

    static TextCursor at(std::size_t offset) { return {offset, offset}; }
    bool has_selection() const { return position != anchor; }
    std::size_t start() const { return position < anchor ? position : anchor; }
    std::size_t end() const { return position < anchor ? anchor : position; }
};

struct TextEdit {
    std::string value;
    TextCursor cursor;
};

// Both ends moved onto boundaries inside the text.
TextCursor clamp_cursor(std::string_view value, TextCursor cursor);

// Replaces the selection (or inserts at the cursor). Control characters in
// the inserted text are dropped.
TextEdit insert_text(std::string_view value, TextCursor cursor, std::string_view text);
// Deletes the selection, else the code point (or word) before / after the cursor.
TextEdit erase_backward(std::string_view value, TextCursor cursor, bool word);
TextEdit erase_forward(std::string_view value, TextCursor cursor, bool word);

// Without `select`, a move collapses a selection to the side it goes to.
TextCursor move_left(std::string_view value, TextCursor cursor, bool word, bool select);
TextCursor move_right(std::string_view value, TextCursor cursor, bool word, bool select);
TextCursor move_to(std::size_t offset, TextCursor cursor, bool select);
TextCursor select_all(std::string_view value);
// The word (or run of spaces and punctuation) around an offset.
TextCursor select_word_at(std::string_view value, std::size_t offset);

std::string_view selected_text(std::string_view value, TextCursor cursor);

} // namespace platform::gui
