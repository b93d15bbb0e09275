#pragma once

// A top view of the rotary speaker: the rotor with its horn and drum
// pointers turning with the published rotor phases, and the two microphones.
// Built with its parameters (the Rotary panel) dragging either microphone
// sets both distance and spread, and the drawing holds still from the press
// to the release while the values change; built without them (the organ
// page) it only draws, the microphones as grey dots.

#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/effect_view/view_widget.hpp"
#include "kelvar_ui/widgets/param_edit.hpp"
#include "kelvar_ui/widgets/point_drag/held_handle.hpp"
#include "kelvar_ui/widgets/point_drag/point_drag.hpp"
#include "kelvar_ui/widgets/rotary_view/rotary_geometry.hpp"
#include "platform/gui_toolkit/widget.hpp"

#include <optional>

namespace kelvar_ui::widgets::rotary_view {

struct RotaryViewState final : platform::gui::StateBase {
    point_drag::PointDragState handle; // microphones 0 and 1
    point_drag::HeldHandle held;       // distance, then spread
    // The geometry at the press, kept until the release.
    std::optional<RotaryGeometry> frozen;
};

class RotaryView final
    : public effect_view::ViewWidget<platform::gui::UiWidget<ParamEdit>, RotaryViewState> {
public:
    struct Options {
        // `fx_rotary_dist` and `fx_rotary_spread`; absent, the view only draws.
        std::optional<ParamHandle> distance_param;
        std::optional<ParamHandle> spread_param;
        platform::gui::Colour colour = theme::ACCENT;
        platform::gui::SizeRule width = platform::gui::SizeRule::fill();
        platform::gui::SizeRule height = platform::gui::SizeRule::fill();
        float distance_m = 0.6f;   // 0.4..2
        float spread_deg = 120.0f; // 0..180
        // The published phases (published_rotor_phases); absent, no pointers.
        std::optional<RotorPhases> rotor_phases;
    };

    explicit RotaryView(Options options)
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
    bool interactive() const { return options_.distance_param && options_.spread_param; }
    RotaryGeometry geometry(const RotaryViewState& state, const Rect& bounds) const;

    Options options_;
};

} // namespace kelvar_ui::widgets::rotary_view
