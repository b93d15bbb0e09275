#pragma once

// The parsed body of a text preset: every "key = value" line, the later of
// two lines with one key counting. The typed getters put the key in front of
// a conversion's reason, so each failure reads as one message for the user.

#include "kelvar_dsp/presets/text_result.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvar_dsp::presets {

class PresetFields {
public:
    // Stores a value under its key, replacing an earlier one.
    void set(std::string_view key, std::string_view value);
    bool contains(std::string_view key) const;
    std::size_t size() const { return entries_.size(); }

    // The value text, or "missing key: {key}".
    TextResult<std::string_view> get(std::string_view key) const;
    // get, then the integer conversion; a bad value gives "{key}: {reason}".
    TextResult<std::int32_t> get_int(std::string_view key) const;
    // get; the value must be exactly "true" or "false", else
    // "{key}: expected true/false, got {value}".
    TextResult<bool> get_bool(std::string_view key) const;
    // get, then the float conversion; a bad value gives "{key}: {reason}".
    TextResult<float> get_float(std::string_view key) const;

private:
    friend TextResult<PresetFields> parse_preset_text(std::string_view text,
                                                      std::string_view header);

    // For the document reader, which stores many lines: `append` stores a
    // line without looking for its key, `settle` then keeps each key's last
    // value and orders the keys for lookups.
    void append(std::string_view key, std::string_view value);
    void settle();

    // Where a key and its value stand in `text_`; positions, not views, so
    // that moving the fields keeps them right.
    struct Entry {
        std::size_t key_at = 0;
        std::size_t key_size = 0;
        std::size_t value_at = 0;
        std::size_t value_size = 0;
    };

    std::string_view key_of(const Entry& entry) const;
    std::string_view value_of(const Entry& entry) const;
    // The entry of a key, or null.
    const Entry* find(std::string_view key) const;

    // Every key and value, back to back. A pasted text may hold a great many
    // lines: one buffer and one sorted list read them in n log n without an
    // allocation per key.
    std::string text_;
    // Sorted by key, one entry per key (after settle).
    std::vector<Entry> entries_;
};

} // namespace kelvar_dsp::presets
