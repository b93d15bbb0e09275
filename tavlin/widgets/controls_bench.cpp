// Building, laying out and painting a row of the organ page's controls (20
// drawbars, 8 knobs) and the keyboard at scale 1.75, as the editor does on
// every redraw: with the knob faces cached, and with every value changed so
// that no cached face can be used.

#include "kelvar_ui/theme/editor_settings.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/keyboard.hpp"
#include "kelvar_ui/widgets/knob.hpp"
#include "platform/gui_toolkit/elements/linear.hpp"
#include "platform/gui_toolkit/runtime.hpp"
#include "platform/gui_toolkit/software/software_renderer.hpp"
#include "tavlin/params/organ_params.hpp"
#include "tavlin/widgets/drawbar_slider.hpp"

#include <benchmark/benchmark.h>
#include <cmath>

namespace tavlin::widgets {
namespace {

using namespace platform::gui;
using namespace kelvar_ui::widgets;

// The logical window size. Frames are painted at kScale, so the image is 1575 by 1015 pixels.
constexpr Size kWindow{900, 580};
constexpr float kScale = 1.75f;

// A minimal application for the runtime. update discards every message and there is no
// subscription, so only view() does work. view() reads the parameters through the pointer, which
// must be set before the runtime is built.
struct ControlRow {
    using Message = ParamEdit;
    params::OrganParams* params = nullptr;

    UiTask<Message> update(Message) { return UiTask<Message>::none(); }
    Subscription<Message> subscription() const { return Subscription<Message>::none(); }

    Element<Message> view() const {
        params::OrganParams& p = *params;
        // Every upper, pedal and lower drawbar goes into one row of fixed 180-pixel height.
        auto drawbars = row<Message>().spacing(8).height(SizeRule::fixed(180));
        auto drawbar = [&](platform::params::IntegerParameter& level) {
            return DrawbarSlider(ParamHandle(level))
                .height(SizeRule::fill())
                .label("8'")
                .handle_colour(Colour{0.93f, 0.92f, 0.89f, 1})
                .inverted();
        };
        for (auto& d : p.upper) {
            drawbars.push(drawbar(d.level));
        }
        for (auto& d : p.pedal) {
            drawbars.push(drawbar(d.level));
        }
        for (auto& d : p.lower) {
            drawbars.push(drawbar(d.level));
        }
        auto knobs = row<Message>().spacing(12);
        platform::params::ContinuousParameter* params_of_knobs[] = {
            &p.click,         &p.tuning,         &p.gain,          &p.fx.rotary.dist,
            &p.fx.rotary.bal, &p.fx.reverb.size, &p.fx.reverb.mix, &p.fx.delay.time};
        for (auto* param : params_of_knobs) {
            knobs.push(Knob(ParamHandle(*param)).label("Knob"));
        }
        // The computer keys' letters, and a chord held.
        std::vector<KeyCaption> captions;
        // Eighteen letters caption keys 60 to 77. The loop stops at 18, so the array's trailing
        // terminator is never read.
        const char32_t letters[] = U"AWSEDFTGYHUJKOLP;'";
        for (std::uint8_t i = 0; i < 18; ++i) {
            captions.push_back({std::uint8_t(60 + i), letters[i]});
        }
        HeldNotes held{};
        // Notes 48, 52 and 55 are shown as held.
        held[48] = held[52] = held[55] = 1;
        auto keyboard = Element<KeyboardNote>(OnScreenKeyboard()
                                                  .range(KeyRange{24, 96})
                                                  .height(SizeRule::fixed(48))
                                                  .held(held)
                                                  .captions(std::move(captions))
                                                  .accent(kelvar_ui::theme::ACCENT))
                            .map<Message>([](KeyboardNote) { return ParamEdit{}; });
        return column<Message>()
            .spacing(12)
            .padding(Padding::all(12))
            .push(std::move(drawbars))
            .push(std::move(knobs))
            .push(std::move(keyboard));
    }
};

void frames(benchmark::State& state, bool change_values) {
    params::OrganParams params;
    auto app = std::make_unique<ControlRow>();
    app->params = &params;
    Runtime<ControlRow> runtime(std::move(app), kelvar_ui::theme::editor_settings(), kWindow);
    SoftwareRenderer renderer(runtime.text());
    PixelImage image(int(std::lround(kWindow.width * kScale)),
                     int(std::lround(kWindow.height * kScale)));
    TimePoint now{};
    int frame = 0;
    for (auto _ : state) {
        if (change_values) {
            // v cycles through 0.01, 0.02 … 0.99, 0, so each frame differs from the one before and
            // no cached knob face matches. Only the upper and lower drawbars and the eight knobs
            // change.
            const float v = float(++frame % 100) / 100.0f;
            for (auto* group : {&params.upper, &params.lower}) {
                for (auto& d : *group) {
                    d.level.set_normalized_value(v);
                }
            }
            for (auto* knob : {&params.click, &params.tuning, &params.gain, &params.fx.rotary.dist,
                               &params.fx.rotary.bal, &params.fx.reverb.size, &params.fx.reverb.mix,
                               &params.fx.delay.time}) {
                knob->set_normalized_value(v);
            }
        }
        now += std::chrono::milliseconds(16);
        runtime.dispatch(UiEvent::window_resized(kWindow), now); // rebuilds and lays out the view
        SoftwarePainter painter(renderer, image, kScale);
        painter.clear(BLACK);
        runtime.paint(painter);
        // Keeps the painted pixels observable, so the painting is not optimized away.
        benchmark::DoNotOptimize(image.pixels.data());
    }
}

// Every frame keeps the same values, so cached knob faces can be reused.
void BM_ControlRowFrame(benchmark::State& state) {
    frames(state, false);
}
// Every frame changes the values first, so each frame repaints the controls without cached faces.
void BM_ControlRowFrameValuesChanged(benchmark::State& state) {
    frames(state, true);
}
BENCHMARK(BM_ControlRowFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlRowFrameValuesChanged)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tavlin::widgets
