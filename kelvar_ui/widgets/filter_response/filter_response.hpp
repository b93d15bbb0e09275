#pragma once

// The Filter panel's picture: the magnitude response of the Filter slot for
// the shown mode, cutoff and resonance, with one handle on the curve at the
// cutoff. Dragging it sideways sets the cutoff and up and down the resonance
// (160 pixels cover the whole range, upward raises it); a double click
// resets both. Without parameters the view only draws.

#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/effect_view/frame_cache.hpp"
#include "kelvar_ui/widgets/effect_view/view_widget.hpp"
#include "kelvar_ui/widgets/filter_response/filter_curve.hpp"
#include "kelvar_ui/widgets/param_edit.hpp"
#include "kelvar_ui/widgets/point_drag/held_handle.hpp"
#include "kelvar_ui/widgets/point_drag/point_drag.hpp"
#include "platform/gui_toolkit/widget.hpp"

#include <optional>

namespace kelvar_ui::widgets::filter_response {

// What the curve's cached drawing depends on besides its place.
struct FilterCurveKey {
    FilterCurveValues values;
    platform::gui::Colour colour;

    friend bool operator==(const FilterCurveKey&, const FilterCurveKey&) = default;
};

struct FilterResponseState final : platform::gui::StateBase {
    point_drag::PointDragState handle;
    point_drag::HeldHandle held;   // cutoff, then resonance
    float anchor_y = 0.0f;         // the pointer's y at the press
    float anchor_resonance = 0.0f; // the resonance's normalized value at the press
    // The curve drawn once per change of its values.
    mutable effect_view::FrameCache<FilterCurveKey> curve;
};

class FilterResponse final
    : public effect_view::ViewWidget<platform::gui::UiWidget<ParamEdit>, FilterResponseState> {
public:
    struct Options {
        platform::gui::SizeRule width = platform::gui::SizeRule::fill();
        platform::gui::SizeRule height = platform::gui::SizeRule::fill();
        // `fx_filter_cutoff`; absent, the view only draws.
        std::optional<ParamHandle> cutoff_param;
        // `fx_filter_res`; used with cutoff_param.
        ParamHandle resonance_param;
        platform::gui::Colour colour = theme::ACCENT;
        float cutoff_hz = 1000.0f; // as the Cutoff knob shows it (modulated when driven)
        float resonance = 0.0f;    // 0..1, as the Resonance knob shows it
        std::uint8_t mode = 0;     // 0 lowpass, 1 highpass, 2 bandpass, 3 notch
    };

    explicit FilterResponse(Options options)
        : ViewWidget({options.width, options.height}), options_(std::move(options)) {}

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
    FilterCurveValues values() const {
        return FilterCurveValues::held(options_.mode, options_.cutoff_hz, options_.resonance);
    }

    Options options_;
};

} // namespace kelvar_ui::widgets::filter_response
