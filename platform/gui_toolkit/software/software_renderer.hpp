#pragma once

// The software back end of the painter: cairo drawing into a PixelImage.
// A `SoftwareRenderer` lives as long as the window (fonts, shadow masks);
// a `SoftwarePainter` draws one frame through it.

#include "platform/gui_toolkit/painter.hpp"
#include "platform/gui_toolkit/software/cairo_fonts.hpp"
#include "platform/gui_toolkit/software/pixel_image.hpp"
#include "platform/gui_toolkit/software/shadow_masks.hpp"

#include <span>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace platform::gui {

class TextEngine;

class SoftwareRenderer {
public:
    explicit SoftwareRenderer(TextEngine& text) : text_(text), fonts_(text) {}

    TextEngine& text() { return text_; }
    CairoFonts& fonts() { return fonts_; }
    ShadowMasks& shadows() { return shadows_; }

private:
    TextEngine& text_;
    CairoFonts fonts_;
    ShadowMasks shadows_;
};

// The device pixels a logical rectangle touches at a scale, one pixel more on
// every side for antialiased edges, within a width x height image.
PixelRect device_pixels(const Rect& logical, float scale, int width, int height);

class SoftwarePainter final : public Painter {
public:
    // Draws into `target` with logical pixels scaled by `scale`.
    SoftwarePainter(SoftwareRenderer& renderer, PixelImage& target, float scale);
    ~SoftwarePainter() override;
    SoftwarePainter(const SoftwarePainter&) = delete;
    SoftwarePainter& operator=(const SoftwarePainter&) = delete;

    void clear(Colour colour);
    // From now on only the device pixels of these logical rectangles change
    // (`device_pixels` of each); a frame repaints just its damaged area.
    void limit_to(std::span<const Rect> logical);

    void fill_box(const PaintBox& box, const Background& background) override;
    void fill_text(const TextRun& run, const Rect& clip) override;
    void draw_frame(const ShapeFrame& frame) override;
    void push_clip(const Rect& bounds) override;
    void pop_clip() override;
    void push_translation(Point offset) override;
    void pop_translation() override;

private:
    void draw_shadow(const PaintBox& box);
    void set_source(const Background& background, const Rect& box);
    bool visible(const Rect& r) const;

    SoftwareRenderer& renderer_;
    float scale_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    std::vector<Rect> clips_;    // logical, window coordinates
    std::vector<Point> offsets_; // accumulated translations
};

} // namespace platform::gui
