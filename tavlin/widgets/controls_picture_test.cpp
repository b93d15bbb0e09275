// Every family of the editor's controls drawn by the software painter at
// scale 1 and 1.75, against the committed reference pictures.

#include "platform/gui_toolkit/testing/picture_check.hpp"
#include "tavlin/testing/controls_gallery.hpp"

#include <gtest/gtest.h>
#include <string>

namespace tavlin::widgets {
namespace {

// Parameterised by control family, so each family reports as its own test case.
class ControlsPicture : public ::testing::TestWithParam<ControlFamily> {};

// Built from the source directory, the family's name and the scale tag, so a family at 1x reads
// <name>_1x.png.
std::string reference(ControlFamily family, const char* scale) {
    return std::string(TAVLIN_SOURCE_DIR) + "/tavlin/testdata/controls/" +
           std::string(family_name(family)) + "_" + scale + ".png";
}

TEST_P(ControlsPicture, MatchesReferenceAtScaleOneAndOnePointSevenFive) {
    // Each scale gets fresh default parameters and a fresh sheet, so nothing from the first render
    // carries into the second.
    for (auto [scale, name] : {std::pair{1.0f, "1x"}, std::pair{1.75f, "1.75x"}}) {
        params::OrganParams params;
        auto sheet = control_sheet(GetParam(), params);
        platform::gui::PictureCheck check =
            platform::gui::check_picture(sheet->render(scale), reference(GetParam(), name));
        EXPECT_TRUE(check.passed) << check.message;
    }
}

// Each case is named after its family, the same name its reference pictures use.
INSTANTIATE_TEST_SUITE_P(EveryFamily, ControlsPicture, ::testing::ValuesIn(kControlFamilies),
                         [](const auto& info) { return std::string(family_name(info.param)); });

} // namespace
} // namespace tavlin::widgets
