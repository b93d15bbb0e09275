#pragma once

// The host's view of the plug-in's parameters under CLAP: the list in host
// order, each with its 32-bit number, looked up by number without allocating.
//
// Values cross the interface on a scale of the parameter's own steps: a
// stepped parameter (integer, switch, choice) goes from 0 to its step count
// in whole numbers, a continuous one from 0 to 1 in its normalized form, so a
// host's automation curves follow the parameter's own skew.

#include "platform/host_adapter/clap/abi_extensions.hpp"
#include "platform/param_model/parameter_set.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::host::clap {

class ParamTable {
public:
    explicit ParamTable(std::vector<params::ParamEntry> entries);

    std::uint32_t count() const { return static_cast<std::uint32_t>(rows_.size()); }
    const std::vector<params::ParamEntry>& entries() const { return entries_; }

    // The host index of a number, or nothing for a number we do not have.
    std::optional<std::uint32_t> index_of(abi::Id number) const;
    // The host index of a parameter, by the parameter it refers to.
    std::optional<std::uint32_t> index_of(const params::Parameter* parameter) const;

    abi::Id number(std::uint32_t index) const { return rows_[index].number; }
    params::Parameter& parameter(std::uint32_t index) const {
        return *entries_[index].handle.parameter;
    }

    bool fill_info(std::uint32_t index, abi::ParamInfo& info) const;

    // Whether a host may set the parameter: the hidden ones are read-only to it (the
    // editor and the saved state still set them).
    bool host_can_set(std::uint32_t index) const { return rows_[index].host_can_set; }

    double host_value(std::uint32_t index) const;
    double to_host_value(std::uint32_t index, double normalized) const;
    // The normalized value of a host value, or nothing when it is not finite.
    std::optional<double> to_normalized(std::uint32_t index, double host_value) const;

    // A host modulation amount (in host value units) as a normalized offset, clamped to
    // -1..1, or nothing when it is not finite.
    std::optional<double> to_normalized_offset(std::uint32_t index, double amount) const;

private:
    struct Row {
        abi::Id number = 0;
        double scale = 1.0; // host value of normalized 1
        bool host_can_set = true;
    };
    struct NumberIndex {
        abi::Id number = 0;
        std::uint32_t index = 0;
    };

    std::vector<params::ParamEntry> entries_;
    std::vector<Row> rows_;
    std::vector<NumberIndex> by_number_; // sorted by number
};

// Copies text into a fixed buffer, always NUL-terminated; text that does not
// fit is cut at a whole UTF-8 character.
void copy_text(const std::string& text, char* buffer, std::size_t capacity);

} // namespace platform::host::clap
