#pragma once

// The host's unit tree made from parameter group paths: every distinct path
// and every leading part of one up to a "/" is a unit, the child of the unit
// named by its path up to its last "/" (or of the root).

#include "platform/host_adapter/vst3/abi_controller.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::host::vst3 {

struct Unit {
    abi::UnitID id = abi::kRootUnitId;
    abi::UnitID parent = abi::kNoParentUnitId;
    std::string path; // full group path; empty for the root
    std::string name; // the path's last part ("Filter" for "Effects/Filter")
};

struct UnitTree {
    // The root (id 0, named "Root") first, then units in order of first use,
    // each after its parent; ids count up from 1.
    std::vector<Unit> units;
    // The unit of each group path given, in the same order (0 for an empty path).
    std::vector<abi::UnitID> unit_of_path;
};

UnitTree build_unit_tree(std::span<const std::string_view> group_paths);

} // namespace platform::host::vst3
