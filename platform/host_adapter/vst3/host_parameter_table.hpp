#pragma once

// The host's view of one instance's parameters, built once at creation: the
// plug-in's parameters in their order with host numbers and units, then the
// hidden MIDI controller parameters.

#include "platform/host_adapter/vst3/abi_controller.hpp"
#include "platform/host_adapter/vst3/unit_tree.hpp"
#include "platform/param_model/parameter_set.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace platform::host::vst3 {

class HostParameterTable {
public:
    explicit HostParameterTable(std::vector<params::ParamEntry> entries);

    const std::vector<params::ParamEntry>& entries() const { return entries_; }
    const UnitTree& units() const { return units_; }

    // The plug-in's parameters followed by the MIDI controller parameters.
    std::int32_t count() const;
    bool fill_info(std::int32_t index, abi::ParameterInfo& info) const;

    // The plug-in parameter a host number stands for. Any thread: no allocation.
    std::optional<std::size_t> entry_of(abi::ParamID id) const;
    // The plug-in parameter a host number stands for when the host may set it: the
    // hidden ones are read-only to hosts (the editor and the saved state still set them).
    // Any thread: no allocation.
    std::optional<std::size_t> settable_entry_of(abi::ParamID id) const;
    // The host number of one of the plug-in's parameters (main thread).
    std::optional<abi::ParamID> number_of(const params::Parameter* parameter) const;

private:
    void fill_entry_info(std::size_t entry_index, abi::ParameterInfo& info) const;

    std::vector<params::ParamEntry> entries_;
    std::vector<abi::ParamID> numbers_;
    // (host number, entry index), sorted by number, for lookups.
    std::vector<std::pair<abi::ParamID, std::size_t>> by_number_;
    UnitTree units_;
};

} // namespace platform::host::vst3
