// A full software repaint of the theme's looks at scale 1 and 1.75.

#include "kelvar_ui/testing/theme_gallery.hpp"
#include "kelvar_ui/theme/editor_settings.hpp"
#include "platform/gui_toolkit/software/software_renderer.hpp"

#include <benchmark/benchmark.h>
#include <cmath>

namespace kelvar_ui::theme {
namespace {

using namespace platform::gui;

void BM_ThemeGalleryFrame(benchmark::State& state) {
    // The benchmark argument is the scale in hundredths: the registered 100 and 175 give 1.0 and
    // 1.75.
    float scale = float(state.range(0)) / 100.0f;
    Runtime<ThemeGallery> runtime(std::make_unique<ThemeGallery>(), editor_settings(),
                                  THEME_GALLERY_SIZE);
    SoftwareRenderer renderer(runtime.text());
    // The image is the gallery size times the scale, rounded to whole pixels.
    PixelImage image(int(std::lround(THEME_GALLERY_SIZE.width * scale)),
                     int(std::lround(THEME_GALLERY_SIZE.height * scale)));
    TimePoint now{};
    for (auto _ : state) {
        // Each iteration moves the clock on by 16 ms and dispatches a resize at the same size
        // before painting. Every timed frame therefore handles that event as well as the paint.
        now += std::chrono::milliseconds(16);
        runtime.dispatch(UiEvent::window_resized(THEME_GALLERY_SIZE), now);
        SoftwarePainter painter(renderer, image, scale);
        painter.clear(BLACK);
        runtime.paint(painter);
        // Keeps the compiler from treating the painted pixels as unused and dropping the work.
        benchmark::DoNotOptimize(image.pixels.data());
    }
}
BENCHMARK(BM_ThemeGalleryFrame)->Arg(100)->Arg(175)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelvar_ui::theme
