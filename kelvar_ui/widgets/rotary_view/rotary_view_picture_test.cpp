// The rotary view at scale 1 and 1.75: Init's microphones at rest, hovered
// and dragged, with turning rotors; the extremes of distance and spread; the
// organ page's display-only look; degenerate sizes and values.

#include "kelvar_ui/testing/effect_view/pictures.hpp"
#include "kelvar_ui/widgets/rotary_view/rotary_view.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelvar_ui::widgets::rotary_view {
namespace {

using namespace platform::gui;
using namespace effect_view::testing;

TEST(RotaryViewPicture, MatchesReferenceAtScaleOneAndOnePointSevenFive) {
    auto fx = make_fx_params();
    const Size room{236, 146};
    // Cells sit on a 290 x 180 grid from (20, 20); room matches the 236 x 146 bounds the geometry
    // tests work out.
    auto at = [](int column, int row) {
        return Point{20.0f + 290.0f * float(column), 20.0f + 180.0f * float(row)};
    };
    // Every view built here has both parameters, so it is interactive.
    auto view = [&](float distance_m, float spread_deg, std::optional<RotorPhases> phases,
                    Colour colour = theme::ACCENT) {
        return RotaryView({.distance_param = ParamHandle(fx->rotary.dist),
                           .spread_param = ParamHandle(fx->rotary.spread),
                           .colour = colour,
                           .distance_m = distance_m,
                           .spread_deg = spread_deg,
                           .rotor_phases = phases});
    };
    // Init's lower microphone in a cell.
    auto mic = [&](Point origin) {
        // The lower microphone of Init, laid out in the cell at origin, is where hover and drag
        // land on a handle.
        return microphones(
            rotary_geometry({origin.x, origin.y, room.width, room.height}, 0.6f, 120), 0.6f,
            120)[0];
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Distinct horn and drum phases make the two pointers point apart.
    const RotorPhases turning{0.1f, 0.6f};

    kelvar_ui::testing::WidgetSheet sheet({900, 560});
    sheet.add<ParamEdit>(view(0.6f, 120, std::nullopt), at(0, 0), room, {}, "0.6 m, 120 deg");
    sheet.add<ParamEdit>(view(0.6f, 120, turning), at(1, 0), room, hover(mic(at(1, 0))),
                         "rotors turning, mic hovered");
    sheet.add<ParamEdit>(view(0.6f, 120, turning, theme::ACCENT_CYAN), at(2, 0), room,
                         drag(mic(at(2, 0)), mic(at(2, 0)) + Point{30, 10}), "mic dragged");
    // A spread of 0 puts both microphones on the axis at 2 m, the widest drawing.
    sheet.add<ParamEdit>(view(2, 0, turning), at(0, 1), room, {}, "2 m, 0 deg");
    sheet.add<ParamEdit>(view(0.4f, 180, RotorPhases{0.75f, 0.25f}), at(1, 1), room, {},
                         "0.4 m, 180 deg");
    // With no parameters the view only draws, showing the organ page look.
    sheet.add<ParamEdit>(
        RotaryView(
            {.distance_m = 0.6f, .spread_deg = 120, .rotor_phases = RotorPhases{0.3f, 0.9f}}),
        at(2, 1), room, {}, "organ page (display only)");
    // NaN settings go through the held_ clamps, and the NaN horn phase hides both pointers.
    sheet.add<ParamEdit>(view(nan, nan, RotorPhases{nan, 0.5f}), at(0, 2), room, {},
                         "NaN values and horn phase");
    // A 40-pixel height makes the scale height-bound.
    sheet.add<ParamEdit>(view(1.2f, 90, turning), at(1, 2), {236, 40}, {}, "236 x 40");
    // 20 x 12 minus the 8-pixel insets leaves 4 x -4, which rotary_geometry raises to 4 x 1.
    sheet.add<ParamEdit>(view(0.6f, 120, turning), at(2, 2), {20, 12}, {}, "20 x 12");
    expect_pictures(sheet, "rotary_view");
}

} // namespace
} // namespace kelvar_ui::widgets::rotary_view
