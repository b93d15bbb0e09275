/*
 * Non-template parts of the text field: its default look, mapping an x position to a cursor
 * offset, and turning a key press into cursor moves, clipboard use and a possible new value.
 * text_field_key moves the cursor in the state directly. It never changes the value itself; it
 * returns any new text in a KeyOutcome for the widget to publish.
 */
#include "platform/gui_toolkit/elements/text_field.hpp"

#include <cmath>

namespace platform::gui {

// The hover flag is ignored. Only focus changes the look, by switching the colour of the 1-pixel
// border with 4-pixel corners.
TextFieldStyle default_text_field_style(TextFieldStatus status, bool) {
    TextFieldStyle style;
    style.background = Colour::rgb8(20, 22, 25);
    style.value_colour = Colour::rgb8(233, 235, 238);
    style.placeholder_colour = Colour::rgb8(126, 132, 140);
    style.border = {status == TextFieldStatus::Focused ? Colour::rgb8(106, 157, 234)
                                                       : Colour::rgb8(58, 63, 70),
                    1.0f, CornerRadii::all(4.0f)};
    return style;
}

std::size_t text_offset_at(const TextFieldState& state, float x) {
    // Offsets of bytes inside a code point repeat the code point's start; only
    // offsets where the value changes (or the end) are boundaries.
    std::size_t best = 0;
    // A linear scan that keeps the first boundary with the smallest distance, because the
    // comparison is strict. For example, offsets {0,8,8,16} and x = 7 give index 1 (distance 1);
    // index 2 is skipped as a repeat. Empty offsets give 0.
    float best_distance = INFINITY;
    for (std::size_t i = 0; i < state.offsets.size(); ++i) {
        bool boundary =
            i == 0 || i == state.offsets.size() - 1 || state.offsets[i] != state.offsets[i - 1];
        if (!boundary) {
            continue;
        }
        float d = std::abs(state.offsets[i] - x);
        if (d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

KeyOutcome text_field_key(TextFieldState& state, std::string_view value, const KeyEvent& key,
                          Modifiers modifiers, Clipboard& clipboard) {
    KeyOutcome out;
    // Every key counts as handled, including keys that change nothing.
    out.handled = true;
    // The command modifier means word-wise moves and erases, and it also routes character keys to
    // the shortcuts below.
    bool word = modifiers.command();
    bool select = modifiers.shift;
    // Always moves the cursor, but reports a new value only when the text really changed. No-op
    // edits therefore publish nothing.
    auto apply = [&](TextEdit edit) {
        state.cursor = edit.cursor;
        if (edit.value != value) {
            out.new_value = std::move(edit.value);
        }
    };
    // Shortcuts end here. Any other command-plus-character key is swallowed and inserts nothing.
    if (modifiers.command() && key.key.named == NamedKey::Character) {
        const std::string& c = key.key.character;
        if (c == "a" || c == "A") {
            state.cursor = select_all(value);
        } else if (c == "c" || c == "C") {
            if (state.cursor.has_selection()) {
                clipboard.write_text(selected_text(value, state.cursor));
            }
        } else if (c == "x" || c == "X") {
            if (state.cursor.has_selection()) {
                clipboard.write_text(selected_text(value, state.cursor));
                // Cut erases forward with word mode off on a selection. The test shows this
                // removes exactly the selected text.
                apply(erase_forward(value, state.cursor, false));
            }
        } else if (c == "v" || c == "V") {
            ClipboardResult pasted = clipboard.read_text();
            // A failed read leaves both the value and the cursor unchanged.
            if (pasted.ok) {
                apply(insert_text(value, state.cursor, pasted.text));
            }
        }
        return out;
    }
    switch (key.key.named) {
    case NamedKey::Enter:
        out.submit = true;
        return out;
    case NamedKey::Escape:
        out.leave = true;
        return out;
    case NamedKey::Backspace:
        apply(erase_backward(value, state.cursor, word));
        return out;
    case NamedKey::Delete:
        apply(erase_forward(value, state.cursor, word));
        return out;
    case NamedKey::ArrowLeft:
        state.cursor = move_left(value, state.cursor, word, select);
        return out;
    case NamedKey::ArrowRight:
        state.cursor = move_right(value, state.cursor, word, select);
        return out;
    case NamedKey::Home:
        state.cursor = move_to(0, state.cursor, select);
        return out;
    case NamedKey::End:
        state.cursor = move_to(value.size(), state.cursor, select);
        return out;
    default:
        break;
    }
    // Inserting text needs the event's text and no Control, Alt or logo modifier; Shift alone is
    // allowed.
    if (!key.text.empty() && !modifiers.control && !modifiers.alt && !modifiers.logo) {
        apply(insert_text(value, state.cursor, key.text));
    }
    return out;
}

} // namespace platform::gui
