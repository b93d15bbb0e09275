/*
 * Paints the distortion panel in three layers: the display panel background, then a shape frame
 * with every line, curve and bar, then the text labels. The frame is requested from the widget
 * state's FrameCache, keyed on the values and colour, with build passed as the function that fills
 * it. The labels are laid out and painted on every call. The frame and the labels both use the one
 * DistortionLayout computed from the bounds, so curves and titles line up.
 */
#include "kelvar_ui/widgets/distortion_view/distortion_view.hpp"

#include "kelvar_ui/theme/box_painters.hpp"
#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/text.hpp"
#include "kelvar_ui/widgets/effect_view/curve_frame.hpp"

#include <string>

namespace kelvar_ui::widgets::distortion_view {

using namespace platform::gui;

namespace {

// Pixels left between one legend entry and the next.
constexpr float kLegendGap = 12.0f;

void add_rect(ShapeFrame& frame, const Rect& rect, Colour colour) {
    frame.fill(ShapePath().rectangle(rect), colour);
}

// Every line, curve and bar: the part that depends only on the values and the place.
void build(ShapeFrame& frame, const DistortionValues& v, Colour colour, const DistortionLayout& l) {
    // Transfer: axes, the identity diagonal, the curve.
    add_rect(frame, {l.px, l.py + l.side / 2.0f - 0.5f, l.side, 1.0f}, theme::SURFACE_DARK);
    // Both axes are 1 pixel wide and shifted back half a pixel so they centre on the square's
    // midlines.
    add_rect(frame, {l.px + l.side / 2.0f - 0.5f, l.py, 1.0f, l.side}, theme::SURFACE_DARK);
    // The diagonal runs from bottom-left to top-right, where output equals input, so any bend in
    // the curve drawn over it is the shaping.
    effect_view::add_curve(frame, {{l.px, l.py + l.side}, {l.px + l.side, l.py}}, theme::BORDER,
                           1.0f);
    effect_view::add_curve(frame, transfer_curve(v, l), colour, 2.0f);

    // In and out.
    add_rect(frame, {l.wx, l.wy + l.wh / 2.0f - 0.5f, l.ww, 1.0f}, theme::SURFACE_DARK);
    // The dry sine is drawn first, thinner and in the border colour, so the shaped wave lies on
    // top of it.
    effect_view::add_curve(frame, waveform(v, l, false), theme::BORDER, 1.2f);
    effect_view::add_curve(frame, waveform(v, l, true), colour, 1.8f);

    // Harmonics: the fundamental in the border colour, the others brighter
    // the stronger they are, even ones in cyan while the bias makes them.
    const std::array<float, kHarmonicCount> levels = harmonic_levels(v);
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        const std::size_t h = i + 1;
        Colour bar = theme::BORDER;
        // The fundamental keeps the border colour whatever its level.
        if (h > 1) {
            // Even harmonics turn cyan only when biased() holds, which is the same test that
            // changes the harmonics title.
            const Colour hue = v.biased() && h % 2 == 0 ? theme::ACCENT_CYAN : colour;
            // Opacity runs from 0.35 to 1 with twice the level: a level of 0.25 gives 0.675, and
            // 0.5 or more gives 1.
            const float strength = std::min(std::max(0.0f, 2.0f * levels[i]), 1.0f);
            bar = hue.with_alpha(0.35f + 0.65f * strength);
        }
        add_rect(frame, harmonic_bar(l, i, levels[i]), bar);
    }

    // Filters: grid, 0 dB, the curves.
    for (const effect_view::DecadeMark& g : effect_view::kDecadeMarks) {
        add_rect(frame, {l.wx + l.ww * g.at - 0.5f, l.fy, 1.0f, l.fh}, theme::SURFACE_DARK);
    }
    // The 0 dB line sits at one seventh of the height, because filter_curve puts 6 of its 42 dB
    // above 0.
    add_rect(frame, {l.wx, l.fy + l.fh / 7.0f - 0.5f, l.ww, 1.0f}, theme::SURFACE);
    effect_view::add_curve(frame, filter_curve(v, l, FilterCurve::LowCut), theme::ACCENT_BLUE,
                           1.6f);
    effect_view::add_curve(frame, filter_curve(v, l, FilterCurve::TonePresence), colour, 1.6f);
    // A keep of 0 or NaN draws no clean lows curve, and the legend applies the same test.
    if (v.keep > 0.0f) {
        effect_view::add_curve(frame, filter_curve(v, l, FilterCurve::CleanLows),
                               theme::ACCENT_CYAN, 1.4f);
    }
}

} // namespace

effect_view::ViewLabels distortion_labels(const DistortionValues& v, Colour colour,
                                          const DistortionLayout& l, const Rect& bounds) {
    effect_view::ViewLabels labels(bounds);
    // The legend, right-aligned from the right edge, the last entry first:
    // it names the curves, so it goes before the titles.
    struct Entry {
        std::string_view text;
        Colour colour;
    };
    std::vector<Entry> entries{{"low cut", theme::ACCENT_BLUE}, {"tone + presence", colour}};
    if (v.keep > 0.0f) {
        entries.push_back({"clean lows", theme::ACCENT_CYAN});
    }
    float x = l.wx + l.ww;
    // Walking the entries backwards, each one is right-aligned at x, and x then moves left by its
    // measured width plus 12. The first entry therefore ends up leftmost.
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        labels.add({std::string(e->text), Alignment::End, {x, l.fy - 10.0f}, e->colour});
        x -= theme::text_width(e->text, effect_view::kLabelSize).width + kLegendGap;
    }
    labels.add({"transfer", Alignment::Start, {l.px + 4.0f, l.py + 8.0f}, theme::GREY_MID});
    labels.add({"in and out", Alignment::Start, {l.wx, l.wy - 8.0f}, theme::GREY_MID});
    // The title only mentions cyan when build colours the even bars cyan.
    labels.add({v.biased() ? "harmonics (even in cyan)" : "harmonics",
                Alignment::Start,
                {l.wx, l.hy - 10.0f},
                theme::GREY_MID});
    labels.add({"filters", Alignment::Start, {l.wx, l.fy - 10.0f}, theme::GREY_MID});
    std::vector<effect_view::ViewLabel> harmonics;
    // Each number is centred under its bar, 8 below the baseline, and the numbers are added as one
    // axis group.
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        harmonics.push_back({std::to_string(i + 1),
                             Alignment::Centre,
                             {l.wx + float(i) * l.unit + l.unit / 2.0f, l.base + 8.0f},
                             theme::TEXT_DIM});
    }
    labels.add_axis(std::move(harmonics));
    // The decade labels go 8 below the bottom of the filters area.
    labels.add_axis(effect_view::decade_labels(l.wx, l.ww, l.fy + l.fh + 8.0f));
    return labels;
}

void DistortionView::paint(const WidgetState& state, Painter& painter, const PaintContext&,
                           Layout layout, PointerState) const {
    const Rect bounds = layout.bounds();
    const DistortionLayout l = DistortionLayout::of(bounds);
    const DistortionValues& v = options_.values;
    // The background is painted first and the labels last, so text lies over the curves.
    theme::paint_display_panel(painter, bounds);
    const auto& s = state.as<DistortionViewState>();
    // build receives the same layout l that the labels use, captured by reference.
    painter.draw_frame(
        s.drawing.frame({v, options_.colour}, bounds.expanded(2.0f),
                        [&](ShapeFrame& frame) { build(frame, v, options_.colour, l); }));
    distortion_labels(v, options_.colour, l, bounds).paint(painter, bounds);
}

} // namespace kelvar_ui::widgets::distortion_view
