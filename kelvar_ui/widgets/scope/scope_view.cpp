/*
 * Paints the scope: a display panel over the whole bounds, then a one-pixel line across the middle
 * of the plot inset by 8 pixels. Then, only when a ring is set, it takes a fresh snapshot of the
 * ring and fills each bar that scope_bars computes for it in the option colour.
 */
#include "kelvar_ui/widgets/scope/scope_view.hpp"

#include "kelvar_ui/theme/box_painters.hpp"
#include "kelvar_ui/widgets/scope/scope_bars.hpp"

namespace kelvar_ui::widgets::scope {

using namespace platform::gui;

namespace {

constexpr float kInset = 8.0f;

} // namespace

void ScopeView::paint(const WidgetState&, Painter& painter, const PaintContext&, Layout layout,
                      PointerState) const {
    const Rect bounds = layout.bounds();
    const PlotArea plot = PlotArea::inset(bounds, kInset);
    theme::paint_display_panel(painter, bounds);
    // The line's top sits half a pixel above the plot's middle, so the 1-pixel line straddles it.
    theme::fill_rect(painter, {plot.x, plot.y + plot.height / 2.0f - 0.5f, plot.width, 1.0f},
                     theme::SURFACE_DARK);
    // With no ring, only the panel and the centre line are drawn.
    if (!options_.scope) {
        return;
    }
    const auto window = options_.scope->snapshot();
    for (const Rect& bar : scope_bars(window, plot)) {
        theme::fill_rect(painter, bar, options_.colour);
    }
}

} // namespace kelvar_ui::widgets::scope
