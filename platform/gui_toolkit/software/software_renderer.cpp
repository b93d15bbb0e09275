/*
 * Draws into a PixelImage with cairo. SoftwarePainter wraps the image's pixels in an ARGB32
 * surface scaled to logical units, then paints boxes, shadows, text and shape frames. It takes
 * shadow masks, font faces and the text engine from the SoftwareRenderer. Beside cairo's
 * save/restore clip, it keeps parallel stacks: clips_ in untranslated logical units and offsets_
 * with the summed translation, which visible uses to skip unseen drawing. Persistent frames are
 * drawn once into a CairoRendition bitmap stored on the frame.
 */
#include "platform/gui_toolkit/software/software_renderer.hpp"

#include "platform/gui_toolkit/shape.hpp"
#include "platform/gui_toolkit/software/rounded_box.hpp"
#include "platform/gui_toolkit/text/text_engine.hpp"

#include <cairo.h>
#include <cmath>
#include <type_traits>

namespace platform::gui {
namespace {

void add_stops(cairo_pattern_t* pattern, const GradientStops& stops) {
    for (const ColourStop& stop : stops) {
        cairo_pattern_add_color_stop_rgba(pattern, stop.offset, stop.colour.r, stop.colour.g,
                                          stop.colour.b, stop.colour.a);
    }
}

// Replays the segments into cairo's current path. Fill and stroke consume the path, so callers add
// it again for each.
void add_path(cairo_t* cr, const ShapePath& path) {
    for (const ShapePath::Segment& s : path.segments()) {
        switch (s.verb) {
        case ShapePath::Verb::MoveTo:
            cairo_move_to(cr, s.p.x, s.p.y);
            break;
        case ShapePath::Verb::LineTo:
            cairo_line_to(cr, s.p.x, s.p.y);
            break;
        case ShapePath::Verb::Arc:
            // cairo_arc sweeps with increasing angle and cairo_arc_negative with decreasing, so
            // the segment's own direction picks one; a circle's 0 to 2π uses cairo_arc.
            if (s.end >= s.start) {
                cairo_arc(cr, s.p.x, s.p.y, s.radius, s.start, s.end);
            } else {
                cairo_arc_negative(cr, s.p.x, s.p.y, s.radius, s.start, s.end);
            }
            break;
        case ShapePath::Verb::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

cairo_line_cap_t cairo_cap(LineCap cap) {
    switch (cap) {
    case LineCap::Butt:
        return CAIRO_LINE_CAP_BUTT;
    case LineCap::Round:
        return CAIRO_LINE_CAP_ROUND;
    case LineCap::Square:
        return CAIRO_LINE_CAP_SQUARE;
    }
    return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t cairo_join(LineJoin join) {
    switch (join) {
    case LineJoin::Miter:
        return CAIRO_LINE_JOIN_MITER;
    case LineJoin::Round:
        return CAIRO_LINE_JOIN_ROUND;
    case LineJoin::Bevel:
        return CAIRO_LINE_JOIN_BEVEL;
    }
    return CAIRO_LINE_JOIN_MITER;
}

void set_paint(cairo_t* cr, const Paint& paint) {
    if (const auto* c = std::get_if<Colour>(&paint)) {
        cairo_set_source_rgba(cr, c->r, c->g, c->b, c->a);
        return;
    }
    // Any non-Colour paint is taken to be a LinearGradient. The pattern is released right after
    // cairo_set_source, which keeps its own reference.
    const LinearGradient& g = std::get<LinearGradient>(paint);
    cairo_pattern_t* pattern = cairo_pattern_create_linear(g.start.x, g.start.y, g.end.x, g.end.y);
    add_stops(pattern, g.stops);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

// The frame's shapes, clipped to its bounds, in the context's coordinates.
void draw_operations(cairo_t* cr, const ShapeFrame& frame) {
    const Rect& b = frame.bounds();
    cairo_save(cr);
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_clip(cr);
    // Fast antialiasing lasts until the restore below, so it affects only this frame.
    if (frame.quick_edges()) {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
    }
    // Each operation adds its path afresh for the fill and again for the stroke. An operation with
    // both is filled first, then stroked over.
    for (const ShapeFrame::Operation& op : frame.operations()) {
        if (op.fill) {
            add_path(cr, op.path);
            set_paint(cr, op.fill->paint);
            cairo_set_fill_rule(cr, op.fill->rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                       : CAIRO_FILL_RULE_WINDING);
            cairo_fill(cr);
        }
        if (op.stroke) {
            const Stroke& s = *op.stroke;
            add_path(cr, op.path);
            set_paint(cr, s.paint);
            cairo_set_line_width(cr, s.width);
            cairo_set_line_cap(cr, cairo_cap(s.cap));
            cairo_set_line_join(cr, cairo_join(s.join));
            // An empty dash list passes zero dashes, which turns dashing off.
            std::vector<double> dash(s.dash.begin(), s.dash.end());
            cairo_set_dash(cr, dash.data(), int(dash.size()), s.dash_offset);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}

// A cached frame drawn once into a bitmap at a scale and a sub-pixel offset;
// it is reused while both stay (whole-pixel moves keep it).
class CairoRendition final : public FrameRendition {
public:
    CairoRendition(cairo_surface_t* surface, double scale, double frac_x, double frac_y)
        : surface(surface), scale(scale), frac_x(frac_x), frac_y(frac_y) {}
    ~CairoRendition() override { cairo_surface_destroy(surface); }
    CairoRendition(const CairoRendition&) = delete;
    CairoRendition& operator=(const CairoRendition&) = delete;

    bool fits(double s, double fx, double fy) const {
        return s == scale && fx == frac_x && fy == frac_y;
    }

    cairo_surface_t* surface;
    double scale;
    double frac_x;
    double frac_y;
};

// Larger shadow masks and cached frames are not kept as bitmaps.
constexpr float max_bitmap_side = 8192.0f;

bool invisible(const Background& background) {
    if (const auto* c = std::get_if<Colour>(&background)) {
        return c->a <= 0.0f;
    }
    return std::get<Gradient>(background).stops.count == 0;
}

} // namespace

// Rounds a logical rect out to whole device pixels, with one more pixel on each side, clamped to
// the image. E.g. {10.2, 5, 4, 3} at scale 2 gives left 19, top 9, right 30, bottom 33, hence {19,
// 9, 11, 24}. Sizes that are not positive, NaN included, or rects wholly outside give a zero
// PixelRect.
PixelRect device_pixels(const Rect& logical, float scale, int width, int height) {
    const int left = std::max(static_cast<int>(std::floor(logical.x * scale)) - 1, 0);
    const int top = std::max(static_cast<int>(std::floor(logical.y * scale)) - 1, 0);
    const int right = std::min(static_cast<int>(std::ceil(logical.right() * scale)) + 1, width);
    const int bottom = std::min(static_cast<int>(std::ceil(logical.bottom() * scale)) + 1, height);
    if (!(logical.width > 0.0f && logical.height > 0.0f) || right <= left || bottom <= top) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

SoftwarePainter::SoftwarePainter(SoftwareRenderer& renderer, PixelImage& target, float scale)
    : renderer_(renderer), scale_(scale) {
    // The surface writes straight into target's pixels with rows of width * 4 bytes, so the image
    // must outlive the painter.
    surface_ = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(target.pixels.data()), CAIRO_FORMAT_ARGB32, target.width,
        target.height, target.width * 4);
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, scale, scale);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    // The engine measures unhinted advances; drawing must use the same.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
    // The base clip is the whole image in logical units with zero offset, and pop_clip never
    // removes it.
    clips_.push_back({0.0f, 0.0f, float(target.width) / scale, float(target.height) / scale});
    offsets_.push_back({});
}

SoftwarePainter::~SoftwarePainter() {
    cairo_destroy(cr_);
    // Flushing after the context is gone leaves cairo's last drawing in the target's pixels.
    cairo_surface_flush(surface_);
    cairo_surface_destroy(surface_);
}

void SoftwarePainter::clear(Colour colour) {
    cairo_save(cr_);
    // SOURCE replaces every pixel, alpha included, instead of blending over it; the save and
    // restore put back the previous operator.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr_, colour.r, colour.g, colour.b, colour.a);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

// Narrows cairo's clip to the union of the rects, each grown to whole device pixels, and narrows
// the culling clip to their bounding box. The rects are taken in untranslated logical units, since
// device_pixels only scales them.
void SoftwarePainter::limit_to(std::span<const Rect> logical) {
    const int width = cairo_image_surface_get_width(surface_);
    const int height = cairo_image_surface_get_height(surface_);
    // The clip is set in device space and outlives the matrix change.
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    cairo_identity_matrix(cr_);
    Rect reach{0.0f, 0.0f, 0.0f, 0.0f};
    bool any = false;
    for (const Rect& r : logical) {
        const PixelRect d = device_pixels(r, scale_, width, height);
        if (d.width <= 0 || d.height <= 0) {
            continue;
        }
        cairo_rectangle(cr_, d.x, d.y, d.width, d.height);
        const Rect area{float(d.x) / scale_, float(d.y) / scale_, float(d.width) / scale_,
                        float(d.height) / scale_};
        if (!any) {
            reach = area;
        } else {
            const float left = std::min(reach.x, area.x);
            const float top = std::min(reach.y, area.y);
            reach = {left, top, std::max(reach.right(), area.right()) - left,
                     std::max(reach.bottom(), area.bottom()) - top};
        }
        any = true;
    }
    // If no rect has area, a zero-size rectangle clips everything and reach stays empty, so
    // visible then rejects everything.
    if (!any) {
        cairo_rectangle(cr_, 0, 0, 0, 0);
    }
    cairo_clip(cr_);
    cairo_set_matrix(cr_, &matrix);
    clips_.back() = clips_.back().intersection(reach);
}

bool SoftwarePainter::visible(const Rect& r) const {
    // The rect is moved by the current offset into the same untranslated units as the clip.
    return r.translated(offsets_.back()).intersects(clips_.back());
}

void SoftwarePainter::set_source(const Background& background, const Rect& box) {
    if (const auto* c = std::get_if<Colour>(&background)) {
        cairo_set_source_rgba(cr_, c->r, c->g, c->b, c->a);
        return;
    }
    const Gradient& g = std::get<Gradient>(background);
    GradientLine line = gradient_line(box, g.angle);
    cairo_pattern_t* pattern =
        cairo_pattern_create_linear(line.start.x, line.start.y, line.end.x, line.end.y);
    add_stops(pattern, g.stops);
    cairo_set_source(cr_, pattern);
    cairo_pattern_destroy(pattern);
}

void SoftwarePainter::draw_shadow(const PaintBox& box) {
    const Shadow& shadow = box.shadow;
    Rect shadow_box = box.bounds.translated(shadow.offset);
    // Device position rounded to whole pixels so that masks can be reused.
    double dx = shadow_box.x, dy = shadow_box.y;
    cairo_user_to_device(cr_, &dx, &dy);
    float device_w = std::round(shadow_box.width * scale_);
    float device_h = std::round(shadow_box.height * scale_);
    // Boxes beyond any window (or not numbers) cast no shadow.
    if (!(device_w >= 1.0f && device_w <= max_bitmap_side && device_h >= 1.0f &&
          device_h <= max_bitmap_side)) {
        return;
    }
    int w = int(device_w);
    int h = int(device_h);
    const CornerRadii& r = box.border.radius;
    CornerRadii device{r.top_left * scale_, r.top_right * scale_, r.bottom_right * scale_,
                       r.bottom_left * scale_};
    const ShadowMask& mask = renderer_.shadows().mask(w, h, device, shadow.blur_radius * scale_);
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_source_rgba(cr_, shadow.colour.r, shadow.colour.g, shadow.colour.b, shadow.colour.a);
    // E.g. a logical x of 10.3 at scale 2 is device 20.6, so the mask's box lands at 21 and its
    // surface at 21 minus the margin.
    cairo_mask_surface(cr_, mask.surface, std::round(dx) - mask.margin,
                       std::round(dy) - mask.margin);
    cairo_restore(cr_);
}

void SoftwarePainter::fill_box(const PaintBox& box, const Background& background) {
    const Rect& b = box.bounds;
    // Culling grows the box by twice the blur plus the larger shadow offset, so a box just outside
    // the clip still draws its shadow.
    float reach = box.shadow.blur_radius * 2.0f +
                  std::max(std::abs(box.shadow.offset.x), std::abs(box.shadow.offset.y));
    if (!(b.width > 0.0f && b.height > 0.0f) || !visible(b.expanded(reach))) {
        return;
    }
    if (box.shadow.colour.a > 0.0f) {
        draw_shadow(box);
    }
    if (!invisible(background)) {
        rounded_box_path(cr_, b, box.border.radius);
        set_source(background, b);
        cairo_fill(cr_);
    }
    const Border& border = box.border;
    if (border.width > 0.0f && border.colour.a > 0.0f) {
        float bw = border.width;
        rounded_box_path(cr_, b, border.radius);
        // Even-odd filling of the outer path and the inset inner path leaves only the ring. A
        // border at least half as thick as the box adds no inner path, so the whole box fills.
        // Inner radii shrink by the width: radius 6 with width 4 gives 2.
        if (b.width > 2.0f * bw && b.height > 2.0f * bw) {
            auto inner = [&](float r) { return std::max(r - bw, 0.0f); };
            CornerRadii ir{inner(border.radius.top_left), inner(border.radius.top_right),
                           inner(border.radius.bottom_right), inner(border.radius.bottom_left)};
            rounded_box_path(cr_, {b.x + bw, b.y + bw, b.width - 2 * bw, b.height - 2 * bw}, ir);
        }
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_set_source_rgba(cr_, border.colour.r, border.colour.g, border.colour.b,
                              border.colour.a);
        cairo_fill(cr_);
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    }
}

void SoftwarePainter::fill_text(const TextRun& run, const Rect& clip) {
    // Empty text, a transparent colour and a size that is not positive (NaN included) draw
    // nothing.
    if (run.text.empty() || run.colour.a <= 0.0f || !(run.size > 0.0f)) {
        return;
    }
    TextEngine& text = renderer_.text();
    const ShapedLine& line = text.shape(run.text, run.font);
    // Advances and metrics from the engine are per unit of size. E.g. advance 2.5 at size 20 is 50
    // wide, so with Centre alignment at x 100 the box starts at 75. Any alignment other than Start
    // and Centre aligns to the end.
    float width = line.advance * run.size;
    float left = run.position.x - (run.horizontal == Alignment::Start    ? 0.0f
                                   : run.horizontal == Alignment::Centre ? width / 2.0f
                                                                         : width);
    float top = run.position.y - (run.vertical == Alignment::Start    ? 0.0f
                                  : run.vertical == Alignment::Centre ? run.line_height / 2.0f
                                                                      : run.line_height);
    Rect box{left, top, width, run.line_height};
    Rect visible_box = box.intersection(clip);
    if (visible_box.width <= 0.0f || visible_box.height <= 0.0f || !visible(box)) {
        return;
    }
    float ascent = line.ascent * run.size;
    float descent = line.descent * run.size;
    // Ascent plus descent is centred in the line height: height 20, ascent 12 and descent 4 put
    // the baseline 2 + 12 = 14 below the top.
    float baseline = top + (run.line_height - (ascent + descent)) / 2.0f + ascent;
    // Snap the baseline to the device pixel grid: crisper stems, and the same
    // text lands on the same pixels wherever it is drawn.
    double bx = left, by = baseline;
    cairo_user_to_device(cr_, &bx, &by);
    by = std::round(by);
    cairo_device_to_user(cr_, &bx, &by);

    cairo_save(cr_);
    cairo_rectangle(cr_, clip.x, clip.y, clip.width, clip.height);
    cairo_clip(cr_);
    cairo_set_source_rgba(cr_, run.colour.r, run.colour.g, run.colour.b, run.colour.a);
    cairo_set_font_size(cr_, run.size);
    std::vector<cairo_glyph_t> glyphs;
    glyphs.reserve(line.glyphs.size());
    std::size_t i = 0;
    // Glyphs are sent in runs of one face, because each cairo_show_glyphs call draws with one font
    // face. Faces that failed to load are null, and their glyphs are skipped.
    while (i < line.glyphs.size()) {
        std::uint16_t face = line.glyphs[i].face;
        glyphs.clear();
        for (; i < line.glyphs.size() && line.glyphs[i].face == face; ++i) {
            const ShapedGlyph& g = line.glyphs[i];
            glyphs.push_back({g.glyph, left + double(g.x * run.size), by + double(g.y * run.size)});
        }
        if (cairo_font_face_t* cairo_face = renderer_.fonts().face(face)) {
            cairo_set_font_face(cr_, cairo_face);
            cairo_show_glyphs(cr_, glyphs.data(), int(glyphs.size()));
        }
    }
    cairo_restore(cr_);
}

void SoftwarePainter::draw_frame(const ShapeFrame& frame) {
    if (frame.operations().empty() || !visible(frame.bounds())) {
        return;
    }
    const Rect& b = frame.bounds();
    // Frames larger than max_bitmap_side device pixels on a side are drawn directly every time,
    // like non-persistent ones.
    bool bitmap_size = b.width * scale_ <= max_bitmap_side && b.height * scale_ <= max_bitmap_side;
    if (!frame.persistent() || !bitmap_size) {
        draw_operations(cr_, frame);
        return;
    }
    // A frame that will be drawn again unchanged is kept as a bitmap.
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    double x0 = b.x, y0 = b.y;
    cairo_user_to_device(cr_, &x0, &y0);
    // The device origin splits into a whole-pixel part, where the bitmap is composited, and a
    // fraction baked into the bitmap. E.g. x 5.25 at scale 1.75 is 9.1875, so ox is 9 and fx is
    // 0.1875.
    double ox = std::floor(x0), oy = std::floor(y0);
    double fx = x0 - ox, fy = y0 - oy;
    auto* rendition = dynamic_cast<CairoRendition*>(frame.rendition().get());
    if (!rendition || !rendition->fits(m.xx, fx, fy)) {
        // The bitmap covers the bounds plus the fraction: 60 wide at 1.75 with fx 0.1875 gives
        // ceil(105.1875) = 106.
        int w = int(std::ceil(b.width * m.xx + fx));
        int h = int(std::ceil(b.height * m.yy + fy));
        if (w <= 0 || h <= 0) {
            return;
        }
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* off = cairo_create(surface);
        cairo_matrix_t shifted = m;
        // Shifting the matrix by the whole-pixel origin draws the frame's top-left at (fx, fy) in
        // the bitmap, and keeps the painter's translation and scale.
        shifted.x0 -= ox;
        shifted.y0 -= oy;
        cairo_set_matrix(off, &shifted);
        draw_operations(off, frame);
        cairo_destroy(off);
        // The rendition is stored on the const frame through its mutable slot. It replaces any old
        // one, whose surface is destroyed with it.
        frame.rendition() = std::make_unique<CairoRendition>(surface, m.xx, fx, fy);
        rendition = static_cast<CairoRendition*>(frame.rendition().get());
    }
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_source_surface(cr_, rendition->surface, ox, oy);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void SoftwarePainter::push_clip(const Rect& bounds) {
    cairo_save(cr_);
    // cairo clips in the current user coordinates, while clips_ records the same rect shifted by
    // the offset into untranslated units.
    cairo_rectangle(cr_, bounds.x, bounds.y, bounds.width, bounds.height);
    cairo_clip(cr_);
    clips_.push_back(clips_.back().intersection(bounds.translated(offsets_.back())));
    offsets_.push_back(offsets_.back());
}

void SoftwarePainter::pop_clip() {
    // The restore undoes this level's cairo clip or translation. The base entry of both stacks is
    // kept.
    cairo_restore(cr_);
    if (clips_.size() > 1) {
        clips_.pop_back();
        offsets_.pop_back();
    }
}

void SoftwarePainter::push_translation(Point offset) {
    cairo_save(cr_);
    cairo_translate(cr_, offset.x, offset.y);
    clips_.push_back(clips_.back());
    offsets_.push_back(offsets_.back() + offset);
}

void SoftwarePainter::pop_translation() {
    // push_translation saves cairo's state and pushes both stacks just as push_clip does, so the
    // same pop undoes it.
    pop_clip();
}

} // namespace platform::gui
