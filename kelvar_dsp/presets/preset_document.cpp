/*
 * Splits a preset text into lines, turns those lines into fields and writes canonical "key =
 * value" lines. parse_preset_text pulls lines one at a time from PresetLines. The trimmed first
 * line must equal the header. Each later line loses anything from "#" on, is trimmed, and is split
 * at its first "=" into a key and value handed to fields.append. settle is called once after the
 * last line, before the fields are returned. The writers append to a document that header_line
 * started.
 */
#include "kelvar_dsp/presets/preset_document.hpp"

#include "kelvar_dsp/presets/preset_values.hpp"
#include "kelvar_dsp/presets/unicode_text.hpp"

namespace kelvar_dsp::presets {

bool PresetLines::next(std::string_view& line) {
    if (done_) {
        return false;
    }
    // The line feed itself is skipped by removing end + 1 characters. done_ is set once nothing
    // remains, so "a\n" yields only "a" and no empty last line.
    const std::size_t end = rest_.find('\n');
    if (end == std::string_view::npos) {
        line = rest_;
        done_ = true;
    } else {
        line = rest_.substr(0, end);
        rest_.remove_prefix(end + 1);
        done_ = rest_.empty();
        // Only a carriage return right before a line feed is dropped; a final line without a feed
        // keeps its carriage return.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
    }
    return true;
}

bool first_line(std::string_view text, std::string_view& line) {
    PresetLines lines(text);
    if (!lines.next(line)) {
        return false;
    }
    line = trim_white_space(line);
    return true;
}

TextResult<PresetFields> parse_preset_text(std::string_view text, std::string_view header) {
    using Result = TextResult<PresetFields>;
    PresetLines lines(text);
    std::string_view line;
    if (!lines.next(line)) {
        return Result::failure("empty preset");
    }
    // The header is only trimmed, not cut at "#", so a comment on the header line makes it fail.
    const std::string_view first = trim_white_space(line);
    if (first != header) {
        std::string message = "bad header: expected ";
        message += header;
        message += ", got ";
        message += first;
        return Result::failure(std::move(message));
    }

    PresetFields fields;
    for (std::size_t number = 2; lines.next(line); ++number) {
        // A "#" anywhere cuts the line, even inside a value: "f = 0#5" reads as "0".
        if (const std::size_t comment = line.find('#'); comment != std::string_view::npos) {
            line = line.substr(0, comment);
        }
        line = trim_white_space(line);
        if (line.empty()) {
            continue;
        }
        // Splitting at the first "=" lets a value contain "=", as in "d = x = y".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            return Result::failure("line " + std::to_string(number) + ": expected `key = value`");
        }
        fields.append(trim_white_space(line.substr(0, equals)),
                      trim_white_space(line.substr(equals + 1)));
    }
    fields.settle();
    return Result::success(std::move(fields));
}

std::string header_line(std::string_view header) {
    std::string document(header);
    document += '\n';
    return document;
}

void write_text_line(std::string& document, std::string_view key, std::string_view value) {
    document += key;
    document += " = ";
    document += value;
    document += '\n';
}

void write_int_line(std::string& document, std::string_view key, std::int32_t value) {
    write_text_line(document, key, std::to_string(value));
}

void write_bool_line(std::string& document, std::string_view key, bool value) {
    write_text_line(document, key, value ? "true" : "false");
}

void write_float_line(std::string& document, std::string_view key, float value) {
    write_text_line(document, key, format_preset_float(value));
}

} // namespace kelvar_dsp::presets
