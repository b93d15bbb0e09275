/*
 * Paints the flanger response view once per redraw from the animation clock. First comes the
 * panel, then everything inside a clip to the bounds. A cached backdrop holds the grid and the two
 * end-of-sweep curves; the cache is keyed on the values those parts depend on. Over it the right
 * side's curve is stroked, then the left side is filled in columns and stroked on top, and the
 * labels come last. The delays are computed once per paint, so the live curves and the notch
 * readout show the same moment of the sweep.
 */
#include "kelvar_ui/widgets/flanger_response/flanger_response.hpp"

#include "kelvar_ui/theme/box_painters.hpp"
#include "kelvar_ui/theme/stroke_painters.hpp"
#include "kelvar_ui/widgets/effect_view/curve_frame.hpp"
#include "kelvar_ui/widgets/effect_view/live_curve.hpp"
#include "kelvar_ui/widgets/effect_view/view_labels.hpp"

#include <string>

namespace kelvar_ui::widgets::flanger_response {

using namespace platform::gui;

namespace {

constexpr int kFrequencyLines = 6; // 0, 2, .. 10 kHz
constexpr float kEndWidth = 1.0f;
constexpr float kRightWidth = 1.2f;
constexpr float kRightAlpha = 0.85f;
constexpr float kLeftWidth = 1.8f;
constexpr float kFillAlpha = 0.12f;
constexpr float kFillColumn = 2.0f;

// A horizontal level line and its axis text; zero picks the lighter colour for the 0 dB line.
struct LevelLine {
    float level_db;
    const char* label;
    bool zero;
};
// These levels match the plot's +18 dB top and -36 dB bottom.
constexpr LevelLine kLevels[] = {
    {18.0f, "18", false}, {0.0f, "0", true}, {-18.0f, "-18", false}, {-36.0f, "-36", false}};

float frequency_line_x(const PlotArea& p, int i) {
    return p.x + p.width * float(2 * i) / 10.0f;
}

void add_rect(ShapeFrame& frame, const Rect& rect, Colour colour) {
    frame.fill(ShapePath().rectangle(rect), colour);
}

// The grid and the curves at the two ends of the sweep.
void build_backdrop(ShapeFrame& frame, const FlangerValues& v, const PlotArea& p,
                    const CombDelays& delays) {
    for (int i = 0; i < kFrequencyLines; ++i) {
        // A 1-pixel line centred on the line's x by the -0.5 offset.
        add_rect(frame, {frequency_line_x(p, i) - 0.5f, p.y, 1.0f, p.height}, theme::SURFACE_DARK);
    }
    for (const LevelLine& line : kLevels) {
        add_rect(frame, {p.x, level_y(p, line.level_db) - 0.5f, p.width, 1.0f},
                 line.zero ? theme::SURFACE : theme::SURFACE_DARK);
    }
    // The end curves use the shortest and longest delays, which depend only on delay and depth, so
    // they stay valid for as long as the backdrop key matches.
    effect_view::add_curve(frame, comb_curve(v, p, delays.shortest), theme::BORDER, kEndWidth);
    effect_view::add_curve(frame, comb_curve(v, p, delays.longest), theme::BORDER, kEndWidth);
}

} // namespace

effect_view::ViewLabels flanger_labels(const FlangerValues& values,
                                       const effect_view::SweepPlot& layout, const Rect& bounds,
                                       float left_delay) {
    const PlotArea& p = layout.plot;
    const float title_y = layout.inner.y + 4.0f;
    effect_view::ViewLabels labels(bounds);
    // The readout is added first and the legend second; the label tests look up the legend at
    // index 1.
    labels.add({notch_readout(values, left_delay),
                Alignment::End,
                {p.right(), title_y},
                theme::TEXT_SECONDARY});
    labels.add({"left orange, right cyan",
                Alignment::Start,
                {layout.inner.x, title_y},
                theme::TEXT_SECONDARY});
    std::vector<effect_view::ViewLabel> levels;
    for (const LevelLine& line : kLevels) {
        // Right-aligned 6 pixels left of the plot, at the same y as the grid line for that level.
        levels.push_back(
            {line.label, Alignment::End, {p.x - 6.0f, level_y(p, line.level_db)}, theme::TEXT_DIM});
    }
    labels.add_axis(std::move(levels));
    std::vector<effect_view::ViewLabel> frequencies;
    for (int i = 0; i < kFrequencyLines; ++i) {
        // This gives "0", "2k", "4k" and so on up to "10k", 10 pixels below the plot.
        frequencies.push_back({i == 0 ? std::string("0") : std::to_string(2 * i) + "k",
                               Alignment::Centre,
                               {frequency_line_x(p, i), p.bottom() + 10.0f},
                               theme::TEXT_DIM});
    }
    labels.add_axis(std::move(frequencies));
    return labels;
}

void FlangerResponse::paint(const WidgetState& state, Painter& painter, const PaintContext&,
                            Layout layout, PointerState) const {
    const auto& s = state.as<FlangerResponseState>();
    const Rect bounds = layout.bounds();
    const effect_view::SweepPlot l = flanger_plot(bounds);
    const PlotArea& p = l.plot;
    const FlangerValues& v = options_.values;
    // elapsed_s follows the view's animation clock, so each redraw advances the sweep.
    const CombDelays delays = comb_delays(v, elapsed_s(s));

    theme::paint_display_panel(painter, bounds);
    // A view too small for its plot keeps its drawing inside it.
    painter.with_clip_layer(bounds, [&] {
        // Rate, phase offset and triangle are left out because the grid and end curves do not use
        // them; a change to any of them keeps the cached backdrop.
        const CombEndsKey key{v.delay_ms, v.depth_ms, v.feedback, v.mix, v.damp_hz};
        // The frame's area is the plot grown by the end curves' stroke width.
        painter.draw_frame(
            s.backdrop.frame(key, p.rect().expanded(kEndWidth),
                             [&](ShapeFrame& frame) { build_backdrop(frame, v, p, delays); }));
        // The right side is drawn before the left, so the left curve and its fill lie on top.
        effect_view::stroke_live_curve(painter, comb_curve(v, p, delays.right),
                                       options_.right_colour.with_alpha(kRightAlpha), kRightWidth);
        const std::vector<Point> left = comb_curve(v, p, delays.left);
        // The fill runs from the left curve down to the plot's bottom in 2-pixel columns.
        effect_view::fill_live_columns(painter, left, p.bottom(), kFillColumn,
                                       options_.left_colour.with_alpha(kFillAlpha));
        effect_view::stroke_live_curve(painter, left, options_.left_colour, kLeftWidth);
        // The readout uses the same left delay as the curve just drawn.
        flanger_labels(v, l, bounds, delays.left).paint(painter, bounds);
    });
}

} // namespace kelvar_ui::widgets::flanger_response
