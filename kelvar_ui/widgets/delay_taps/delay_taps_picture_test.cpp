// The delay taps view at scale 1 and 1.75: Init at rest, its echo point
// hovered and a loop point dragged, long and short feedback with narrow and
// crossed loops, tempo-synced times, the echo area alone, display-only, and
// degenerate sizes and values.

#include "kelvar_ui/testing/effect_view/pictures.hpp"
#include "kelvar_ui/widgets/delay_taps/delay_taps.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelvar_ui::widgets::delay_taps {
namespace {

using namespace platform::gui;
using namespace effect_view::testing;

// A grid of cells, three columns by four rows, each cell holding its own DelayTaps view, is
// compared with the stored "delay_taps" pictures.
TEST(DelayTapsPicture, MatchesReferenceAtScaleOneAndOnePointSevenFive) {
    // Each cell's cuts live in its own parameter set, kept by the sheet.
    kelvar_ui::testing::WidgetSheet sheet({920, 960});
    const Size room{280, 190};
    // Cells step 300 px across and 235 px down from (20, 20), leaving 20 px gaps beside 280 x 190
    // rooms; at(2, 3) is (620, 725).
    auto at = [](int column, int row) {
        return Point{20.0f + 300.0f * float(column), 20.0f + 235.0f * float(row)};
    };
    // Each call adds a fresh parameter set to the sheet, so one cell's cuts never change
    // another's.
    auto params = [&](float low_cut, float high_cut) -> kelvar_dsp::params::fx::FxParams& {
        auto& fx = sheet.keep(std::shared_ptr(make_fx_params()));
        fx.delay.lcut.set_value(low_cut);
        fx.delay.hcut.set_value(high_cut);
        return fx;
    };
    // With synced set, the view gets no echo parameters. The two synced cells then show an axis of
    // 6.5 times the time, held to 8 s.
    auto view = [&](float time_s, float feedback, float low_cut, float high_cut,
                    bool synced = false, Colour accent = theme::ACCENT) {
        auto& fx = params(low_cut, high_cut);
        std::optional<DelayTaps::EchoParams> echo;
        if (!synced) {
            echo = DelayTaps::EchoParams{ParamHandle(fx.delay.time), ParamHandle(fx.delay.fb)};
        }
        return DelayTaps({.echo_params = echo,
                          .loop_params = DelayTaps::LoopParams{ParamHandle(fx.delay.lcut),
                                                               ParamHandle(fx.delay.hcut)},
                          .accent = accent,
                          .time_s = time_s,
                          .feedback = feedback});
    };
    // Where a handle of a cell lies: the geometry of the cell's own bounds.
    auto handle_in = [&](Point origin, const DelayTaps& v, std::size_t k) {
        return taps_handles(v.values(),
                            TapsLayout::of({origin.x, origin.y, room.width, room.height}, true))[k]
            .at;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    sheet.add<ParamEdit>(view(0.3f, 0.35f, 20, 20000), at(0, 0), room, {}, "Init: 0.3 s, fb 0.35");
    {
        DelayTaps v = view(0.3f, 0.35f, 20, 20000);
        const Point echo = handle_in(at(1, 0), v, 0);
        sheet.add<ParamEdit>(std::move(v), at(1, 0), room, hover(echo), "echo point hovered");
    }
    {
        DelayTaps v = view(0.45f, 0.6f, 300, 6000);
        const Point low = handle_in(at(2, 0), v, 1);
        // The drag moves the low-cut point 30 px right and 20 px down.
        sheet.add<ParamEdit>(std::move(v), at(2, 0), room, drag(low, low + Point{30, 20}),
                             "low cut dragged");
    }
    sheet.add<ParamEdit>(view(0.3f, 0.95f, 200, 5000), at(0, 1), room, {},
                         "fb 0.95, loop 200 Hz .. 5 kHz");
    // The low cut above the high cut narrows the loop to nothing, giving the fastest turn to blue.
    sheet.add<ParamEdit>(view(0.1f, 0.9f, 2000, 500, false, theme::ACCENT_CYAN), at(1, 1), room, {},
                         "0.1 s, fb 0.9, crossed cuts");
    sheet.add<ParamEdit>(view(2.0f, 0.5f, 20, 20000), at(2, 1), room, {}, "2 s, fb 0.5");
    sheet.add<ParamEdit>(view(0.5f, 0.6f, 80, 12000, true), at(0, 2), room, {},
                         "synced 0.5 s: 3.25 s axis");
    sheet.add<ParamEdit>(view(1.5f, 0.6f, 80, 12000, true), at(1, 2), room, {},
                         "synced 1.5 s: 8 s axis");
    sheet.add<ParamEdit>(view(0.3f, 0.0f, 20, 20000), at(2, 2), room, {}, "fb 0");
    {
        auto& fx = params(20, 20000);
        sheet.add<ParamEdit>(
            DelayTaps({.echo_params = DelayTaps::EchoParams{ParamHandle(fx.delay.time),
                                                            ParamHandle(fx.delay.fb)},
                       .time_s = 0.25f,
                       .feedback = 0.7f}),
            at(0, 3), room, {}, "echo area alone");
    }
    // Without parameters the view only draws taps in the red accent.
    sheet.add<ParamEdit>(DelayTaps({.accent = theme::ACCENT_RED, .time_s = 0.2f, .feedback = 0.8f}),
                         at(1, 3), room, {}, "display only");
    // NaN time and low cut, infinite feedback and a negative infinite high cut, in a cell only 60
    // px high.
    sheet.add<ParamEdit>(view(nan, inf, nan, -inf), at(2, 3), {280, 60}, {},
                         "NaN and infinite values, 280 x 60");
    // A 20 x 14 view placed 100 px below the short cell, so every layout part shrinks to its least
    // height.
    sheet.add<ParamEdit>(view(0.3f, 0.35f, 20, 20000), at(2, 3) + Point{0, 100}, {20, 14}, {},
                         "20 x 14");
    expect_pictures(sheet, "delay_taps");
}

} // namespace
} // namespace kelvar_ui::widgets::delay_taps
