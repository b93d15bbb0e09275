#pragma once

// The XY pad of an effect panel: it drives the two knobs the panel chose for
// its axes. A press jumps both to the pointer and a drag follows it; with
// Shift held the drag is relative and ten times finer; a double click resets
// both; the wheel over the pad changes the slot's Mix. The dot shows the
// knobs' shown (modulated) values, with a line back to the set ones when a
// modulation moves them, and a readout of both while the pad is active.

#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/effect_view/view_widget.hpp"
#include "kelvar_ui/widgets/fx_pad/pad_geometry.hpp"
#include "kelvar_ui/widgets/param_edit.hpp"
#include "kelvar_ui/widgets/point_drag/held_handle.hpp"
#include "platform/gui_toolkit/click.hpp"
#include "platform/gui_toolkit/keyboard.hpp"
#include "platform/gui_toolkit/widget.hpp"

#include <optional>
#include <string>

namespace kelvar_ui::widgets::fx_pad {

struct FxPadState final : platform::gui::StateBase {
    std::optional<platform::gui::Click> last_click;
    platform::gui::Modifiers modifiers; // of the last modifiers change
    point_drag::HeldHandle held;        // X, then Y: held while dragging
    Point last;                         // the pointer at the last drag step
    PadPosition position;               // where the drag has the axes now
    bool hovered = false;               // the pointer is over the view
};

class FxPad final : public effect_view::ViewWidget<platform::gui::UiWidget<ParamEdit>, FxPadState> {
public:
    struct Options {
        // The knobs' shown normalized values (modulated) when the panel has them.
        std::optional<float> x_shown;
        std::optional<float> y_shown;
        platform::gui::SizeRule width = platform::gui::SizeRule::fill();
        platform::gui::SizeRule height = platform::gui::SizeRule::fill();
        ParamHandle x_param;
        ParamHandle y_param;
        std::string x_label;
        std::string y_label;
        // The slot's Mix (`fx_filter_mix` .. `fx_rotary_mix`); absent, the wheel does nothing.
        std::optional<ParamHandle> mix_param;
        platform::gui::Colour colour = theme::ACCENT;
    };

    explicit FxPad(Options options)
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
    void press(FxPadState& state, const PlotArea& pad, Point p,
               platform::gui::EventSink<ParamEdit>& sink);

    Options options_;
};

} // namespace kelvar_ui::widgets::fx_pad
