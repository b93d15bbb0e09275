// The distortion view at scale 1 and 1.75: Init's clean setting, typical
// soft, hard and fold settings with bias, presence, low cut and clean lows,
// the extremes, and degenerate sizes and values.

#include "kelvar_ui/testing/effect_view/pictures.hpp"
#include "kelvar_ui/widgets/distortion_view/distortion_view.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelvar_ui::widgets::distortion_view {
namespace {

using namespace platform::gui;
using namespace effect_view::testing;

TEST(DistortionViewPicture, MatchesReferenceAtScaleOneAndOnePointSevenFive) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Size room{420, 230};
    // Cells are 440 apart across and 260 down from a 20-pixel margin. Column 1 spans 460 to 880 of
    // the 900-wide sheet, and row 3 starts at 800, fitting the 1000-high sheet only because its
    // views are 120 and 40 high.
    auto at = [](int column, int row) {
        return Point{20.0f + 440.0f * float(column), 20.0f + 260.0f * float(row)};
    };
    // Each view gets the theme accent unless a colour is passed.
    auto view = [](DistortionValues values, Colour colour = theme::ACCENT) {
        return DistortionView({.values = values, .colour = colour});
    };
    kelvar_ui::testing::WidgetSheet sheet({900, 1000});
    // The default values mean bias 0 and keep 0, so there are no cyan bars and no clean lows
    // curve.
    sheet.add<int>(view({}), at(0, 0), room, {}, "Init: drive 1, tone 0.5");
    sheet.add<int>(view({.drive = 4,
                         .tone = 0.45f,
                         .low_cut_hz = 120,
                         .presence_db = 4.5f,
                         .crossover_hz = 220,
                         .keep = 0.3f}),
                   at(1, 0), room, {}, "soft 4, low cut 120 Hz, presence 4.5 dB, keep 0.3");
    // shape 1 is the hard curve and 2 is fold, as DistortionValues lists them.
    sheet.add<int>(view({.drive = 8, .tone = 0.6f, .bias = 0.3f, .shape = 1}, theme::ACCENT_RED),
                   at(0, 1), room, {}, "hard 8, bias 0.3");
    sheet.add<int>(view({.drive = 12, .tone = 0.8f, .bias = -0.5f, .presence_db = 12, .shape = 2},
                        theme::ACCENT_BLUE),
                   at(1, 1), room, {}, "fold 12, bias -0.5, presence 12 dB");
    sheet.add<int>(
        view(
            {.drive = 20, .tone = 0, .bias = 1, .low_cut_hz = 800, .crossover_hz = 500, .keep = 1}),
        at(0, 2), room, {}, "soft 20, bias 1, tone 0, low cut 800, keep 1");
    sheet.add<int>(view({.drive = 20, .tone = 1, .bias = -1, .presence_db = 12, .shape = 2}),
                   at(1, 2), room, {}, "fold 20, bias -1, tone 1");
    // Every float is NaN while shape stays 0, so the view must cope with undefined levels and
    // cutoffs.
    sheet.add<int>(view({.drive = nan,
                         .tone = nan,
                         .bias = nan,
                         .low_cut_hz = nan,
                         .presence_db = nan,
                         .crossover_hz = nan,
                         .keep = nan}),
                   at(0, 3), {420, 120}, {}, "NaN everywhere, 420 x 120");
    // At 60 x 40 the inner area is 44 x 24, which holds the transfer square at its 20-pixel
    // minimum.
    sheet.add<int>(view({.drive = 4}), at(1, 3), {60, 40}, {}, "60 x 40");
    expect_pictures(sheet, "distortion_view");
}

} // namespace
} // namespace kelvar_ui::widgets::distortion_view
