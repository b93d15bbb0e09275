/*
 * Builds the host's parameter list from the plug-in's entries, keeping for each index a row with
 * its host number, value scale and whether the host may set it, plus a copy of the numbers sorted
 * for binary search. Entries, rows and the sorted list are filled together, so one host index
 * means the same parameter in all three. The value conversions all go through the row's scale: the
 * step count for a stepped parameter, 1 for a continuous one. copy_text cuts names to fixed
 * buffers for fill_info.
 */
#include "platform/host_adapter/clap/param_table.hpp"

#include "platform/host_adapter/host_number.hpp"
#include "platform/host_adapter/utf8.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::host::clap {

ParamTable::ParamTable(std::vector<params::ParamEntry> entries) : entries_(std::move(entries)) {
    // An entry without a parameter would be a plug-in bug; it cannot be
    // reached by the host, so it is left out rather than dereferenced.
    std::erase_if(entries_, [](const params::ParamEntry& entry) { return !entry.handle.valid(); });
    // Indices are taken after the erase, so a dropped entry leaves no gap between entries_ and
    // rows_.
    rows_.reserve(entries_.size());
    by_number_.reserve(entries_.size());
    for (std::uint32_t index = 0; index < entries_.size(); ++index) {
        const params::Parameter& p = *entries_[index].handle.parameter;
        Row row;
        row.number = host_number(entries_[index].id);
        // A parameter with 4 steps gets scale 4, so the host sees 0..4; one with no steps gets 1
        // and the host sees its normalized value.
        row.scale = p.step_count() > 0 ? static_cast<double>(p.step_count()) : 1.0;
        row.host_can_set = !p.flags().hidden;
        rows_.push_back(row);
        by_number_.push_back({row.number, index});
    }
    // The stable sort keeps entries with the same number in host order, so index_of finds the
    // lowest index among duplicates.
    std::stable_sort(
        by_number_.begin(), by_number_.end(),
        [](const NumberIndex& a, const NumberIndex& b) { return a.number < b.number; });
}

std::optional<std::uint32_t> ParamTable::index_of(abi::Id number) const {
    // Binary search over the sorted copy: no allocation, logarithmic in the parameter count.
    const auto found = std::lower_bound(
        by_number_.begin(), by_number_.end(), number,
        [](const NumberIndex& row, abi::Id wanted) { return row.number < wanted; });
    if (found == by_number_.end() || found->number != number) {
        return std::nullopt;
    }
    return found->index;
}

// A linear scan comparing pointers; the first matching index wins.
std::optional<std::uint32_t> ParamTable::index_of(const params::Parameter* parameter) const {
    for (std::uint32_t index = 0; index < entries_.size(); ++index) {
        if (entries_[index].handle.parameter == parameter) {
            return index;
        }
    }
    return std::nullopt;
}

bool ParamTable::fill_info(std::uint32_t index, abi::ParamInfo& info) const {
    if (index >= count()) {
        return false;
    }
    const params::Parameter& p = parameter(index);
    // Resetting the record first means a settable parameter marked non-automatable gets no flags
    // but, possibly, stepped.
    info = abi::ParamInfo{};
    info.id = rows_[index].number;
    if (!rows_[index].host_can_set) {
        info.flags = abi::kParamIsHidden | abi::kParamIsReadonly;
    } else if (!p.flags().non_automatable) {
        info.flags = abi::kParamIsAutomatable | abi::kParamIsModulatable;
    }
    if (p.step_count() > 0) {
        info.flags |= abi::kParamIsStepped;
    }
    copy_text(p.name(), info.name, sizeof(info.name));
    copy_text(entries_[index].group, info.module, sizeof(info.module));
    info.min_value = 0.0;
    info.max_value = rows_[index].scale;
    info.default_value = to_host_value(index, p.default_normalized_value());
    return true;
}

double ParamTable::to_host_value(std::uint32_t index, double normalized) const {
    // With 4 steps, normalized 0.6 gives 2.4, which is rounded to 2.
    const double value = normalized * rows_[index].scale;
    // Stepped values travel as whole numbers.
    return parameter(index).step_count() > 0 ? std::round(value) : value;
}

double ParamTable::host_value(std::uint32_t index) const {
    // Hosts read back the value they set; their modulation is theirs to show.
    return to_host_value(index, parameter(index).base_normalized_value());
}

std::optional<double> ParamTable::to_normalized(std::uint32_t index, double host_value) const {
    // NaN and infinities are refused; finite values outside 0..scale are clamped, so 5 on a 4-step
    // parameter gives 1.
    if (!std::isfinite(host_value)) {
        return std::nullopt;
    }
    // A continuous parameter's scale is 1, so its value passes through untouched.
    return std::clamp(host_value / rows_[index].scale, 0.0, 1.0);
}

std::optional<double> ParamTable::to_normalized_offset(std::uint32_t index, double amount) const {
    if (!std::isfinite(amount)) {
        return std::nullopt;
    }
    // The offset is scaled like a value but may be negative: amount 2 on a 4-step parameter gives
    // 0.5, amount -9 gives -1.
    return std::clamp(amount / rows_[index].scale, -1.0, 1.0);
}

void copy_text(const std::string& text, char* buffer, std::size_t capacity) {
    if (buffer == nullptr || capacity == 0) {
        return;
    }
    // One byte of the capacity is kept for the terminator.
    const std::size_t length = utf8_fitting_length(text, capacity - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

} // namespace platform::host::clap
