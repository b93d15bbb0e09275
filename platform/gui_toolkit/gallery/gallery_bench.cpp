// The cost of a frame of the gallery: building the view and laying it out,
// painting it with the software painter, and both, at scale 1 and 1.75.

#include "platform/gui_toolkit/gallery/gallery.hpp"
#include "platform/gui_toolkit/software/software_renderer.hpp"

#include <benchmark/benchmark.h>
#include <cmath>

namespace platform::gui {
namespace {

// Keeps one posed runtime, renderer and image alive across all iterations. The runtime must be
// declared before the renderer, because members are built in declaration order and the renderer is
// built from runtime.text().
struct GalleryFrame {
    Runtime<Gallery> runtime{std::make_unique<Gallery>(), gallery_settings(), GALLERY_SIZE};
    SoftwareRenderer renderer{runtime.text()};
    PixelImage image;
    TimePoint now{};

    // The image is the logical size times the scale, rounded. At 1.75 that gives 1575x1015 pixels.
    // The runtime is posed at time zero, the same starting time the picture test uses.
    explicit GalleryFrame(float scale)
        : image(int(std::lround(GALLERY_SIZE.width * scale)),
                int(std::lround(GALLERY_SIZE.height * scale))) {
        pose_gallery(runtime, now);
    }
    void build_and_layout() {
        // The clock moves on 16 ms per call, so each dispatched resize carries a later time than
        // the last one. The size stays the same.
        now += std::chrono::milliseconds(16);
        runtime.dispatch(UiEvent::window_resized(GALLERY_SIZE), now);
    }
    // Each repaint makes a new painter over the same image and clears it to black, so every pass
    // starts from the same pixels.
    void repaint(float scale) {
        SoftwarePainter painter(renderer, image, scale);
        painter.clear(BLACK);
        runtime.paint(painter);
    }
};

void BM_GalleryBuildAndLayout(benchmark::State& state) {
    GalleryFrame frame(1.0f);
    for (auto _ : state) {
        frame.build_and_layout();
    }
}
BENCHMARK(BM_GalleryBuildAndLayout)->Unit(benchmark::kMillisecond);

void BM_GalleryRepaint(benchmark::State& state) {
    // The argument is the scale in hundredths: 100 gives 1.0 and 175 gives 1.75.
    float scale = float(state.range(0)) / 100.0f;
    GalleryFrame frame(scale);
    for (auto _ : state) {
        frame.repaint(scale);
        // Passing the pixel buffer to DoNotOptimize stops the compiler from discarding the
        // painting as unused work.
        benchmark::DoNotOptimize(frame.image.pixels.data());
    }
}
BENCHMARK(BM_GalleryRepaint)->Arg(100)->Arg(175)->Unit(benchmark::kMillisecond);

// Times a full frame: build and layout followed by a repaint, at each scale.
void BM_GalleryFrame(benchmark::State& state) {
    float scale = float(state.range(0)) / 100.0f;
    GalleryFrame frame(scale);
    for (auto _ : state) {
        frame.build_and_layout();
        frame.repaint(scale);
        benchmark::DoNotOptimize(frame.image.pixels.data());
    }
}
BENCHMARK(BM_GalleryFrame)->Arg(100)->Arg(175)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace platform::gui
