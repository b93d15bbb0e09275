#pragma once

// For the effect views' benchmarks: a view painted into an image of its size
// at scale 1.75 through the software painter, once per iteration.

#include "kelvar_ui/testing/widget_driver.hpp"
#include "platform/gui_toolkit/software/software_renderer.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <functional>

namespace kelvar_ui::widgets::effect_view::testing {

inline constexpr float kBenchScale = 1.75f;

// `change` runs before each paint with the iteration's number (outside the
// timing when it only rebuilds the view, inside when the paint must recompute).
template <class M>
void paint_loop(benchmark::State& state, kelvar_ui::testing::WidgetDriver<M>& driver,
                platform::gui::Size size, const std::function<void(int)>& change = {}) {
    using namespace platform::gui;
    SoftwareRenderer renderer(kelvar_ui::testing::shared_text_engine());
    PixelImage image(int(std::lround(size.width * kBenchScale)),
                     int(std::lround(size.height * kBenchScale)));
    PaintContext context;
    context.viewport = {0, 0, size.width, size.height};
    int i = 0;
    for (auto _ : state) {
        if (change) {
            change(i++);
        }
        SoftwarePainter painter(renderer, image, kBenchScale);
        driver.paint(painter, context);
        benchmark::DoNotOptimize(image.pixels.data());
    }
}

} // namespace kelvar_ui::widgets::effect_view::testing
