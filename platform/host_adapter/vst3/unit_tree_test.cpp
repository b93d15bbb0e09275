/*
 * Checks that build_unit_tree makes one unit per distinct path and per leading part, each after
 * its parent, and that repeated and empty paths map to units that already exist.
 */
#include "platform/host_adapter/vst3/unit_tree.hpp"

#include <gtest/gtest.h>

namespace platform::host::vst3 {
namespace {

TEST(Vst3UnitTree, EveryPathAndLeadingPartIsAUnitUnderItsParent) {
    // The repeated "Effects/Filter" and the second empty path must reuse units 3 and 0 rather than
    // make new ones.
    const std::string_view paths[] = {"",
                                      "Upper drawbars 1",
                                      "Effects/Filter",
                                      "Effects/FX order 3",
                                      "Mod matrix/Mod slot 2",
                                      "Effects/Filter",
                                      ""};
    const UnitTree tree = build_unit_tree(paths);

    struct Expected {
        abi::UnitID id;
        abi::UnitID parent;
        const char* path;
        const char* name;
    };
    // "Effects" appears only as a leading part, yet it gets id 2, ahead of its child "Filter" at
    // 3.
    const Expected expected[] = {
        {0, -1, "", "Root"},
        {1, 0, "Upper drawbars 1", "Upper drawbars 1"},
        {2, 0, "Effects", "Effects"},
        {3, 2, "Effects/Filter", "Filter"},
        {4, 2, "Effects/FX order 3", "FX order 3"},
        {5, 0, "Mod matrix", "Mod matrix"},
        {6, 5, "Mod matrix/Mod slot 2", "Mod slot 2"},
    };
    ASSERT_EQ(tree.units.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(tree.units[i].id, expected[i].id);
        EXPECT_EQ(tree.units[i].parent, expected[i].parent);
        EXPECT_EQ(tree.units[i].path, expected[i].path);
        EXPECT_EQ(tree.units[i].name, expected[i].name);
    }
    // There is one entry per input path, in input order.
    EXPECT_EQ(tree.unit_of_path, (std::vector<abi::UnitID>{0, 1, 3, 4, 6, 3, 0}));
}

} // namespace
} // namespace platform::host::vst3
