#pragma once

// The document of a text preset: a header line, then "key = value" lines with
// blank lines and "#" comments between them. The reader is lenient about
// layout (carriage returns, white space, order, repeats, unknown keys); the
// writer produces one canonical form.

#include "kelvar_dsp/presets/preset_fields.hpp"
#include "kelvar_dsp/presets/text_result.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvar_dsp::presets {

// The lines of a text: split at line feeds, a carriage return right before a
// line feed dropped, a last line without a line feed kept, nothing after a
// final line feed. Walks the text once.
class PresetLines {
public:
    explicit PresetLines(std::string_view text) : rest_(text), done_(text.empty()) {}
    // The next line, or false after the last.
    bool next(std::string_view& line);

private:
    std::string_view rest_;
    bool done_;
};

// The header line of a text, trimmed, or nothing when the text has no line.
bool first_line(std::string_view text, std::string_view& line);

// Reads a whole document. Fails with "empty preset" for a text without lines,
// "bad header: expected {header}, got {first line}" when the trimmed first
// line is not the header, and "line {n}: expected `key = value`" for the first
// line (numbered from 1 at the header) that is neither blank, a comment nor a
// setting.
TextResult<PresetFields> parse_preset_text(std::string_view text, std::string_view header);

// A new document holding the header line.
std::string header_line(std::string_view header);
// Each appends one "key = value" line ended by a line feed.
void write_int_line(std::string& document, std::string_view key, std::int32_t value);
void write_bool_line(std::string& document, std::string_view key, bool value);
void write_float_line(std::string& document, std::string_view key, float value);
void write_text_line(std::string& document, std::string_view key, std::string_view value);

} // namespace kelvar_dsp::presets
