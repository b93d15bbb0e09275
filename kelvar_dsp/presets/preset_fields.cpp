/*
 * Stores "key = value" pairs as positions in one shared text buffer: `append` adds a pair without
 * looking for its key, `settle` orders the entries by key and keeps only each key's last value,
 * and `find` binary-searches that ordered list. Lookups are right only after a `settle` that
 * follows the last `append`; `set` does both steps on every call. The typed getters look the value
 * up with `get`, convert it, and put the key in front of a conversion's reason.
 */
#include "kelvar_dsp/presets/preset_fields.hpp"

#include "kelvar_dsp/presets/preset_values.hpp"

#include <algorithm>

namespace kelvar_dsp::presets {

namespace {

// Gives "{key}: {reason}", for example "gain: invalid float literal".
std::string key_message(std::string_view key, std::string_view reason) {
    std::string message(key);
    message += ": ";
    message += reason;
    return message;
}

} // namespace

std::string_view PresetFields::key_of(const Entry& entry) const {
    return std::string_view(text_).substr(entry.key_at, entry.key_size);
}

std::string_view PresetFields::value_of(const Entry& entry) const {
    return std::string_view(text_).substr(entry.value_at, entry.value_size);
}

void PresetFields::append(std::string_view key, std::string_view value) {
    // Positions are taken before the buffer grows. With `text_` "ab", key "k" and value "v1", the
    // entry is {2, 1, 3, 2}.
    Entry entry{text_.size(), key.size(), text_.size() + key.size(), value.size()};
    text_ += key;
    text_ += value;
    entries_.push_back(entry);
}

void PresetFields::settle() {
    // The sort must be stable: entries with equal keys keep their append order, so the last of
    // them is the newest value. An unstable sort could keep an older one.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [this](const Entry& a, const Entry& b) { return key_of(a) < key_of(b); });
    // Of the entries of one key, now side by side in line order, the last stays.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // An entry is dropped when the next one has the same key. For [a1, a2, b], i=0 is skipped,
        // a2 moves to slot 0 and b to slot 1, so kept ends at 2.
        if (i + 1 < entries_.size() && key_of(entries_[i]) == key_of(entries_[i + 1])) {
            continue;
        }
        entries_[kept++] = entries_[i];
    }
    // Only the entry list shrinks; the text of dropped entries stays in `text_`.
    entries_.resize(kept);
}

void PresetFields::set(std::string_view key, std::string_view value) {
    // Each call sorts the whole list again, so storing many lines is cheaper with `append`
    // followed by one `settle`.
    append(key, value);
    settle();
}

const PresetFields::Entry* PresetFields::find(std::string_view key) const {
    const auto found = std::lower_bound(
        entries_.begin(), entries_.end(), key,
        [this](const Entry& entry, std::string_view wanted) { return key_of(entry) < wanted; });
    // `lower_bound` returns the first key that is not less than the one wanted, which may be a
    // larger key, so equality is checked.
    return found != entries_.end() && key_of(*found) == key ? &*found : nullptr;
}

bool PresetFields::contains(std::string_view key) const {
    return find(key) != nullptr;
}

TextResult<std::string_view> PresetFields::get(std::string_view key) const {
    const Entry* found = find(key);
    if (found == nullptr) {
        std::string message = "missing key: ";
        message += key;
        return TextResult<std::string_view>::failure(std::move(message));
    }
    // The view points into `text_`. It stays valid only while the buffer is neither grown nor
    // destroyed.
    return TextResult<std::string_view>::success(value_of(*found));
}

TextResult<std::int32_t> PresetFields::get_int(std::string_view key) const {
    const auto text = get(key);
    if (!text) {
        // The "missing key" message already names the key, so it is passed on without a prefix.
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
    // The comparison is exact and case-sensitive: "True" or " true" falls through to the failure.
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
