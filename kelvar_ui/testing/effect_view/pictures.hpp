#pragma once

// For the effect views' picture tests: the events that bring a sheet's cell
// into a state before it is drawn, and the check of a sheet against its
// reference pictures at both scales.

#include "kelvar_ui/testing/effect_view/views.hpp"
#include "kelvar_ui/testing/widget_sheet.hpp"
#include "platform/gui_toolkit/testing/picture_check.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace kelvar_ui::widgets::effect_view::testing {

// The events that bring a view cell into a state before it is drawn.
inline std::vector<platform::gui::UiEvent> hover(platform::gui::Point p) {
    return {platform::gui::UiEvent::pointer_moved(p)};
}
inline std::vector<platform::gui::UiEvent> drag(platform::gui::Point from,
                                                platform::gui::Point to) {
    using platform::gui::UiEvent;
    return {UiEvent::pointer_moved(from), UiEvent::button_pressed(platform::gui::MouseButton::Left),
            UiEvent::pointer_moved(to)};
}

// The sheet drawn at scale 1 and 1.75 against kelvar_ui/testdata/views/<name>_<scale>.png.
inline void expect_pictures(const kelvar_ui::testing::WidgetSheet& sheet, const std::string& name) {
    for (auto [scale, suffix] : {std::pair{1.0f, "1x"}, std::pair{1.75f, "1.75x"}}) {
        const std::string reference = std::string(TAVLIN_SOURCE_DIR) +
                                      "/kelvar_ui/testdata/views/" + name + "_" + suffix + ".png";
        const platform::gui::PictureCheck check =
            platform::gui::check_picture(sheet.render(scale), reference);
        EXPECT_TRUE(check.passed) << check.message;
    }
}

} // namespace kelvar_ui::widgets::effect_view::testing
