// The reverb echo view at scale 1 and 1.75: Init's room at rest, hovered
// and dragged, the hall and the plate, the extremes of size, damping and
// width, the longest pre-delay, display-only, and degenerate sizes and
// values.

#include "kelvar_ui/testing/effect_view/pictures.hpp"
#include "kelvar_ui/widgets/reverb_echo/reverb_echo.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelvar_ui::widgets::reverb_echo {
namespace {

using namespace platform::gui;
using namespace effect_view::testing;

TEST(ReverbEchoPicture, MatchesReferenceAtScaleOneAndOnePointSevenFive) {
    auto fx = make_fx_params();
    const Size room{280, 120};
    auto at = [](int column, int row) {
        return Point{20.0f + 300.0f * float(column), 20.0f + 150.0f * float(row)};
    };
    auto view = [&](float size, float damp, float width, float pre_delay_s, std::uint8_t algorithm,
                    Colour colour = theme::ACCENT) {
        return ReverbEcho({.pre_delay_param = ParamHandle(fx->reverb.pre),
                           .left_colour = colour,
                           .size = size,
                           .damp = damp,
                           .stereo_width = width,
                           .pre_delay_s = pre_delay_s,
                           .algorithm = algorithm});
    };
    // The handle of a cell at the origin with the pre-delay: the plot starts
    // 8 px in and spans two seconds over 264 px; the centre line is 60 px down.
    auto handle_in = [](Point origin, float pre_delay_s) {
        return Point{origin.x + 8.0f + 264.0f * pre_delay_s / 2.0f, origin.y + 60.0f};
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    kelvar_ui::testing::WidgetSheet sheet({920, 620});
    sheet.add<ParamEdit>(view(0.6f, 0.5f, 0.8f, 0.0f, 0), at(0, 0), room, {}, "room, Init");
    sheet.add<ParamEdit>(view(0.6f, 0.5f, 0.8f, 0.05f, 0), at(1, 0), room,
                         hover(handle_in(at(1, 0), 0.05f)), "pre-delay 50 ms, hovered");
    sheet.add<ParamEdit>(
        view(0.6f, 0.5f, 0.8f, 0.05f, 0), at(2, 0), room,
        drag(handle_in(at(2, 0), 0.05f), handle_in(at(2, 0), 0.05f) + Point{6, 30}),
        "handle dragged");
    sheet.add<ParamEdit>(view(0.6f, 0.5f, 0.8f, 0.0f, 1, theme::ACCENT_BLUE), at(0, 1), room, {},
                         "hall");
    sheet.add<ParamEdit>(view(0.6f, 0.5f, 0.8f, 0.0f, 2, theme::ACCENT_RED), at(1, 1), room, {},
                         "plate");
    sheet.add<ParamEdit>(view(1.0f, 0.0f, 1.0f, 0.25f, 1), at(2, 1), room, {},
                         "hall, size 1, damp 0, pre-delay 0.25 s");
    sheet.add<ParamEdit>(view(0.0f, 1.0f, 0.0f, 0.0f, 0), at(0, 2), room, {},
                         "size 0, damp 1, width 0");
    sheet.add<ParamEdit>(view(1.0f, 1.0f, 0.0f, 0.0f, 2), at(1, 2), room, {},
                         "plate, size 1, damp 1, width 0");
    sheet.add<ParamEdit>(ReverbEcho({.size = 0.8f, .damp = 0.3f, .pre_delay_s = 0.12f}), at(2, 2),
                         room, {}, "display only");
    sheet.add<ParamEdit>(view(0.6f, 0.5f, 0.8f, 0.0f, 0), at(0, 3), {20, 14}, {}, "20 x 14");
    sheet.add<ParamEdit>(view(nan, inf, -inf, nan, 7), at(1, 3), room, {},
                         "NaN and infinite values");
    sheet.add<ParamEdit>(view(0.6f, 0.5f, 0.8f, inf, 1), at(2, 3), {280, 30}, {},
                         "infinite pre-delay, 280 x 30");
    expect_pictures(sheet, "reverb_echo");
}

} // namespace
} // namespace kelvar_ui::widgets::reverb_echo
