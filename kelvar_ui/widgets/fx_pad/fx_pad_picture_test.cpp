// The XY pad at scale 1 and 1.75: at rest, hovered and dragged with the
// readout, a modulated axis, the readout flipped at the edges, an axis at
// its ends, and a degenerate size.

#include "kelvar_ui/testing/effect_view/pictures.hpp"
#include "kelvar_ui/widgets/fx_pad/fx_pad.hpp"

#include <gtest/gtest.h>

namespace kelvar_ui::widgets::fx_pad {
namespace {

using namespace platform::gui;
using namespace effect_view::testing;
using kelvar_dsp::params::fx::FxParams;

TEST(FxPadPicture, MatchesReferenceAtScaleOneAndOnePointSevenFive) {
    const Size room{260, 180};
    auto at = [](int column, int row) {
        return Point{20.0f + 290.0f * float(column), 20.0f + 210.0f * float(row)};
    };
    kelvar_ui::testing::WidgetSheet sheet({900, 660});
    // Each cell drives its own parameters: the Filter panel's Cutoff and
    // Resonance, or the Rotary panel's Spread and Distance.
    auto filter_pad = [&](auto set, std::optional<float> x_shown = std::nullopt) {
        FxParams& fx = sheet.keep(std::shared_ptr<FxParams>(make_fx_params()));
        set(fx);
        return FxPad({.x_shown = x_shown,
                      .x_param = ParamHandle(fx.filter.cutoff),
                      .y_param = ParamHandle(fx.filter.res),
                      .x_label = "Cutoff",
                      .y_label = "Resonance",
                      .mix_param = ParamHandle(fx.filter.mix)});
    };
    auto rotary_pad = [&](auto set) {
        FxParams& fx = sheet.keep(std::shared_ptr<FxParams>(make_fx_params()));
        set(fx);
        return FxPad({.x_param = ParamHandle(fx.rotary.spread),
                      .y_param = ParamHandle(fx.rotary.dist),
                      .x_label = "Spread",
                      .y_label = "Distance",
                      .colour = theme::ACCENT_CYAN});
    };
    auto none = [](FxParams&) {};
    // A cell's pad point at (u, v): the pad is 228 x 148 from 16 in.
    auto point = [](Point origin, float u, float v) {
        return Point{origin.x + 16.0f + 228.0f * u, origin.y + 16.0f + 148.0f * (1.0f - v)};
    };
    sheet.add<ParamEdit>(filter_pad(none), at(0, 0), room, {}, "Init: cutoff and resonance");
    sheet.add<ParamEdit>(filter_pad(none), at(1, 0), room, hover(point(at(1, 0), 0.3f, 0.7f)),
                         "hovered: readout");
    sheet.add<ParamEdit>(filter_pad(none), at(2, 0), room,
                         drag(point(at(2, 0), 0.5f, 0.5f), point(at(2, 0), 0.35f, 0.45f)),
                         "dragged", kelvar_ui::testing::apply_edit);
    sheet.add<ParamEdit>(filter_pad([](FxParams& fx) { fx.filter.cutoff.set_value(500); }, 0.8f),
                         at(0, 1), room, {}, "cutoff modulated up");
    sheet.add<ParamEdit>(rotary_pad([](FxParams& fx) {
                             fx.rotary.spread.set_value(170);
                             fx.rotary.dist.set_value(1.9f);
                         }),
                         at(1, 1), room, hover(point(at(1, 1), 0.9f, 0.9f)),
                         "readout flipped left and below");
    sheet.add<ParamEdit>(rotary_pad([](FxParams& fx) {
                             fx.rotary.spread.set_value(0);
                             fx.rotary.dist.set_value(0.4f);
                         }),
                         at(2, 1), room, {}, "both axes at their low ends");
    sheet.add<ParamEdit>(filter_pad(none), at(0, 2), {40, 30}, {}, "40 x 30");
    sheet.add<ParamEdit>(rotary_pad(none), at(1, 2), {260, 60}, hover(at(1, 2) + Point{130, 30}),
                         "260 x 60, hovered");
    expect_pictures(sheet, "fx_pad");
}

} // namespace
} // namespace kelvar_ui::widgets::fx_pad
