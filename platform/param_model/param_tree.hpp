#pragma once

#include "platform/param_model/parameter_set.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::params {

// How nested parameter groups compose their flat host list and their persisted fields.
//
// An array element k (counted from 1) appends "_k" to each id and puts "G k" in front of
// each group path; a prefixed group puts "p_" in front of each id and "G" in front of each
// group path. Steps apply from the inside out.

// An entry with an empty group, as a structure lists its own parameters. The handle lets
// its holders change the value (an atomic), which listing the parameter does not.
template <class P>
ParamEntry leaf_entry(std::string id, const P& parameter) {
    return ParamEntry{std::move(id), ParamHandle(const_cast<P&>(parameter)), {}};
}

// One entry of element `index` of an array with group text `group_text`.
ParamEntry rename_array_entry(ParamEntry entry, std::string_view group_text, std::size_t index);
// Every entry of a prefixed group, renamed in place.
void prefix_group_entries(std::vector<ParamEntry>& entries, std::string_view prefix,
                          std::string_view group_text);
// Appends `inner` after the array step for element `index`.
void append_array_element(std::vector<ParamEntry>& entries, std::vector<ParamEntry> inner,
                          std::string_view group_text, std::size_t index);
// Appends `inner` after the prefix step.
void append_prefixed_group(std::vector<ParamEntry>& entries, std::vector<ParamEntry> inner,
                           std::string_view prefix, std::string_view group_text);

// The (key without "_k", value) pair when `key` ends with "_k" for this suffix ("_3").
std::optional<std::pair<std::string, std::string>>
strip_index_suffix(std::string_view suffix, std::string_view key, std::string_view value);
// The (key without "p_", value) pair when `key` begins with this prefix ("fx_").
std::optional<std::pair<std::string, std::string>>
strip_group_prefix(std::string_view prefix, std::string_view key, std::string_view value);

// The sub-map that array element `index` owns: keys ending in "_index", suffix removed.
FieldMap array_element_fields(const FieldMap& fields, std::size_t index);
// The sub-map that a group with this prefix owns: keys beginning "prefix_", prefix removed.
FieldMap prefixed_group_fields(const FieldMap& fields, std::string_view prefix);

// Saving: the map of a prefixed group merged in under "prefix_key".
void merge_prefixed_group_fields(FieldMap& into, const FieldMap& group, std::string_view prefix);

// An array of N groups built in place (groups hold atomics and neither copy nor move):
// element i is make(i).
template <std::size_t N, class Make>
auto build_array(Make&& make) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::array{make(I)...};
    }
    (std::make_index_sequence<N>{});
}

} // namespace platform::params
