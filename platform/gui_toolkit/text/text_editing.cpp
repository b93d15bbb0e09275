/*
 * Edits one line of text by byte offsets. Every public operation except move_to first snaps the
 * cursor onto code point boundaries, then finds new offsets with the UTF-8 boundary helpers. All
 * edits go through replace: it splices in the new text and leaves a collapsed cursor after it.
 * Moves only compute offsets. In word steps, letters, digits, underscore and every non-ASCII code
 * point count as word characters.
 */
#include "platform/gui_toolkit/text/text_editing.hpp"

#include "platform/gui_toolkit/text/utf8.hpp"

#include <algorithm>

namespace platform::gui {
namespace {

// Letters, digits and every non-ASCII character make words.
bool is_word_char(std::string_view value, std::size_t offset) {
    // The code point is decoded at the offset, which must be a boundary.
    char32_t cp = decode_utf8(value, offset).code_point;
    if (cp >= 0x80) {
        return true;
    }
    return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') ||
           cp == '_';
}

// Offsets past the end go to the end. Otherwise previous_boundary(offset + 1) finds the start of
// the code point that holds the offset. For "é" (bytes 0 and 1), offset 1 gives 0.
std::size_t snap(std::string_view value, std::size_t offset) {
    if (offset >= value.size()) {
        return value.size();
    }
    // The last boundary at or before the offset.
    std::size_t b = previous_boundary(value, offset + 1);
    return b <= offset ? b : offset;
}

// Skips spaces, then a word, going left.
std::size_t word_left(std::string_view value, std::size_t offset) {
    std::size_t i = offset;
    // Each step looks at the code point before i. From 9 in "one two  ", the first loop skips the
    // two spaces to 7 and the second skips "two" to 4.
    while (i > 0 && !is_word_char(value, previous_boundary(value, i))) {
        i = previous_boundary(value, i);
    }
    while (i > 0 && is_word_char(value, previous_boundary(value, i))) {
        i = previous_boundary(value, i);
    }
    return i;
}

std::size_t word_right(std::string_view value, std::size_t offset) {
    std::size_t i = offset;
    // This mirrors word_left, going right: from 0 in "one two" there is nothing to skip, and the
    // word ends at 3.
    while (i < value.size() && !is_word_char(value, i)) {
        i = next_boundary(value, i);
    }
    while (i < value.size() && is_word_char(value, i)) {
        i = next_boundary(value, i);
    }
    return i;
}

TextEdit replace(std::string_view value, std::size_t from, std::size_t to, std::string_view with) {
    TextEdit edit;
    // Needs from <= to <= value.size(); callers pass the start and end of a clamped cursor.
    edit.value.reserve(value.size() - (to - from) + with.size());
    edit.value.append(value.substr(0, from));
    edit.value.append(with);
    edit.value.append(value.substr(to));
    // The cursor lands after the inserted text; for a deletion, `with` is empty and the cursor
    // lands at `from`.
    edit.cursor = TextCursor::at(from + with.size());
    return edit;
}

} // namespace

TextCursor clamp_cursor(std::string_view value, TextCursor cursor) {
    return {snap(value, cursor.position), snap(value, cursor.anchor)};
}

TextEdit insert_text(std::string_view value, TextCursor cursor, std::string_view text) {
    cursor = clamp_cursor(value, cursor);
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        // Bytes below 0x20 and DEL are dropped byte by byte. Bytes from 0x80 up are kept, so
        // multi-byte UTF-8 passes whole: "bye\n" becomes "bye".
        if (u >= 0x20 && u != 0x7F) {
            clean.push_back(c);
        }
    }
    return replace(value, cursor.start(), cursor.end(), clean);
}

TextEdit erase_backward(std::string_view value, TextCursor cursor, bool word) {
    cursor = clamp_cursor(value, cursor);
    // A selection is deleted whole, whatever `word` asks for.
    if (cursor.has_selection()) {
        return replace(value, cursor.start(), cursor.end(), {});
    }
    std::size_t to = cursor.position;
    // At offset 0 the cursor is unchanged and the text comes back as it was.
    std::size_t from = word ? word_left(value, to) : previous_boundary(value, to);
    return replace(value, from, to, {});
}

TextEdit erase_forward(std::string_view value, TextCursor cursor, bool word) {
    cursor = clamp_cursor(value, cursor);
    if (cursor.has_selection()) {
        return replace(value, cursor.start(), cursor.end(), {});
    }
    std::size_t from = cursor.position;
    std::size_t to = word ? word_right(value, from) : next_boundary(value, from);
    return replace(value, from, to, {});
}

TextCursor move_left(std::string_view value, TextCursor cursor, bool word, bool select) {
    cursor = clamp_cursor(value, cursor);
    // A selection collapses to its start and moves no further: {4, 1} gives at(1).
    if (cursor.has_selection() && !select) {
        return TextCursor::at(cursor.start());
    }
    std::size_t to =
        word ? word_left(value, cursor.position) : previous_boundary(value, cursor.position);
    // With `select`, the anchor stays put and only the position moves.
    return move_to(to, cursor, select);
}

TextCursor move_right(std::string_view value, TextCursor cursor, bool word, bool select) {
    cursor = clamp_cursor(value, cursor);
    if (cursor.has_selection() && !select) {
        return TextCursor::at(cursor.end());
    }
    std::size_t to =
        word ? word_right(value, cursor.position) : next_boundary(value, cursor.position);
    return move_to(to, cursor, select);
}

TextCursor move_to(std::size_t offset, TextCursor cursor, bool select) {
    // The offset is taken as given, not snapped.
    return select ? TextCursor{offset, cursor.anchor} : TextCursor::at(offset);
}

TextCursor select_all(std::string_view value) {
    // The position is at the end and the anchor at 0, so extending the selection goes on from the
    // end.
    return {value.size(), 0};
}

TextCursor select_word_at(std::string_view value, std::size_t offset) {
    // The offset is snapped first, so the probe sits on a boundary.
    offset = snap(value, offset);
    if (value.empty()) {
        return {};
    }
    // Look at the character under the offset (or before it at the end).
    std::size_t probe = offset < value.size() ? offset : previous_boundary(value, offset);
    bool word = is_word_char(value, probe);
    std::size_t start = probe;
    // Both loops extend over code points of the same class as the probe, so a probe on a space
    // selects the run of non-word characters: offset 2 in "ab cd" gives 2..3.
    while (start > 0 && is_word_char(value, previous_boundary(value, start)) == word) {
        start = previous_boundary(value, start);
    }
    std::size_t end = probe;
    while (end < value.size() && is_word_char(value, end) == word) {
        end = next_boundary(value, end);
    }
    // The position ends up at the word's end and the anchor at its start.
    return {end, start};
}

std::string_view selected_text(std::string_view value, TextCursor cursor) {
    cursor = clamp_cursor(value, cursor);
    // The cursor is clamped first, so substr gets a valid range even for a cursor past the end.
    return value.substr(cursor.start(), cursor.end() - cursor.start());
}

} // namespace platform::gui
