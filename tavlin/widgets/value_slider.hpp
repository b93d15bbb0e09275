#pragma once

// A horizontal slider bound to a continuous parameter: a recessed track, a
// fill from the left end (or from the centre, for a signed amount), a round
// thumb and, with a label, a row with the label and the value above the
// track. The cursor hides only during the fine (Shift) part of a drag.

#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "tavlin/widgets/slider_input.hpp"

#include <optional>
#include <string>

namespace tavlin::widgets {

// Where the track and the thumb lie in the slider's bounds.
struct ValueSliderGeometry {
    float left = 0.0f;   // x + 6: value 0
    float travel = 1.0f; // tw, at least 1 pixel
    float track_y = 0.0f;

    static ValueSliderGeometry of(const platform::gui::Rect& bounds);
    float thumb_x(float value) const;
    SliderTrack track() const { return {false, left, travel, true, false}; }
};

class ValueSlider final : public platform::gui::UiWidget<ParamEdit> {
public:
    // A continuous parameter.
    explicit ValueSlider(ParamHandle param) : param_(param) {}

    ValueSlider&& font(platform::gui::FontFace f) {
        font_ = f;
        return std::move(*this);
    }
    ValueSlider&& height(platform::gui::SizeRule rule) {
        height_ = rule;
        return std::move(*this);
    }
    ValueSlider&& width(platform::gui::SizeRule rule) {
        width_ = rule;
        return std::move(*this);
    }
    ValueSlider&& colour(platform::gui::Colour c) {
        colour_ = c;
        return std::move(*this);
    }
    // None: no text row.
    ValueSlider&& label(std::optional<std::string> text) {
        label_ = std::move(text);
        return std::move(*this);
    }
    ValueSlider&& text_size(float size) {
        text_size_ = size;
        return std::move(*this);
    }
    // The fill starts at the centre of the track.
    ValueSlider&& bipolar(bool on = true) {
        bipolar_ = on;
        return std::move(*this);
    }
    ValueSlider&& disabled(bool on = true) {
        disabled_ = on;
        return std::move(*this);
    }

    platform::gui::SizeRules measure() const override { return {width_, height_}; }
    platform::gui::LayoutNode arrange(platform::gui::WidgetState& state,
                                      const platform::gui::LayoutLimits& limits,
                                      platform::gui::LayoutContext& context) override;
    void paint(const platform::gui::WidgetState& state, platform::gui::Painter& painter,
               const platform::gui::PaintContext& context, platform::gui::Layout layout,
               platform::gui::PointerState pointer) const override;
    platform::gui::StateType state_type() const override {
        return platform::gui::StateType::of<SliderState>();
    }
    std::unique_ptr<platform::gui::StateBase> new_state() const override {
        return std::make_unique<SliderState>();
    }
    void handle_event(platform::gui::WidgetState& state, const platform::gui::UiEvent& event,
                      platform::gui::Layout layout, platform::gui::PointerState pointer,
                      platform::gui::EventSink<ParamEdit>& sink) override;
    platform::gui::CursorShape cursor_shape(const platform::gui::WidgetState& state,
                                            platform::gui::Layout layout,
                                            platform::gui::PointerState pointer) const override;

private:
    ParamHandle param_;
    platform::gui::FontFace font_ = kelvar_ui::theme::FONT_UI;
    platform::gui::SizeRule height_ = platform::gui::SizeRule::fill();
    platform::gui::SizeRule width_ = platform::gui::SizeRule::fill();
    platform::gui::Colour colour_ = kelvar_ui::theme::ACCENT;
    std::optional<std::string> label_;
    float text_size_ = 11.0f;
    bool bipolar_ = false;
    bool disabled_ = false;
};

} // namespace tavlin::widgets
