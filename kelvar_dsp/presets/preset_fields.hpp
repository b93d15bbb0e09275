#pragma once

// The parsed body of a text preset: every "key = value" line, the later of
// two lines with one key counting. The typed getters put the key in front of
// a conversion's reason, so each failure reads as one message for the user.

#include "kelvar_dsp/presets/text_result.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kelvar_dsp::presets {

class PresetFields {
public:
    // Stores a value under its key, replacing an earlier one.
    void set(std::string_view key, std::string_view value);

    bool contains(std::string_view key) const;
    std::size_t size() const { return values_.size(); }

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
    // Lookups by string_view without building a key string each time.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> values_;
};

} // namespace kelvar_dsp::presets
