/*
 * Moves a sound between the parameters and the system clipboard as preset text. Copy builds a
 * record from the parameters, writes it as text and hands the text to the clipboard. Paste reads
 * the clipboard text and parses it into a record, without touching any parameter. A clipboard
 * failure becomes one message naming the transfer and the system's text, and a failed read stops
 * paste before any parsing.
 */
#include "tavlin/presets/preset_clipboard.hpp"

#include "tavlin/presets/preset_text.hpp"

namespace tavlin::presets {

namespace {

// An unreachable clipboard is reported as "open", whatever transfer was tried. For example,
// unreachable with the text "unavailable" gives "clipboard open failed: unavailable".
std::string clipboard_message(const platform::gui::ClipboardResult& result,
                              std::string_view transfer) {
    std::string message = "clipboard ";
    message += result.unreachable ? "open" : transfer;
    message += " failed: ";
    message += result.text;
    return message;
}

} // namespace

TextStatus write_clipboard_text(platform::gui::Clipboard& clipboard, std::string text) {
    const platform::gui::ClipboardResult result = clipboard.write_text(text);
    if (!result.ok) {
        return TextStatus::failure(clipboard_message(result, "write"));
    }
    return TextStatus::success({});
}

TextResult<std::string> read_clipboard_text(platform::gui::Clipboard& clipboard) {
    platform::gui::ClipboardResult result = clipboard.read_text();
    if (!result.ok) {
        return TextResult<std::string>::failure(clipboard_message(result, "read"));
    }
    // The local result is not used again, so its text is moved into the success value.
    return TextResult<std::string>::success(std::move(result.text));
}

TextStatus copy_preset_to_clipboard(const params::OrganParams& params,
                                    platform::gui::Clipboard& clipboard) {
    return write_clipboard_text(clipboard, write_preset_text(current_preset_record(params)));
}

TextResult<kelvar_dsp::presets::PresetRecord>
paste_preset_from_clipboard(platform::gui::Clipboard& clipboard) {
    const TextResult<std::string> text = read_clipboard_text(clipboard);
    // The clipboard message is carried on unchanged, only retyped to the record's result.
    if (!text) {
        return text.pass_failure<kelvar_dsp::presets::PresetRecord>();
    }
    // An empty or foreign clipboard text gets its message from the reader, not from the clipboard.
    return read_preset_text(text.value());
}

} // namespace tavlin::presets
