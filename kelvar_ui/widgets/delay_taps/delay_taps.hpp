#pragma once

// The Delay panel's picture: the dry tap and the repeats of the delay on a
// time axis above, the delay's loop filter for one and three passes below
// (taps_geometry.hpp). The echo point on the first repeat sets the delay
// time (sideways) and the feedback (up and down); a point on the one-pass
// curve at each cut sets that cut (sideways). A double click resets the
// handle's parameters. Without parameters the view only draws.

#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/delay_taps/taps_geometry.hpp"
#include "kelvar_ui/widgets/effect_view/frame_cache.hpp"
#include "kelvar_ui/widgets/effect_view/view_labels.hpp"
#include "kelvar_ui/widgets/effect_view/view_widget.hpp"
#include "kelvar_ui/widgets/param_edit.hpp"
#include "kelvar_ui/widgets/point_drag/held_handle.hpp"
#include "kelvar_ui/widgets/point_drag/point_drag.hpp"
#include "platform/gui_toolkit/widget.hpp"

#include <optional>

namespace kelvar_ui::widgets::delay_taps {

// What the cached drawing depends on besides its place.
struct TapsKey {
    TapsValues values;
    Colour accent;

    friend bool operator==(const TapsKey&, const TapsKey&) = default;
};

struct DelayTapsState final : platform::gui::StateBase {
    point_drag::PointDragState handle;
    // The role of the handle pressed (a TapsRole) and its parameters, from
    // the press to the release, whatever handles the view shows meanwhile.
    point_drag::HeldHandle held;
    mutable effect_view::FrameCache<TapsKey> drawing;
};

class DelayTaps final
    : public effect_view::ViewWidget<platform::gui::UiWidget<ParamEdit>, DelayTapsState> {
public:
    // `fx_delay_time` and `fx_delay_fb`.
    struct EchoParams {
        ParamHandle time;
        ParamHandle feedback;
    };
    // `fx_delay_lcut` and `fx_delay_hcut`.
    struct LoopParams {
        ParamHandle low_cut;
        ParamHandle high_cut;
    };

    struct Options {
        platform::gui::SizeRule width = platform::gui::SizeRule::fill();
        platform::gui::SizeRule height = platform::gui::SizeRule::fill();
        // Absent while the delay is tempo-synced: no echo point.
        std::optional<EchoParams> echo_params;
        // Absent: no filter area and no loop points. The cuts are read from
        // these parameters' current values.
        std::optional<LoopParams> loop_params;
        Colour accent = theme::ACCENT;
        // The time the slot runs with (the synced time while synced, else the
        // delay time as its knob shows it) and the feedback as its knob shows it.
        float time_s = 0.3f;
        float feedback = 0.35f;
    };

    explicit DelayTaps(Options options)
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

    // The values drawn now: the record's time and feedback, the time
    // parameter's largest value with the echo point, the cut parameters'
    // current values with the filter area.
    TapsValues values() const;

private:
    Options options_;
};

// The labels of the feedback loop area `loop`, those that fit: its legend,
// its title and the decade marks under it.
effect_view::ViewLabels loop_labels(const PlotArea& loop, const platform::gui::Rect& bounds,
                                    platform::gui::Colour accent);

// The largest plain value of the delay time parameter (its value at
// normalized 1, on its step); 2 s for a parameter that is not continuous.
float longest_time(const ParamHandle& time);

} // namespace kelvar_ui::widgets::delay_taps
