/*
 * Builds, once, the host's view of the parameters: a host number for each entry, a (number, entry
 * index) list sorted by number, and a unit tree from the entries' groups. Lookups binary-search
 * that list, and fill_info reports entries at host indices 0..n-1 and the MIDI controller
 * parameters after them. Numbers shared by two entries resolve to the earliest entry. Numbers
 * inside the MIDI range resolve to nothing. Both cases are logged at construction.
 */
#include "platform/host_adapter/vst3/host_parameter_table.hpp"

#include "platform/host_adapter/host_number.hpp"
#include "platform/host_adapter/logger.hpp"
#include "platform/host_adapter/vst3/midi_controllers.hpp"
#include "platform/host_adapter/vst3/text.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::host::vst3 {
namespace {

constexpr char kLogTarget[] = "platform::host::vst3";

// Only ' ' is removed; other whitespace stays.
std::string_view trim_leading_spaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    return text;
}

} // namespace

// numbers_ and units_.unit_of_path are indexed by entry position, matching entries_.
HostParameterTable::HostParameterTable(std::vector<params::ParamEntry> entries)
    : entries_(std::move(entries)) {
    std::vector<std::string_view> paths;
    paths.reserve(entries_.size());
    numbers_.reserve(entries_.size());
    by_number_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        paths.push_back(entries_[i].group);
        numbers_.push_back(host_number(entries_[i].id));
        by_number_.emplace_back(numbers_.back(), i);
    }
    // Paths are collected in entry order, so unit_of_path[i] belongs to entries_[i].
    units_ = build_unit_tree(paths);

    // A number that two ids share, or that falls among the MIDI parameters, would
    // send a host's changes to the wrong parameter: only the first of a kind is
    // reachable, and the clash is logged.
    std::stable_sort(by_number_.begin(), by_number_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Only the first clash is logged. For example, entries A and B that both map to number 5 stay
    // A, B after the stable sort, and the message names B as having A's number.
    const auto clash =
        std::adjacent_find(by_number_.begin(), by_number_.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; });
    if (clash != by_number_.end()) {
        log(LogLevel::Error, kLogTarget,
            "Parameter " + entries_[(clash + 1)->second].id + " has the host number of " +
                entries_[clash->second].id);
    }
    // unique keeps the first pair of each run, which the stable sort made the earliest entry, so A
    // stays reachable and B does not.
    by_number_.erase(std::unique(by_number_.begin(), by_number_.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     by_number_.end());
    // These entries are only logged. They stay in by_number_, but entry_of refuses their numbers.
    for (const auto& [number, index] : by_number_) {
        if (midi_controller_of(number)) {
            log(LogLevel::Error, kLogTarget,
                "Parameter " + entries_[index].id +
                    " has a host number among the MIDI controllers");
        }
    }
}

// The entries plus all kMidiParameterCount MIDI parameters, as one int32.
std::int32_t HostParameterTable::count() const {
    return static_cast<std::int32_t>(entries_.size() + kMidiParameterCount);
}

// Needs by_number_ sorted by number. A number in the MIDI range returns nothing even when an entry
// has it, so that number is treated as MIDI input.
std::optional<std::size_t> HostParameterTable::entry_of(abi::ParamID id) const {
    const auto found =
        std::lower_bound(by_number_.begin(), by_number_.end(), id,
                         [](const auto& item, abi::ParamID n) { return item.first < n; });
    if (found == by_number_.end() || found->first != id || midi_controller_of(id)) {
        return std::nullopt;
    }
    return found->second;
}

// Fails for an entry with a null parameter as well as for a hidden one.
std::optional<std::size_t> HostParameterTable::settable_entry_of(abi::ParamID id) const {
    const std::optional<std::size_t> entry = entry_of(id);
    if (!entry) {
        return std::nullopt;
    }
    const params::Parameter* parameter = entries_[*entry].handle.parameter;
    if (parameter == nullptr || parameter->flags().hidden) {
        return std::nullopt;
    }
    return entry;
}

// Zeroing first leaves every string field empty and every flag off unless set below.
bool HostParameterTable::fill_info(std::int32_t index, abi::ParameterInfo& info) const {
    if (index < 0 || index >= count()) {
        return false;
    }
    std::memset(&info, 0, sizeof(info));
    const auto position = static_cast<std::size_t>(index);
    if (position < entries_.size()) {
        fill_entry_info(position, info);
        return true;
    }
    // For example, with 10 entries, index 12 gives midi_index 2, which is channel 0, controller 2,
    // titled "MIDI Ch. 1 CC 2". The dereference holds because index < count() keeps midi_index
    // below kMidiParameterCount.
    const auto midi_index = static_cast<std::uint32_t>(position - entries_.size());
    const MidiController controller = *midi_controller_of(kFirstMidiParameter + midi_index);
    const std::string title = midi_parameter_title(controller);
    info.id = kFirstMidiParameter + midi_index;
    copy_to_utf16(title, info.title, abi::kStringSize);
    copy_to_utf16(title, info.shortTitle, abi::kStringSize);
    info.stepCount = 0;
    info.defaultNormalizedValue = midi_default_normalized(controller);
    info.unitId = abi::kRootUnitId;
    info.flags = abi::ParameterInfo::kIsHidden | abi::ParameterInfo::kIsReadOnly;
    return true;
}

// An entry without a parameter is still listed, hidden and read-only, titled with its id and with
// no short title or units.
void HostParameterTable::fill_entry_info(std::size_t entry_index, abi::ParameterInfo& info) const {
    const params::ParamEntry& entry = entries_[entry_index];
    info.id = numbers_[entry_index];
    info.unitId = units_.unit_of_path[entry_index];
    const params::Parameter* parameter = entry.handle.parameter;
    if (parameter == nullptr) {
        copy_to_utf16(entry.id, info.title, abi::kStringSize);
        info.flags = abi::ParameterInfo::kIsHidden | abi::ParameterInfo::kIsReadOnly;
        return;
    }
    copy_to_utf16(parameter->name(), info.title, abi::kStringSize);
    copy_to_utf16(parameter->name(), info.shortTitle, abi::kStringSize);
    copy_to_utf16(trim_leading_spaces(parameter->unit()), info.units, abi::kStringSize);
    // Clamped so that a step count above INT32_MAX does not wrap to a negative value.
    info.stepCount =
        static_cast<std::int32_t>(std::min<std::uint32_t>(parameter->step_count(), INT32_MAX));
    const double default_normalized = parameter->default_normalized_value();
    // A non-finite default becomes 0 and others are clamped: 1.5 becomes 1.0, -0.2 becomes 0.0.
    info.defaultNormalizedValue =
        std::isfinite(default_normalized) ? std::clamp(default_normalized, 0.0, 1.0) : 0.0;
    const params::ParamFlags flags = parameter->flags();
    // Hidden means hidden and read-only, never automatable. A visible parameter marked
    // non_automatable keeps flags at zero. kIsList is then added in any of these cases.
    if (flags.hidden) {
        info.flags = abi::ParameterInfo::kIsHidden | abi::ParameterInfo::kIsReadOnly;
    } else if (!flags.non_automatable) {
        info.flags = abi::ParameterInfo::kCanAutomate;
    }
    if (entry.handle.kind == params::ParamKind::Enumerated) {
        info.flags |= abi::ParameterInfo::kIsList;
    }
}

// A linear scan; a null parameter never matches, even against entries with no parameter.
std::optional<abi::ParamID>
HostParameterTable::number_of(const params::Parameter* parameter) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (parameter != nullptr && entries_[i].handle.parameter == parameter) {
            return numbers_[i];
        }
    }
    return std::nullopt;
}

} // namespace platform::host::vst3
