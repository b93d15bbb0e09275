#pragma once

// Vector shapes: paths of lines and arcs, filled or stroked inside a frame
// (a drawing layer with bounds), and a cache that keeps a frame until cleared.

#include "platform/gui_toolkit/colour.hpp"
#include "platform/gui_toolkit/geometry.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform::gui {

class ShapePath {
public:
    enum class Verb : std::uint8_t { MoveTo, LineTo, Arc, Close };
    // MoveTo/LineTo use `p`; Arc uses `p` (centre), `radius`, `start`, `end`.
    struct Segment {
        Verb verb = Verb::MoveTo;
        Point p;
        float radius = 0.0f;
        float start = 0.0f;
        float end = 0.0f;
    };

    ShapePath& move_to(Point p);
    ShapePath& line_to(Point p);
    // A circular arc about the centre from angle `start` to `end` (radians from
    // the +x axis, growing clockwise on screen). It joins the current point
    // with a straight line, as cairo does.
    ShapePath& arc(Point centre, float radius, float start, float end);
    ShapePath& close();

    ShapePath& line(Point from, Point to);
    ShapePath& circle(Point centre, float radius);
    ShapePath& rectangle(const Rect& r);
    ShapePath& polyline(const std::vector<Point>& points);

    const std::vector<Segment>& segments() const { return segments_; }
    bool empty() const { return segments_.empty(); }
    // The bounding box of all points and full arc circles' extents.
    Rect bounds() const;

private:
    std::vector<Segment> segments_;
};

enum class LineCap : std::uint8_t { Butt, Round, Square };
enum class LineJoin : std::uint8_t { Miter, Round, Bevel };

struct Stroke {
    Paint paint = BLACK;
    float width = 1.0f;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    std::vector<float> dash; // on, off, on, ... lengths; empty: solid
    float dash_offset = 0.0f;
};

enum class FillRule : std::uint8_t { NonZero, EvenOdd };

struct ShapeFill {
    Paint paint = BLACK;
    FillRule rule = FillRule::NonZero;
};

// Back ends may keep a rendition of a cached frame here (the software painter
// keeps a bitmap); it is dropped with the frame.
class FrameRendition {
public:
    virtual ~FrameRendition() = default;
};

// A drawing layer: shapes in drawing coordinates, clipped to `bounds`.
class ShapeFrame {
public:
    struct Operation {
        ShapePath path;
        std::optional<ShapeFill> fill;
        std::optional<Stroke> stroke;
    };

    explicit ShapeFrame(const Rect& bounds) : bounds_(bounds) {}

    void fill(ShapePath path, ShapeFill fill);
    void fill(ShapePath path, Paint paint) {
        this->fill(std::move(path), ShapeFill{std::move(paint)});
    }
    void stroke(ShapePath path, Stroke stroke);

    const Rect& bounds() const { return bounds_; }
    const std::vector<Operation>& operations() const { return operations_; }

    // Set by `ShapeCache`: the frame will be drawn again unchanged.
    bool persistent() const { return persistent_; }

    // A frame drawn anew on every paint (a curve that moves) may ask for the
    // back end's quicker edge smoothing: the software painter then samples
    // each pixel's coverage more coarsely, which looks the same for thin
    // lines at a fraction of the cost of a tall stroke.
    void set_quick_edges(bool quick) { quick_edges_ = quick; }
    bool quick_edges() const { return quick_edges_; }
    std::unique_ptr<FrameRendition>& rendition() const { return rendition_; }
    // A fingerprint of a persistent frame's drawing, kept by the first display
    // list that computes it (the drawing never changes while it is cached).
    std::optional<std::uint64_t>& fingerprint_memo() const { return fingerprint_; }

private:
    friend class ShapeCache;
    Rect bounds_;
    std::vector<Operation> operations_;
    bool persistent_ = false;
    bool quick_edges_ = false;
    mutable std::unique_ptr<FrameRendition> rendition_;
    mutable std::optional<std::uint64_t> fingerprint_;
};

// Keeps one frame until it is cleared or asked for other bounds; the geometry
// is rebuilt only then.
class ShapeCache {
public:
    template <class Build>
    const ShapeFrame& draw(const Rect& bounds, Build&& build) {
        if (!frame_ || frame_->bounds() != bounds) {
            ShapeFrame frame(bounds);
            build(frame);
            frame.persistent_ = true;
            frame_ = std::move(frame);
        }
        return *frame_;
    }
    void clear() { frame_.reset(); }
    bool empty() const { return !frame_.has_value(); }

private:
    std::optional<ShapeFrame> frame_;
};

} // namespace platform::gui
