// The knob's look: a lit face with a pointer over a 270-degree track with the
// value arc (cached per knob: gradients and strokes are the expensive part),
// the modulation overlay and the caption (drawn every time).

#include "kelvar_ui/theme/box_painters.hpp"
#include "kelvar_ui/theme/stroke_painters.hpp"
#include "kelvar_ui/theme/text.hpp"
#include "kelvar_ui/widgets/arc_path.hpp"
#include "kelvar_ui/widgets/knob.hpp"
#include "kelvar_ui/widgets/unit_interval.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_ui::widgets {

using namespace platform::gui;
using namespace theme;

namespace {

constexpr float kTrackWidth = 3.0f;
// Also decides between a ring arc and a dot in the overlay.
constexpr float kArcThreshold = 0.001f; // smaller values draw no value arc
// A hot face mixes 8% white into both gradient stops.
constexpr float kHotLift = 0.08f;
// For diameter 36 the face radius is 9.5, so the pointer is 6.65 pixels long.
constexpr float kPointerLength = 0.7f;  // of the face radius
// The caption's centre y is top + diameter + 10.5: 20 + 36 + 10.5 = 66.5.
constexpr float kCaptionCentre = 10.5f; // below the dial
constexpr float kCaptionBoxHeight = 15.0f;
constexpr Colour kRimFill = Colour::rgb8(14, 15, 17);

Stroke round_stroke(Paint paint, float width) {
    return Stroke{std::move(paint), width, LineCap::Round, LineJoin::Round, {}, 0.0f};
}

// A vertical gradient across a circle of radius r about the centre.
LinearGradient across(Point c, float r, std::initializer_list<ColourStop> stops) {
    // Offset 0 lies at the circle's top and 1 at its bottom.
    LinearGradient g{{c.x, c.y - r}, {c.x, c.y + r}, {}};
    for (const ColourStop& s : stops) {
        g.add_stop(s.offset, s.colour);
    }
    return g;
}

ShapePath circle(Point c, float r) {
    // A radius below 0 draws as 0; the face radius is negative for diameters under 17.
    return ShapePath().circle(c, std::max(r, 0.0f));
}

ShapePath value_arc(const KnobGeometry& g, float radius, float a, float b) {
    // Ordering the ends lets the arc run from the smaller value, so a bipolar value below 0.5
    // draws the same way as one above it.
    return arc_path(g.centre, std::max(radius, 0.0f), KnobGeometry::angle_of(std::min(a, b)),
                    KnobGeometry::angle_of(std::max(a, b)), ARC_OFFSET_TOP);
}

} // namespace

void Knob::paint_face(const KnobState& s, Painter& painter, const KnobGeometry& g) const {
    // A disabled knob never shows as dragging.
    const bool dragging = s.dragging() && !disabled_;
    const Point c = g.centre;
    const float r = std::max(g.face_radius(), 0.0f);

    // Value changes do not touch this key, so the face cache is cleared only when hot, dragging or
    // disabled changes.
    const KnobFaceKey face{!disabled_ && (s.hovered || dragging), dragging, disabled_};
    if (s.face_key != face) {
        s.face_cache.clear();
        s.face_key = face;
    }
    painter.draw_frame(s.face_cache.draw(g.face_square(), [&](ShapeFrame& f) {
        f.stroke(value_arc(g, g.track_radius(), 0.0f, 1.0f), round_stroke(SURFACE, kTrackWidth));
        // The rim is 1.5 pixels wider than the face.
        const float rim = r + 1.5f;
        f.fill(circle(c, rim), kRimFill);
        // The rim darkens over its top 30%.
        f.fill(circle(c, rim), across(c, rim, {{0.0f, BLACK.with_alpha(0.55f)}, {0.3f, CLEAR}}));
        // The offset drop shadow is drawn only when not dragging.
        if (!dragging) {
            f.fill(circle({c.x, c.y + 1.0f}, r), BLACK.with_alpha(0.45f));
        }
        const float t = face.hot ? kHotLift : 0.0f;
        f.fill(circle(c, r), across(c, r,
                                    {{0.0f, mix_colour(RAISED_TOP, WHITE, t)},
                                     {1.0f, mix_colour(RAISED_BOTTOM, WHITE, t)}}));
        // A half-pixel edge inside the face, light at the top and dark at the bottom.
        f.stroke(circle(c, r - 0.5f), Stroke{across(c, r,
                                                    {{0.0f, WHITE.with_alpha(0.07f)},
                                                     {0.5f, CLEAR},
                                                     {1.0f, BLACK.with_alpha(0.28f)}}),
                                             1.0f,
                                             LineCap::Butt,
                                             LineJoin::Miter,
                                             {},
                                             0.0f});
    }));

    // The value arc lies on the track, outside the rim, and the pointer over
    // the face: drawn after the face, they look as if drawn in between.
    const KnobValueKey marks{accent_, clamp_unit(static_cast<float>(shown_normalized(param_))),
                             dragging, disabled_, bipolar_};
    // A turning knob changes only this key, so only the marks are redrawn.
    if (s.value_key != marks) {
        s.value_cache.clear();
        s.value_key = marks;
    }
    painter.draw_frame(s.value_cache.draw(g.face_square(), [&](ShapeFrame& f) {
        const float origin = bipolar_ ? 0.5f : 0.0f;
        // No arc within 0.001 of the origin: a bipolar knob at 0.5 draws the pointer alone.
        if (std::abs(marks.value - origin) > kArcThreshold) {
            f.stroke(value_arc(g, g.track_radius(), origin, marks.value),
                     round_stroke(disabled_ ? BORDER : accent_, kTrackWidth));
        }
        const Colour pointer = disabled_ ? TEXT_DIM : (dragging ? accent_ : TEXT_PRIMARY);
        f.stroke(ShapePath().line(
                     c, g.point_at(KnobGeometry::angle_of(marks.value), kPointerLength * r)),
                 round_stroke(pointer, 2.0f));
    }));
}

void Knob::paint_overlay(const KnobState& s, Painter& painter, const KnobGeometry& g,
                         bool over) const {
    const float q = std::max(g.ring_radius(), 0.0f);
    if (mod_ring_) {
        float low = mod_ring_->low, high = mod_ring_->high;
        // If both ends are NaN, no range is drawn, though the marker still can be.
        low = std::isnan(low) ? high : low; // a missing end takes the other one
        high = std::isnan(high) ? low : high;
        if (!std::isnan(low)) {
            // One route gets its own colour; zero or several routes use TEXT_SECONDARY.
            const Colour colour =
                mod_ring_->colours.size() == 1 ? mod_ring_->colours.front() : TEXT_SECONDARY;
            const bool emphasised = s.ring_drag.active() || s.ring_hovered || (mod_assign_ && over);
            const bool draggable = mod_assign_ || ring_amount_;
            // The ring is 3 pixels wide only when emphasised and something can drag it.
            const float width = emphasised && draggable ? 3.0f : 2.0f;
            const float lo = clamp_unit(std::min(low, high)), hi = clamp_unit(std::max(low, high));
            // The span is tested on the unclamped ends and drawn between the clamped ones.
            if (std::max(low, high) - std::min(low, high) > kArcThreshold) {
                stroke_arc(painter, colour, g.centre, q, KnobGeometry::angle_of(lo),
                           KnobGeometry::angle_of(hi), width);
            } else {
                // A range narrower than the threshold shows as a dot at its low end.
                const Point dot = g.point_at(KnobGeometry::angle_of(lo), q);
                fill_circle(painter, colour, dot.x, dot.y, 2.0f);
            }
        }
        // The marker is drawn only when a ring is set.
        if (mod_marker_ && !std::isnan(*mod_marker_)) {
            const Point dot = g.point_at(KnobGeometry::angle_of(clamp_unit(*mod_marker_)), q);
            fill_circle(painter, TEXT_PRIMARY, dot.x, dot.y, 2.5f);
        }
    }
    if (highlighted_ || dashed_outline_) {
        const float radius = std::max(g.outline_radius(), 0.0f);
        // The frame is 1 pixel larger than the circle so the stroke fits.
        ShapeFrame frame(
            Rect{g.centre.x - radius, g.centre.y - radius, 2.0f * radius, 2.0f * radius}.expanded(
                1.0f));
        // A highlight draws solid in the accent colour and takes precedence over the dashed
        // outline.
        Stroke stroke = round_stroke(highlighted_ ? accent_ : *dashed_outline_, 1.0f);
        if (!highlighted_) {
            stroke.dash = {3.0f, 2.5f};
        }
        frame.stroke(circle(g.centre, radius), std::move(stroke));
        painter.draw_frame(frame);
    }
}

void Knob::paint_caption(const KnobState& s, Painter& painter, const KnobGeometry& g, float width,
                         bool over) const {
    if (!captioned()) {
        return;
    }
    const bool dragging = s.dragging() && !disabled_;
    // With a label, the value shows only while over or dragging; a knob with show_value alone
    // always shows the value.
    const bool value = label_ ? over || dragging : true;
    FontFace font = FONT_MONO;
    Colour colour = dragging ? accent_ : TEXT_PRIMARY;
    std::string text;
    if (value) {
        // An invalid parameter shows empty text.
        text = param_.valid() ? param_.parameter->normalized_to_text(shown_normalized(param_), true)
                              : std::string();
        if (disabled_) {
            colour = TEXT_DIM;
        }
    } else {
        text = *label_;
        font = font_;
        colour = disabled_ ? TEXT_DIM : TEXT_SECONDARY;
    }
    const float y = g.top + g.diameter + kCaptionCentre;
    // The box is twice the bounds width, centred on the knob.
    const Rect box{g.centre.x - width, y - kCaptionBoxHeight / 2.0f, 2.0f * width,
                   kCaptionBoxHeight};
    draw_text(painter, text, font, Alignment::Centre, box, text_size_, g.centre.x, y, colour);
}

void Knob::paint(const WidgetState& widget_state, Painter& painter, const PaintContext&,
                 Layout layout, PointerState) const {
    const KnobState& s = widget_state.as<KnobState>();
    const Rect bounds = layout.bounds();
    const KnobGeometry g = KnobGeometry::of(bounds, size_);
    // A disabled knob is never treated as hovered.
    const bool over = s.hovered && !disabled_;
    paint_face(s, painter, g);
    // Disabled knobs draw no overlay.
    if (!disabled_ && (mod_ring_ || highlighted_ || dashed_outline_)) {
        paint_overlay(s, painter, g, over);
    }
    paint_caption(s, painter, g, bounds.width, over);
}

} // namespace kelvar_ui::widgets
