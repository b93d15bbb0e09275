#pragma once

// The EQ panel's picture: the summed response of the five EQ bands with a
// handle per band. Dragging a handle sets the band's frequency (sideways)
// and, for the low, mid and high bands, its gain (up and down, 48 dB over
// the plot's height); a double click resets the band's parameters. The
// parameters are read on every paint and event; the curve is computed once
// per change of their values.

#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/effect_view/frame_cache.hpp"
#include "kelvar_ui/widgets/effect_view/view_labels.hpp"
#include "kelvar_ui/widgets/effect_view/view_widget.hpp"
#include "kelvar_ui/widgets/eq_curve/eq_geometry.hpp"
#include "kelvar_ui/widgets/param_edit.hpp"
#include "kelvar_ui/widgets/point_drag/held_handle.hpp"
#include "kelvar_ui/widgets/point_drag/point_drag.hpp"
#include "platform/gui_toolkit/widget.hpp"

namespace kelvar_ui::widgets::eq_curve {

// The grid's labels, those that fit: +12 and -12 dB at the plot's left, each
// above its line and clear of the line above it, then the decade marks along
// the plot's bottom, under the -12 dB line.
effect_view::ViewLabels eq_labels(const effect_view::PlotArea& plot,
                                  const platform::gui::Rect& bounds);

// What the curve's cached drawing depends on besides its place.
struct EqCurveKey {
    std::array<float, 9> settings{}; // low cut .. high cut, the response's order
    platform::gui::Colour colour;

    friend bool operator==(const EqCurveKey&, const EqCurveKey&) = default;
    static EqCurveKey of(const EqSettings& s, platform::gui::Colour colour);
};

struct EqCurveState final : platform::gui::StateBase {
    point_drag::PointDragState handle; // handle indices are band indices
    point_drag::HeldHandle held;       // the band's frequency, then its gain
    mutable effect_view::FrameCache<EqCurveKey> curve;
};

class EqCurve final
    : public effect_view::ViewWidget<platform::gui::UiWidget<ParamEdit>, EqCurveState> {
public:
    struct Options {
        platform::gui::SizeRule width = platform::gui::SizeRule::fill();
        platform::gui::SizeRule height = platform::gui::SizeRule::fill();
        // The EQ's parameter group; without it the view draws an empty panel.
        EqParams* eq = nullptr;
        platform::gui::Colour colour = theme::ACCENT;
    };

    explicit EqCurve(Options options)
        : ViewWidget({options.width, options.height}), options_(options) {}

    void paint(const platform::gui::WidgetState& state, platform::gui::Painter& painter,
               const platform::gui::PaintContext& context, platform::gui::Layout layout,
               platform::gui::PointerState pointer) const override;
    void handle_event(platform::gui::WidgetState& state, const platform::gui::UiEvent& event,
                      platform::gui::Layout layout, platform::gui::PointerState pointer,
                      platform::gui::EventSink<ParamEdit>& sink) override;
    platform::gui::CursorShape cursor_shape(const platform::gui::WidgetState& state,
                                            platform::gui::Layout layout,
                                            platform::gui::PointerState pointer) const override;

private:
    Options options_;
};

} // namespace kelvar_ui::widgets::eq_curve
