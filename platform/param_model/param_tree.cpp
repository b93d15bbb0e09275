/*
 * Builds the flat list of entries and the field maps of nested parameter groups. Listing renames
 * ids and group paths one nesting level at a time, from the innermost group outward. Loading
 * reverses this by keeping only the fields that carry a level's suffix or prefix and stripping it.
 * Saving adds the prefix back.
 */
#include "platform/param_model/param_tree.hpp"

namespace platform::params {

namespace {

std::string index_suffix(std::size_t index) {
    // Appended rather than `"_" + to_string(...)`, which trips a false -Wrestrict in g++ 12
    // at -O3.
    std::string suffix = "_";
    suffix += std::to_string(index);
    return suffix;
}

std::string prefix_with_underscore(std::string_view prefix) {
    std::string text(prefix);
    text += '_';
    return text;
}

} // namespace

ParamEntry rename_array_entry(ParamEntry entry, std::string_view group_text, std::size_t index) {
    // For example, id "gain" with group text "Osc", index 2 and inner group "Env" becomes "gain_2"
    // in group "Osc 2/Env". An empty inner group gives just "Osc 2".
    entry.id += index_suffix(index);
    std::string group(group_text);
    group += ' ';
    group += std::to_string(index);
    if (!entry.group.empty()) {
        group += '/';
        group += entry.group;
    }
    entry.group = std::move(group);
    return entry;
}

void prefix_group_entries(std::vector<ParamEntry>& entries, std::string_view prefix,
                          std::string_view group_text) {
    for (ParamEntry& entry : entries) {
        // Id "mix" under prefix "fx" becomes "fx_mix". The group text goes in front of the path,
        // joined by '/' unless the entry had no group.
        entry.id = prefix_with_underscore(prefix) + entry.id;
        std::string group(group_text);
        if (!entry.group.empty()) {
            group += '/';
            group += entry.group;
        }
        entry.group = std::move(group);
    }
}

void append_array_element(std::vector<ParamEntry>& entries, std::vector<ParamEntry> inner,
                          std::string_view group_text, std::size_t index) {
    for (ParamEntry& entry : inner) {
        entries.push_back(rename_array_entry(std::move(entry), group_text, index));
    }
}

void append_prefixed_group(std::vector<ParamEntry>& entries, std::vector<ParamEntry> inner,
                           std::string_view prefix, std::string_view group_text) {
    prefix_group_entries(inner, prefix, group_text);
    for (ParamEntry& entry : inner) {
        entries.push_back(std::move(entry));
    }
}

std::optional<std::pair<std::string, std::string>>
strip_index_suffix(std::string_view suffix, std::string_view key, std::string_view value) {
    // Case-sensitive and anchored to the end: with suffix "_2", the key "gain_12" does not match,
    // because its last two characters are "12".
    if (key.size() < suffix.size() || key.substr(key.size() - suffix.size()) != suffix) {
        return std::nullopt;
    }
    return std::pair{std::string(key.substr(0, key.size() - suffix.size())), std::string(value)};
}

std::optional<std::pair<std::string, std::string>>
strip_group_prefix(std::string_view prefix, std::string_view key, std::string_view value) {
    // substr clamps to the key's length, so a key shorter than the prefix simply fails the
    // comparison.
    if (key.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    return std::pair{std::string(key.substr(prefix.size())), std::string(value)};
}

FieldMap array_element_fields(const FieldMap& fields, std::size_t index) {
    const std::string suffix = index_suffix(index);
    FieldMap owned;
    for (const auto& [key, value] : fields) {
        // Keys of other elements and of the enclosing level are dropped.
        if (auto stripped = strip_index_suffix(suffix, key, value)) {
            owned.insert(std::move(*stripped));
        }
    }
    return owned;
}

FieldMap prefixed_group_fields(const FieldMap& fields, std::string_view prefix) {
    const std::string with_underscore = prefix_with_underscore(prefix);
    FieldMap owned;
    for (const auto& [key, value] : fields) {
        if (auto stripped = strip_group_prefix(with_underscore, key, value)) {
            owned.insert(std::move(*stripped));
        }
    }
    return owned;
}

void merge_prefixed_group_fields(FieldMap& into, const FieldMap& group, std::string_view prefix) {
    const std::string with_underscore = prefix_with_underscore(prefix);
    for (const auto& [key, value] : group) {
        // Overwrites any key already present in `into`.
        into.insert_or_assign(with_underscore + key, value);
    }
}

} // namespace platform::params
