// The EQ curve at scale 1 and 1.75: flat at rest and hovered, a typical
// setting at rest and mid-drag, the extremes of every band, and a
// degenerate size.

#include "kelvar_ui/testing/effect_view/pictures.hpp"
#include "kelvar_ui/widgets/eq_curve/eq_curve.hpp"

#include <gtest/gtest.h>

namespace kelvar_ui::widgets::eq_curve {
namespace {

using namespace platform::gui;
using namespace effect_view::testing;
using kelvar_dsp::params::fx::FxParams;

TEST(EqCurvePicture, MatchesReferenceAtScaleOneAndOnePointSevenFive) {
    auto at = [](int column, int row) {
        return Point{20.0f + 440.0f * float(column), 20.0f + 190.0f * float(row)};
    };
    kelvar_ui::testing::WidgetSheet sheet({900, 780});
    // Each cell has its own parameters, kept as long as the sheet.
    auto cell = [&](auto set, Point origin, std::vector<UiEvent> events, std::string caption,
                    Size size = {420, 160}) {
        FxParams& fx = sheet.keep(std::shared_ptr<FxParams>(make_fx_params()));
        set(fx.eq);
        sheet.add<ParamEdit>(EqCurve({.eq = &fx.eq, .colour = theme::ACCENT}), origin, size,
                             std::move(events), std::move(caption));
    };
    auto typical = [](EqParams& eq) {
        eq.lcut.set_value(40.0f);
        eq.lfreq.set_value(150.0f);
        eq.lgain.set_value(3.0f);
        eq.mfreq.set_value(2500.0f);
        eq.mgain.set_value(-4.5f);
        eq.mq.set_value(2.0f);
        eq.hfreq.set_value(8000.0f);
        eq.hgain.set_value(1.5f);
        eq.hcut.set_value(15000.0f);
    };
    // The low band's handle of a cell: 120 Hz on the 404-pixel axis, on 0 dB.
    auto low_band = [](Point origin) {
        return Point{origin.x + 8.0f + 404.0f * 0.25938f, origin.y + 80.0f};
    };
    // The typical mid band: 2.5 kHz, 4.5 dB down (144 px tall plot, 3 px per dB).
    auto mid_band = [](Point origin) {
        return Point{origin.x + 8.0f + 404.0f * 0.69898f, origin.y + 80.0f + 13.5f};
    };

    cell([](EqParams&) {}, at(0, 0), {}, "flat (Init)");
    cell([](EqParams&) {}, at(1, 0), hover(low_band(at(1, 0))), "low band hovered");
    cell(typical, at(0, 1), {}, "cuts 40 Hz, 15 kHz; +3, -4.5 (Q 2), +1.5 dB");
    cell(typical, at(1, 1), drag(mid_band(at(1, 1)), mid_band(at(1, 1)) + Point{-30, 20}),
         "mid band dragged");
    cell(
        [](EqParams& eq) {
            eq.lgain.set_value(18.0f);
            eq.mgain.set_value(18.0f);
            eq.mq.set_value(8.0f);
            eq.hgain.set_value(18.0f);
        },
        at(0, 2), {}, "every gain +18 dB, Q 8");
    cell(
        [](EqParams& eq) {
            eq.lgain.set_value(-18.0f);
            eq.mgain.set_value(-18.0f);
            eq.mq.set_value(0.3f);
            eq.hgain.set_value(-18.0f);
            eq.lcut.set_value(1000.0f);
            eq.hcut.set_value(1000.0f);
        },
        at(1, 2), {}, "every gain -18 dB, Q 0.3, both cuts at 1 kHz");
    cell(typical, at(0, 3), {}, "420 x 60", {420, 60});
    cell(typical, at(1, 3), {}, "24 x 12", {24, 12});
    expect_pictures(sheet, "eq_curve");
}

} // namespace
} // namespace kelvar_ui::widgets::eq_curve
