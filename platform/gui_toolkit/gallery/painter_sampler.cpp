/*
 * Paints a strip of cells across the widget's bounds, each cell showing one group of painter
 * operations. The first seven cells are 100 pixels wide and start at the left edge; the last cell
 * takes whatever width remains. Most cells gather strokes and fills into a ShapeFrame sized to the
 * cell and then pass it to draw_frame. The clip, translation and box cells call the painter
 * directly. The seventh cell's frame is kept in a ShapeCache that lives in the widget's
 * SamplerState.
 */
#include "platform/gui_toolkit/gallery/painter_sampler.hpp"

#include <cmath>

namespace platform::gui {
namespace {

// A float value of pi, used for every arc and polygon angle below.
constexpr float pi = 3.14159265f;
const Colour ink = Colour::rgb8(233, 235, 238);
const Colour accent = Colour::rgb8(255, 138, 61);
const Colour cyan = Colour::rgb8(34, 201, 220);
// Quarter-opaque white, used for the thin marker lines that show where strokes are meant to end.
const Colour guide = Colour::rgba8(255, 255, 255, 0.25f);

// Builds a solid stroke with no dash pattern; callers that want dashes set the dash field
// afterwards.
Stroke stroke(Colour c, float width, LineCap cap = LineCap::Butt, LineJoin join = LineJoin::Miter) {
    return Stroke{c, width, cap, join, {}, 0.0f};
}

// Draws three 10-pixel lines at y+30, y+70 and y+110 with butt, round and square caps. Each line
// gets a 1-pixel ink line along the same segment, and vertical guides at x+20 and x+80 mark the
// true endpoints, so any cap that reaches past them shows.
void caps(Painter& p, Rect cell) {
    ShapeFrame f(cell);
    const LineCap kinds[] = {LineCap::Butt, LineCap::Round, LineCap::Square};
    for (int i = 0; i < 3; ++i) {
        float y = cell.y + 30 + 40 * float(i);
        f.stroke(ShapePath().line({cell.x + 20, y}, {cell.x + 80, y}),
                 stroke(accent, 10, kinds[i]));
        f.stroke(ShapePath().line({cell.x + 20, y}, {cell.x + 80, y}), stroke(ink, 1));
    }
    f.stroke(ShapePath().line({cell.x + 20, cell.y + 10}, {cell.x + 20, cell.y + 130}),
             stroke(guide, 1));
    f.stroke(ShapePath().line({cell.x + 80, cell.y + 10}, {cell.x + 80, cell.y + 130}),
             stroke(guide, 1));
    p.draw_frame(f);
}

// Draws three chevrons, each 70 wide and 22 tall, at y+20, y+60 and y+100. They are stroked 9
// pixels wide with miter, round and bevel joins, so the corner at the apex differs in each row.
void joins(Painter& p, Rect cell) {
    ShapeFrame f(cell);
    const LineJoin kinds[] = {LineJoin::Miter, LineJoin::Round, LineJoin::Bevel};
    for (int i = 0; i < 3; ++i) {
        float y = cell.y + 20 + 40 * float(i);
        ShapePath v;
        v.polyline({{cell.x + 15, y + 22}, {cell.x + 50, y}, {cell.x + 85, y + 22}});
        f.stroke(std::move(v), stroke(cyan, 9, LineCap::Butt, kinds[i]));
    }
    p.draw_frame(f);
}

void dashes(Painter& p, Rect cell) {
    ShapeFrame f(cell);
    Stroke dashed = stroke(ink, 1.5f, LineCap::Butt);
    dashed.dash = {3.0f, 2.5f};
    f.stroke(ShapePath().circle({cell.x + 50, cell.y + 50}, 32), dashed);
    Stroke long_dash = stroke(accent, 3, LineCap::Round);
    long_dash.dash = {10.0f, 6.0f};
    f.stroke(ShapePath().line({cell.x + 10, cell.y + 115}, {cell.x + 90, cell.y + 115}), long_dash);
    p.draw_frame(f);
}

// The pie starts at its own centre, arcs from -pi/2 to pi/3 (a 150-degree span), then closes back
// to the centre, which makes a filled wedge. The stroked arc runs from 0.75pi to 2.25pi, which is
// 270 degrees, and is left open so its round caps show.
void shapes(Painter& p, Rect cell) {
    ShapeFrame f(cell);
    f.fill(ShapePath().circle({cell.x + 30, cell.y + 30}, 20), accent);
    ShapePath pie;
    pie.move_to({cell.x + 75, cell.y + 30})
        .arc({cell.x + 75, cell.y + 30}, 20, -pi / 2, pi / 3)
        .close();
    f.fill(std::move(pie), cyan);
    ShapePath arc;
    arc.arc({cell.x + 30, cell.y + 95}, 20, 0.75f * pi, 2.25f * pi);
    f.stroke(std::move(arc), stroke(ink, 3, LineCap::Round));
    f.stroke(ShapePath().rectangle({cell.x + 58, cell.y + 75, 36, 36}), stroke(accent, 2));
    p.draw_frame(f);
}

// Pentagon vertices are 72 degrees apart, starting at -pi/2. The first vertex is therefore (x+50,
// y+8), straight above the centre at y+38. The gradient runs diagonally from (20,80) to (80,140)
// across the circle centred at (50,110).
void fills(Painter& p, Rect cell) {
    ShapeFrame f(cell);
    std::vector<Point> pentagon;
    for (int i = 0; i < 5; ++i) {
        float a = -pi / 2 + float(i) * 2 * pi / 5;
        pentagon.push_back({cell.x + 50 + 30 * std::cos(a), cell.y + 38 + 30 * std::sin(a)});
    }
    ShapePath poly;
    poly.polyline(pentagon).close();
    f.fill(std::move(poly), Colour::rgb8(106, 157, 234));
    LinearGradient g{{cell.x + 20, cell.y + 80}, {cell.x + 80, cell.y + 140}, {}};
    g.add_stop(0, accent).add_stop(0.5f, Colour::rgb8(203, 99, 109)).add_stop(1, cyan);
    f.fill(ShapePath().circle({cell.x + 50, cell.y + 110}, 28), g);
    p.draw_frame(f);
}

// The 90x50 clip starts at y+10, while the radius-40 circle spans y+10 to y+90, so only its upper
// 50 pixels show. Each translation applies only inside its lambda. The three boxes land at offsets
// (0,0), (30,8) and (60,16) with alpha 0.4, 0.6 and 0.8. They do not overlap because each is 24
// wide and the step is 30.
void clip_and_translate(Painter& p, Rect cell) {
    p.with_clip_layer({cell.x + 5, cell.y + 10, 90, 50}, [&] {
        ShapeFrame f(cell);
        f.fill(ShapePath().circle({cell.x + 50, cell.y + 50}, 40), Colour::rgb8(203, 99, 109));
        p.draw_frame(f);
    });
    for (int i = 0; i < 3; ++i) {
        p.with_translation({float(i) * 30, float(i) * 8}, [&] {
            p.fill_box({{cell.x + 10, cell.y + 80, 24, 24}, {ink, 1, CornerRadii::all(4)}, {}},
                       Colour::rgba8(255, 138, 61, 0.4f + 0.2f * float(i)));
        });
    }
}

// Stops are placed at i/7, so the eight colours sit at 0, 1/7, and so on up to 1. Each box spans
// x+10 to x+146, so the cell needs at least 146 pixels of width.
void boxes(Painter& p, Rect cell) {
    Gradient eight = Gradient::left_to_right();
    const Colour stops[] = {Colour::rgb8(255, 0, 0),   Colour::rgb8(255, 160, 0),
                            Colour::rgb8(255, 255, 0), Colour::rgb8(0, 200, 0),
                            Colour::rgb8(0, 200, 255), Colour::rgb8(0, 0, 255),
                            Colour::rgb8(160, 0, 255), Colour::rgb8(255, 255, 255)};
    for (int i = 0; i < 8; ++i) {
        eight.add_stop(float(i) / 7.0f, stops[i]);
    }
    eight.add_stop(1.0f, BLACK); // a ninth stop is dropped
    p.fill_box({{cell.x + 10, cell.y + 10, 136, 20}, {}, {}}, eight);
    Gradient raised = Gradient::top_to_bottom();
    raised.add_stop(0, Colour::rgb8(38, 42, 48)).add_stop(1, Colour::rgb8(27, 30, 34));
    // A border with four different corner radii and a soft shadow offset by (0,1), over a vertical
    // gradient fill.
    p.fill_box({{cell.x + 10, cell.y + 45, 62, 40},
                {Colour::rgb8(58, 63, 70), 1, {2, 8, 16, 0}},
                {Colour::rgba8(0, 0, 0, 0.45f), {0, 1}, 2}},
               raised);
    p.fill_box({{cell.x + 84, cell.y + 45, 62, 40},
                {accent, 3, CornerRadii::all(10)},
                {Colour::rgba8(0, 0, 0, 0.8f), {0, 4}, 10}},
               Colour::rgb8(28, 31, 35));
    // The fill is transparent, so only the cyan border shows. A radius of 15 on a box 30 high
    // gives fully rounded ends.
    p.fill_box({{cell.x + 10, cell.y + 100, 136, 30}, {cyan, 1, CornerRadii::all(15)}, {}},
               TRANSPARENT);
}

} // namespace

// cell(i) starts at b.x + 100*i and uses the full height. For example, cell(3) covers b.x+300 to
// b.x+400.
void PainterSampler::paint(const WidgetState& state, Painter& painter, const PaintContext&,
                           Layout layout, PointerState) const {
    Rect b = layout.bounds();
    const float w = 100;
    auto cell = [&](int i) { return Rect{b.x + float(i) * w, b.y, w, b.height}; };
    caps(painter, cell(0));
    joins(painter, cell(1));
    dashes(painter, cell(2));
    shapes(painter, cell(3));
    fills(painter, cell(4));
    clip_and_translate(painter, cell(5));
    // A cached frame: built once, drawn on every paint.
    const ShapeFrame& cached = state.as<SamplerState>().cache.draw(cell(6), [&](ShapeFrame& f) {
        Rect c = cell(6);
        for (int i = 0; i < 6; ++i) {
            f.stroke(ShapePath().circle({c.x + 50, c.y + 60}, 8.0f + 7.0f * float(i)),
                     stroke(Colour::rgba8(34, 201, 220, 1.0f - 0.14f * float(i)), 2));
        }
    });
    painter.draw_frame(cached);
    // The box cell starts after the seven fixed cells and takes the remaining width, b.width -
    // 700.
    Rect last{b.x + 7 * w, b.y, b.width - 7 * w, b.height};
    boxes(painter, last);
}

} // namespace platform::gui
