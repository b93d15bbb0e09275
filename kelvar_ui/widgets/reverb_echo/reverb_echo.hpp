#pragma once

// The Reverb panel's picture: what the Reverb slot does to one click (the
// echo profile of echo_profile.hpp) as a mirrored bar graph over two
// seconds, left channel up and right channel down, with a line at the
// pre-delay. A round handle on that line sets the pre-delay when dragged
// sideways; a double click resets it. Without the parameter the view only
// draws.

#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/effect_view/frame_cache.hpp"
#include "kelvar_ui/widgets/effect_view/view_labels.hpp"
#include "kelvar_ui/widgets/effect_view/view_widget.hpp"
#include "kelvar_ui/widgets/param_edit.hpp"
#include "kelvar_ui/widgets/point_drag/held_handle.hpp"
#include "kelvar_ui/widgets/point_drag/point_drag.hpp"
#include "kelvar_ui/widgets/reverb_echo/echo_geometry.hpp"
#include "kelvar_ui/widgets/reverb_echo/echo_profile.hpp"
#include "platform/gui_toolkit/widget.hpp"

#include <optional>

namespace kelvar_ui::widgets::reverb_echo {

// The view's labels, those that fit: the channels' letters at the right,
// then the times of the grid along the bottom.
effect_view::ViewLabels echo_labels(const EchoLayout& layout, const platform::gui::Rect& bounds,
                                    platform::gui::Colour left_colour,
                                    platform::gui::Colour right_colour);

// What the bars' cached drawing depends on besides its place.
struct EchoBarsKey {
    EchoProfileKey profile;
    platform::gui::Colour left_colour;
    platform::gui::Colour right_colour;

    friend bool operator==(const EchoBarsKey&, const EchoBarsKey&) = default;
};

struct ReverbEchoState final : platform::gui::StateBase {
    point_drag::PointDragState handle;
    point_drag::HeldHandle held; // the pre-delay, from the press to the release
    // The profile of the settings last painted, and its bars.
    mutable EchoProfileCache profile;
    mutable effect_view::FrameCache<EchoBarsKey> bars;
};

class ReverbEcho final
    : public effect_view::ViewWidget<platform::gui::UiWidget<ParamEdit>, ReverbEchoState> {
public:
    struct Options {
        platform::gui::SizeRule width = platform::gui::SizeRule::fill();
        platform::gui::SizeRule height = platform::gui::SizeRule::fill();
        // `fx_reverb_pre`; absent, the view only draws.
        std::optional<ParamHandle> pre_delay_param;
        platform::gui::Colour left_colour = theme::ACCENT;
        platform::gui::Colour right_colour = theme::ACCENT_CYAN;
        // The values the slot runs with: size and damp as their knobs show
        // them (modulated when driven), width 0..1, pre-delay in seconds,
        // algorithm 0 room, 1 hall, 2 plate.
        float size = 0.5f;
        float damp = 0.5f;
        float stereo_width = 1.0f;
        float pre_delay_s = 0.0f;
        std::uint8_t algorithm = 0;
    };

    explicit ReverbEcho(Options options)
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

    EchoSettings echo_settings() const {
        return {options_.size, options_.damp, options_.stereo_width, options_.pre_delay_s,
                options_.algorithm};
    }

private:
    Options options_;
};

} // namespace kelvar_ui::widgets::reverb_echo
