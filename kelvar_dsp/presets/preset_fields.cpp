#include "kelvar_dsp/presets/preset_fields.hpp"

#include "kelvar_dsp/presets/preset_values.hpp"

namespace kelvar_dsp::presets {

namespace {

std::string key_message(std::string_view key, std::string_view reason) {
    std::string message(key);
    message += ": ";
    message += reason;
    return message;
}

} // namespace

void PresetFields::set(std::string_view key, std::string_view value) {
    if (const auto found = values_.find(key); found != values_.end()) {
        found->second.assign(value);
        return;
    }
    values_.emplace(std::string(key), std::string(value));
}

bool PresetFields::contains(std::string_view key) const {
    return values_.find(key) != values_.end();
}

TextResult<std::string_view> PresetFields::get(std::string_view key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        std::string message = "missing key: ";
        message += key;
        return TextResult<std::string_view>::failure(std::move(message));
    }
    return TextResult<std::string_view>::success(found->second);
}

TextResult<std::int32_t> PresetFields::get_int(std::string_view key) const {
    const auto text = get(key);
    if (!text) {
        return text.pass_failure<std::int32_t>();
    }
    auto value = parse_preset_int(text.value());
    if (!value) {
        return TextResult<std::int32_t>::failure(key_message(key, value.error()));
    }
    return value;
}

TextResult<bool> PresetFields::get_bool(std::string_view key) const {
    const auto text = get(key);
    if (!text) {
        return text.pass_failure<bool>();
    }
    if (text.value() == "true") {
        return TextResult<bool>::success(true);
    }
    if (text.value() == "false") {
        return TextResult<bool>::success(false);
    }
    std::string message = key_message(key, "expected true/false, got ");
    message += text.value();
    return TextResult<bool>::failure(std::move(message));
}

TextResult<float> PresetFields::get_float(std::string_view key) const {
    const auto text = get(key);
    if (!text) {
        return text.pass_failure<float>();
    }
    auto value = parse_preset_float(text.value());
    if (!value) {
        return TextResult<float>::failure(key_message(key, value.error()));
    }
    return value;
}

} // namespace kelvar_dsp::presets
