// The filter view at scale 1 and 1.75: Init's lowpass at rest, hovered and
// dragged, every mode, the extremes of cutoff and resonance, display-only,
// and degenerate sizes and values.

#include "kelvar_ui/testing/effect_view/pictures.hpp"
#include "kelvar_ui/widgets/filter_response/filter_response.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelvar_ui::widgets::filter_response {
namespace {

using namespace platform::gui;
using namespace effect_view::testing;

TEST(FilterResponsePicture, MatchesReferenceAtScaleOneAndOnePointSevenFive) {
    auto fx = make_fx_params();
    // Cells step 300 px across and 150 px down, leaving 20 px gaps between columns and 30 px gaps
    // between rows.
    const Size room{280, 120};
    auto at = [](int column, int row) {
        return Point{20.0f + 300.0f * float(column), 20.0f + 150.0f * float(row)};
    };
    auto view = [&](std::uint8_t mode, float cutoff_hz, float resonance,
                    Colour colour = theme::ACCENT) {
        return FilterResponse({.cutoff_param = ParamHandle(fx->filter.cutoff),
                               .resonance_param = ParamHandle(fx->filter.res),
                               .colour = colour,
                               .cutoff_hz = cutoff_hz,
                               .resonance = resonance,
                               .mode = mode});
    };
    // Init's handle in a cell at (x, y): the plot starts 8 px in, 2 kHz is
    // two thirds across, -4.08 dB lies 0.268 of the height down.
    auto handle_in = [&](Point origin) {
        // The plot is 280 - 16 = 264 px wide and 120 - 16 = 104 px high. 2 kHz is 20 x 1000^(2/3),
        // and (12 + 4.08) / 60 = 0.268.
        return Point{origin.x + 8.0f + 264.0f * 2.0f / 3.0f, origin.y + 8.0f + 104.0f * 0.268f};
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // 900 x 620 fits three columns and four rows of cells; the last row ends at 470 + 120 = 590.
    kelvar_ui::testing::WidgetSheet sheet({900, 620});
    sheet.add<ParamEdit>(view(0, 2000, 0.2f), at(0, 0), room, {}, "lowpass 2 kHz, res 0.2");
    sheet.add<ParamEdit>(view(0, 2000, 0.2f), at(1, 0), room, hover(handle_in(at(1, 0))),
                         "handle hovered");
    // The drag moves 40 px left, lowering the cutoff, and 30 px up, adding 30/160 of the resonance
    // range.
    sheet.add<ParamEdit>(view(0, 2000, 0.2f), at(2, 0), room,
                         drag(handle_in(at(2, 0)), handle_in(at(2, 0)) + Point{-40, -30}),
                         "handle dragged");
    sheet.add<ParamEdit>(view(1, 500, 0.9f, theme::ACCENT_CYAN), at(0, 1), room, {},
                         "highpass 500 Hz, res 0.9");
    sheet.add<ParamEdit>(view(2, 2000, 0.0f, theme::ACCENT_BLUE), at(1, 1), room, {},
                         "bandpass 2 kHz, res 0");
    sheet.add<ParamEdit>(view(3, 1000, 0.5f, theme::ACCENT_RED), at(2, 1), room, {},
                         "notch 1 kHz, res 0.5");
    sheet.add<ParamEdit>(view(0, 20, 1.0f), at(0, 2), room, {}, "lowpass 20 Hz, res 1");
    sheet.add<ParamEdit>(view(1, 20000, 1.0f), at(1, 2), room, {}, "highpass 20 kHz, res 1");
    // No parameters are given, so this cell only draws and shows no handle.
    sheet.add<ParamEdit>(FilterResponse({.cutoff_hz = 800, .resonance = 0.6f, .mode = 2}), at(2, 2),
                         room, {}, "display only");
    // The cell is smaller than the 8 px inset on each side.
    sheet.add<ParamEdit>(view(0, 2000, 0.2f), at(0, 3), {20, 14}, {}, "20 x 14");
    // The NaN cutoff is held at 20 Hz, and the infinite resonance is left for the filter to hold.
    sheet.add<ParamEdit>(view(2, nan, inf), at(1, 3), room, {}, "NaN cutoff, infinite res");
    // The -inf cutoff is held within range and the NaN resonance becomes 0, in a cell only 40 px
    // high.
    sheet.add<ParamEdit>(view(3, -inf, nan), at(2, 3), {280, 40}, {}, "-inf cutoff, 280 x 40");
    // Renders the sheet and compares it with the reference pictures stored under this name.
    expect_pictures(sheet, "filter_response");
}

} // namespace
} // namespace kelvar_ui::widgets::filter_response
