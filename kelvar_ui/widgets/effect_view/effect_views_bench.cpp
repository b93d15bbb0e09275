// Painting the effect views at scale 1.75 through the software painter: from
// their caches (values unchanged since the last paint: what every redraw of
// the editor costs) and with a value changing on every paint (the curve
// evaluated and drawn anew). The scope reads its ring on every paint.

#include "kelvar_ui/testing/effect_view/bench.hpp"
#include "kelvar_ui/testing/effect_view/views.hpp"
#include "kelvar_ui/testing/widget_driver.hpp"
#include "kelvar_ui/widgets/distortion_view/distortion_view.hpp"
#include "kelvar_ui/widgets/eq_curve/eq_curve.hpp"
#include "kelvar_ui/widgets/filter_response/filter_response.hpp"
#include "kelvar_ui/widgets/fx_pad/fx_pad.hpp"
#include "kelvar_ui/widgets/rotary_view/rotary_view.hpp"
#include "kelvar_ui/widgets/scope/scope_view.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <numbers>

namespace kelvar_ui::widgets::effect_view {
namespace {

using namespace platform::gui;
using kelvar_ui::testing::WidgetDriver;

using testing::paint_loop;

void BM_FilterResponsePaint(benchmark::State& state) {
    // range(0) selects the case. 0 paints the same values each time, and 1 gives new values on
    // every iteration.
    const bool changing = state.range(0) != 0;
    auto fx = testing::make_fx_params();
    // Builds a fresh view from the same parameter handles with a chosen cutoff and a fixed
    // resonance.
    auto view = [&](float cutoff_hz) {
        return filter_response::FilterResponse({.cutoff_param = ParamHandle(fx->filter.cutoff),
                                                .resonance_param = ParamHandle(fx->filter.res),
                                                .cutoff_hz = cutoff_hz,
                                                .resonance = 0.6f});
    };
    WidgetDriver<ParamEdit> driver(view(2000), {0, 0}, {420, 180});
    paint_loop(state, driver, {420, 180}, [&](int i) {
        // Cutoffs cycle through 1000 to 1999 Hz, so no two paints in a row share a value. With
        // changing off, the view is rebuilt at 2000 Hz, the value it was created with.
        driver.rebuild(view(changing ? 1000.0f + float(i % 1000) : 2000.0f));
    });
}
BENCHMARK(BM_FilterResponsePaint)
    ->ArgName("changing")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

void BM_EqCurvePaint(benchmark::State& state) {
    const bool changing = state.range(0) != 0;
    auto fx = testing::make_fx_params();
    // The view gets the eq by pointer and is never rebuilt in the loop, so the only changes it
    // sees come through set_value on these parameters.
    fx->eq.lgain.set_value(3);
    fx->eq.mgain.set_value(-4.5f);
    fx->eq.lcut.set_value(40);
    WidgetDriver<ParamEdit> driver(eq_curve::EqCurve({.eq = &fx->eq}), {0, 0}, {420, 180});
    paint_loop(state, driver, {420, 180}, [&](int i) {
        if (changing) {
            // The mid frequency steps through 1000 to 1999, one value per paint.
            fx->eq.mfreq.set_value(1000.0f + float(i % 1000));
        }
    });
}
BENCHMARK(BM_EqCurvePaint)->ArgName("changing")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ScopePaint(benchmark::State& state) {
    auto ring = std::make_shared<kelvar_dsp::OscBuffer>();
    for (int n = 0; n < 48000; ++n) {
        // Fills the ring with 48000 samples of a 220 Hz sine at amplitude 0.7, computed at 48000
        // samples per second. The whole ring is filled before timing starts.
        ring->push(0.7f * float(std::sin(2.0 * std::numbers::pi * 220.0 * n / 48000.0)));
    }
    WidgetDriver<int> driver(scope::ScopeView({.scope = ring}), {0, 0}, {112, 32});
    // No callback is given: nothing changes between paints, and the view reads the ring each time.
    paint_loop(state, driver, {112, 32});
}
BENCHMARK(BM_ScopePaint)->Unit(benchmark::kMicrosecond);

void BM_DistortionPaint(benchmark::State& state) {
    const bool changing = state.range(0) != 0;
    auto view = [](float drive) {
        return distortion_view::DistortionView(
            {.values = {.drive = drive, .tone = 0.45f, .bias = 0.2f, .keep = 0.3f}});
    };
    WidgetDriver<int> driver(view(4), {0, 0}, {420, 230});
    paint_loop(state, driver, {420, 230}, [&](int i) {
        // Drive moves from 4.00 to 4.99 in steps of 0.01 and repeats every 100 paints.
        driver.rebuild(view(changing ? 4.0f + float(i % 100) * 0.01f : 4.0f));
    });
}
BENCHMARK(BM_DistortionPaint)->ArgName("changing")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RotaryPaint(benchmark::State& state) {
    auto fx = testing::make_fx_params();
    auto view = [&](float phase) {
        return rotary_view::RotaryView({.distance_param = ParamHandle(fx->rotary.dist),
                                        .spread_param = ParamHandle(fx->rotary.spread),
                                        .rotor_phases = rotary_view::RotorPhases{phase, phase}});
    };
    WidgetDriver<ParamEdit> driver(view(0), {0, 0}, {236, 146});
    // The rotors turn between redraws.
    paint_loop(state, driver, {236, 146},
               [&](int i) { driver.rebuild(view(float(i % 64) / 64.0f)); });
}
BENCHMARK(BM_RotaryPaint)->Unit(benchmark::kMicrosecond);

void BM_FxPadPaint(benchmark::State& state) {
    auto fx = testing::make_fx_params();
    WidgetDriver<ParamEdit> driver(fx_pad::FxPad({.x_shown = 0.7f,
                                                  .x_param = ParamHandle(fx->filter.cutoff),
                                                  .y_param = ParamHandle(fx->filter.res),
                                                  .x_label = "Cutoff",
                                                  .y_label = "Resonance"}),
                                   {0, 0}, {260, 180});
    // (130, 90) is the centre of the 260 × 180 pad.
    driver.move_to({130, 90}); // hovered: the readout is drawn
    paint_loop(state, driver, {260, 180});
}
BENCHMARK(BM_FxPadPaint)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kelvar_ui::widgets::effect_view
