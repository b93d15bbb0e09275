/*
 * Checks that message tags follow the variant order while a gesture keeps its own tag, and that a
 * pointer area replaced under a still pointer reports leaving the old destination.
 */
#include "kelvar_ui/modulation/mod_message.hpp"
#include "kelvar_ui/testing/widget_driver.hpp"
#include "platform/gui_toolkit/elements/pointer_area.hpp"
#include "platform/gui_toolkit/elements/space.hpp"
#include "platform/param_model/switch_parameter.hpp"

#include <gtest/gtest.h>

namespace kelvar_ui::modulation {
namespace {

using namespace platform::gui;

TEST(ModMessage, TagsFollowTheVariantsAndAGestureKeepsItsOwn) {
    platform::params::SwitchParameter flip("Flip", false);
    const widgets::ParamHandle handle(flip);
    EXPECT_EQ(ModMessage::param(ParamEdit::begin(handle)).tag(), 0u);
    // The gesture's own tag passes through: begin is 0 and set_once is 3.
    EXPECT_EQ(ModMessage::param(ParamEdit::set_once(handle, 1.0f)).tag(), 3u);
    EXPECT_EQ(ModMessage::cursor_moved(1.0f, 2.0f).tag(), 4u);
    // DragStarted is variant index 5, so its tag is 5 + 3 = 8; ToggleRoute, at index 10, gives 13.
    EXPECT_EQ(ModMessage::drag_started(6).tag(), 8u);
    EXPECT_EQ(ModMessage::toggle_route(3).tag(), 13u);
    EXPECT_EQ(ModMessage::quick_assign().tag(), 16u);
    EXPECT_EQ(ModMessage::dismiss_error().tag(), 18u);
}

// A knob's hover area that another destination's takes the place of, under
// a still pointer, says that the pointer left the first destination.
TEST(ModMessage, AnAreaThatChangesUnderThePointerSendsItsExit) {
    auto area = [](std::uint8_t destination) {
        return PointerArea<ModMessage>(Space(SizeRule::fixed(40.0f), SizeRule::fixed(40.0f)))
            .on_enter(ModMessage::hover_destination(destination))
            .on_exit(ModMessage::unhover_destination(destination));
    };
    // The area covers the driver's whole 40 by 40 surface, so any point inside it is over the
    // area.
    kelvar_ui::testing::WidgetDriver<ModMessage> driver(area(3), {0.0f, 0.0f}, {40.0f, 40.0f});
    EXPECT_EQ(driver.move_to({10.0f, 10.0f}),
              std::vector<ModMessage>{ModMessage::hover_destination(3)});
    driver.rebuild(area(4));
    // The exit carries the destination of the area that was replaced, 3, not the 4 of its
    // successor.
    EXPECT_EQ(driver.drop_state(), std::vector<ModMessage>{ModMessage::unhover_destination(3)});
}

} // namespace
} // namespace kelvar_ui::modulation
