/*
 * Builds the unit tree by resolving each group path to a unit id through unit_for. unit_for
 * recurses on the part of the path before its last slash, so ancestors are made before their
 * children. by_path keeps each path to a single unit. Ids are indexes into tree.units, which
 * starts with the root at index 0.
 */
#include "platform/host_adapter/vst3/unit_tree.hpp"

#include <map>

namespace platform::host::vst3 {
namespace {

// The unit of `path`, made (with its missing ancestors) when it does not exist yet.
abi::UnitID unit_for(std::string_view path, UnitTree& tree,
                     std::map<std::string, abi::UnitID, std::less<>>& by_path) {
    // The empty path is the root, so it never makes a unit.
    if (path.empty()) {
        return abi::kRootUnitId;
    }
    if (const auto found = by_path.find(path); found != by_path.end()) {
        return found->second;
    }
    // For "Effects/Filter" the parent is "Effects". It is made first when absent, so a parent's id
    // is always lower than its child's.
    const std::size_t slash = path.rfind('/');
    const abi::UnitID parent = slash == std::string_view::npos
                                   ? abi::kRootUnitId
                                   : unit_for(path.substr(0, slash), tree, by_path);
    // The new unit's id is the index it is about to take, because units only grow by push_back
    // after the root.
    const auto id = static_cast<abi::UnitID>(tree.units.size());
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // A trailing slash, as in "Effects/", leaves an empty last part, so the full path is used as
    // the name.
    if (name.empty()) {
        name = path; // hosts show units by name, and an empty one is refused
    }
    tree.units.push_back(Unit{id, parent, std::string(path), std::string(name)});
    by_path.emplace(std::string(path), id);
    return id;
}

} // namespace

UnitTree build_unit_tree(std::span<const std::string_view> group_paths) {
    UnitTree tree;
    tree.units.push_back(Unit{abi::kRootUnitId, abi::kNoParentUnitId, "", "Root"});
    // std::less<> lets find take a string_view without building a string.
    std::map<std::string, abi::UnitID, std::less<>> by_path;
    tree.unit_of_path.reserve(group_paths.size());
    for (const std::string_view path : group_paths) {
        tree.unit_of_path.push_back(unit_for(path, tree, by_path));
    }
    return tree;
}

} // namespace platform::host::vst3
