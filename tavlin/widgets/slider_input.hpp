#pragma once

// What the drawbar and the value slider share: their widget state and the
// handling of presses, drags, Shift and releases over a straight track. A
// press jumps to the pointer, Shift makes the drag fine (hiding the cursor
// for a mouse), a double click or Command-click resets; a second press before
// a release ends the first drag, and a disabled slider ends its drag.

#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/param_gestures.hpp"
#include "kelvar_ui/widgets/slider_drag.hpp"
#include "platform/gui_toolkit/click.hpp"
#include "platform/gui_toolkit/shape.hpp"
#include "platform/gui_toolkit/widget.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tavlin::widgets {

using kelvar_ui::widgets::ParamEdit;
using kelvar_ui::widgets::ParamHandle;

// The grey of a handle or thumb that has no colour of its own, top to bottom.
inline constexpr platform::gui::Colour kGreyHandleTop = platform::gui::Colour::rgb8(164, 170, 177);
inline constexpr platform::gui::Colour kGreyHandleBottom =
    platform::gui::Colour::rgb8(128, 134, 142);

// What a slider's cached track was drawn with, besides its place.
struct SliderTrackLook {
    float alpha = 1.0f;
    std::uint32_t ticks = 0; // pairs of tick marks minus one; 0: none

    friend bool operator==(const SliderTrackLook&, const SliderTrackLook&) = default;
};

struct SliderState final : platform::gui::StateBase {
    kelvar_ui::widgets::SliderDrag drag;
    std::optional<platform::gui::Click> last_press;
    platform::gui::Modifiers modifiers;
    bool hovered = false;
    // The track (slot and tick marks) drawn once per place and look; paint
    // keeps it current.
    mutable platform::gui::ShapeCache track;
    mutable std::optional<SliderTrackLook> track_look;
};

// The track a slider's pointer positions map onto.
struct SliderTrack {
    bool vertical = false;
    float start = 0.0f;  // the coordinate of position 0 along the axis
    float length = 0.0f; // travel in pixels
    // The value grows along the axis (rightwards, or downwards for an
    // inverted drawbar); otherwise position 0 stands for value 1.
    bool grows_along = true;
    bool integer = false; // integer parameter: whole steps, vertical fine drag

    // The normalized value under a point; 0 for a track without length.
    float position_value(platform::gui::Point p) const;
    // The sign the fine drag gives the vertical movement (integer tracks).
    float direction() const { return grows_along ? 1.0f : -1.0f; }
};

void handle_slider_event(SliderState& state, const ParamHandle& param, bool disabled,
                         const SliderTrack& track, const platform::gui::UiEvent& event,
                         const platform::gui::Rect& bounds, platform::gui::PointerState pointer,
                         platform::gui::EventSink<ParamEdit>& sink);

platform::gui::CursorShape slider_cursor(const SliderState& state, bool disabled,
                                         const platform::gui::Rect& bounds,
                                         platform::gui::PointerState pointer);

// The options and the input both sliders share; `Derived` gives its track
// for its bounds (`track_of`), its layout and its look.
template <class Derived>
class SliderWidget : public platform::gui::UiWidget<ParamEdit> {
public:
    Derived&& font(platform::gui::FontFace f) {
        font_ = f;
        return self();
    }
    Derived&& height(platform::gui::SizeRule rule) {
        height_ = rule;
        return self();
    }
    Derived&& width(platform::gui::SizeRule rule) {
        width_ = rule;
        return self();
    }
    // The fill's colour; the outline's and the value text's while dragging.
    Derived&& colour(platform::gui::Colour c) {
        colour_ = c;
        return self();
    }
    Derived&& label(std::optional<std::string> text) {
        label_ = std::move(text);
        return self();
    }
    Derived&& text_size(float size) {
        text_size_ = size;
        return self();
    }
    // Greyed out; ignores input, and ends a drag it was in.
    Derived&& disabled(bool on = true) {
        disabled_ = on;
        return self();
    }

    platform::gui::SizeRules measure() const override { return {width_, height_}; }
    platform::gui::StateType state_type() const override {
        return platform::gui::StateType::of<SliderState>();
    }
    std::unique_ptr<platform::gui::StateBase> new_state() const override {
        return std::make_unique<SliderState>();
    }
    void handle_event(platform::gui::WidgetState& state, const platform::gui::UiEvent& event,
                      platform::gui::Layout layout, platform::gui::PointerState pointer,
                      platform::gui::EventSink<ParamEdit>& sink) override {
        const platform::gui::Rect bounds = layout.bounds();
        handle_slider_event(state.as<SliderState>(), param_, disabled_,
                            static_cast<const Derived&>(*this).track_of(bounds), event, bounds,
                            pointer, sink);
    }
    platform::gui::CursorShape cursor_shape(const platform::gui::WidgetState& state,
                                            platform::gui::Layout layout,
                                            platform::gui::PointerState pointer) const override {
        return slider_cursor(state.as<SliderState>(), disabled_, layout.bounds(), pointer);
    }

protected:
    SliderWidget(ParamHandle param, platform::gui::SizeRule width) : param_(param), width_(width) {}
    Derived&& self() { return std::move(static_cast<Derived&>(*this)); }

    ParamHandle param_;
    platform::gui::FontFace font_ = kelvar_ui::theme::FONT_UI;
    platform::gui::SizeRule height_ = platform::gui::SizeRule::fill();
    platform::gui::SizeRule width_;
    platform::gui::Colour colour_ = kelvar_ui::theme::ACCENT;
    std::optional<std::string> label_;
    float text_size_ = 11.0f;
    bool disabled_ = false;
};

} // namespace tavlin::widgets
