// Painting the reverb echo, delay taps, chorus voices and flanger response
// views at scale 1.75 through the software painter. The reverb echo and the
// delay taps from their caches (what every redraw of the editor costs) and
// with a value changing on every paint (the reverb's 48000 steps, the delay's
// curves evaluated and drawn anew); the chorus and the flanger move on every
// paint, their grids and sweep ends drawn from their caches, the flanger's
// comb also flat (mix 0).

#include "kelvar_ui/testing/effect_view/bench.hpp"
#include "kelvar_ui/testing/effect_view/views.hpp"
#include "kelvar_ui/widgets/chorus_voices/chorus_voices.hpp"
#include "kelvar_ui/widgets/delay_taps/delay_taps.hpp"
#include "kelvar_ui/widgets/flanger_response/flanger_response.hpp"
#include "kelvar_ui/widgets/reverb_echo/reverb_echo.hpp"

namespace kelvar_ui::widgets::effect_view {
namespace {

using namespace platform::gui;
using kelvar_ui::testing::WidgetDriver;
using testing::paint_loop;

void BM_ReverbEchoPaint(benchmark::State& state) {
    const bool changing = state.range(0) != 0;
    auto fx = testing::make_fx_params();
    auto view = [&](float size) {
        return reverb_echo::ReverbEcho({.pre_delay_param = ParamHandle(fx->reverb.pre),
                                        .size = size,
                                        .damp = 0.5f,
                                        .stereo_width = 0.8f,
                                        .pre_delay_s = 0.02f,
                                        .algorithm = 1});
    };
    WidgetDriver<ParamEdit> driver(view(0.6f), {0, 0}, {420, 180});
    // Changing: a size knob dragged one step (1/200) per paint.
    paint_loop(state, driver, {420, 180}, [&](int i) {
        driver.rebuild(view(changing ? 0.3f + float(i % 100) * 0.005f : 0.6f));
    });
}
BENCHMARK(BM_ReverbEchoPaint)->ArgName("changing")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DelayTapsPaint(benchmark::State& state) {
    const bool changing = state.range(0) != 0;
    auto fx = testing::make_fx_params();
    fx->delay.lcut.set_value(150.0f);
    fx->delay.hcut.set_value(6000.0f);
    auto view = [&](float feedback) {
        return delay_taps::DelayTaps(
            {.echo_params = delay_taps::DelayTaps::EchoParams{ParamHandle(fx->delay.time),
                                                              ParamHandle(fx->delay.fb)},
             .loop_params = delay_taps::DelayTaps::LoopParams{ParamHandle(fx->delay.lcut),
                                                              ParamHandle(fx->delay.hcut)},
             .time_s = 0.25f,
             .feedback = feedback});
    };
    WidgetDriver<ParamEdit> driver(view(0.7f), {0, 0}, {420, 230});
    paint_loop(state, driver, {420, 230}, [&](int i) {
        driver.rebuild(view(changing ? 0.5f + float(i % 100) * 0.004f : 0.7f));
        if (changing) {
            fx->delay.hcut.set_value(5000.0f + float(i % 100) * 10.0f);
        }
    });
}
BENCHMARK(BM_DelayTapsPaint)->ArgName("changing")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ChorusVoicesPaint(benchmark::State& state) {
    WidgetDriver<int> driver(chorus_voices::ChorusVoices({.values = {.rate_hz = 0.8f,
                                                                     .depth_ms = 5.0f,
                                                                     .delay_ms = 14.0f,
                                                                     .phase_step = 0.25f,
                                                                     .tone_hz = 3000.0f,
                                                                     .drift = 0.6f,
                                                                     .voices = 4}}),
                             {0, 0}, {420, 180});
    paint_loop(state, driver, {420, 180});
}
BENCHMARK(BM_ChorusVoicesPaint)->Unit(benchmark::kMicrosecond);

// A comb with feedback, and the flat line of a dry flanger (mix 0, the
// default sound's).
void BM_FlangerResponsePaint(benchmark::State& state) {
    const float mix = state.range(0) != 0 ? 0.6f : 0.0f;
    WidgetDriver<int> driver(flanger_response::FlangerResponse(
                                 {.values = {.feedback = 0.7f, .mix = mix, .damp_hz = 4000.0f}}),
                             {0, 0}, {420, 180});
    paint_loop(state, driver, {420, 180});
}
BENCHMARK(BM_FlangerResponsePaint)->ArgName("comb")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kelvar_ui::widgets::effect_view
