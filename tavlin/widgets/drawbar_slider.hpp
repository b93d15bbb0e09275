#pragma once

// A vertical slider bound to an integer parameter: a recessed slot, a fill
// from the slot's zero end to a handle, and a value or caption text. In its
// drawbar style (a handle colour is given) it looks like an organ drawbar: a
// coloured tab with grip lines, a pair of tick marks per whole value, no text
// above the slot. The cursor hides only during the fine (Shift) part of a drag.

#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "tavlin/widgets/slider_input.hpp"

#include <optional>
#include <string>

namespace tavlin::widgets {

// Where the slot and the handle lie in the slider's bounds.
struct DrawbarGeometry {
    float centre_x = 0.0f;
    float slot_top = 0.0f; // T
    float travel = 0.0f;   // L
    bool inverted = false;

    static DrawbarGeometry of(const platform::gui::Rect& bounds, bool drawbar_style, bool inverted);
    // The handle's centre for a normalized value.
    float handle_y(float value) const;
    SliderTrack track() const;
};

class DrawbarSlider final : public platform::gui::UiWidget<ParamEdit> {
public:
    // An integer parameter.
    explicit DrawbarSlider(ParamHandle param) : param_(param) {}

    DrawbarSlider&& font(platform::gui::FontFace f) {
        font_ = f;
        return std::move(*this);
    }
    DrawbarSlider&& height(platform::gui::SizeRule rule) {
        height_ = rule;
        return std::move(*this);
    }
    DrawbarSlider&& width(platform::gui::SizeRule rule) {
        width_ = rule;
        return std::move(*this);
    }
    DrawbarSlider&& colour(platform::gui::Colour c) {
        colour_ = c;
        return std::move(*this);
    }
    DrawbarSlider&& label(std::optional<std::string> text) {
        label_ = std::move(text);
        return std::move(*this);
    }
    // Set: the drawbar style with a tab in this colour.
    DrawbarSlider&& handle_colour(std::optional<platform::gui::Colour> c) {
        handle_colour_ = c;
        return std::move(*this);
    }
    DrawbarSlider&& text_size(float size) {
        text_size_ = size;
        return std::move(*this);
    }
    DrawbarSlider&& disabled(bool on = true) {
        disabled_ = on;
        return std::move(*this);
    }
    // The value grows downwards.
    DrawbarSlider&& inverted(bool on = true) {
        inverted_ = on;
        return std::move(*this);
    }
    // Dimmed but fully usable.
    DrawbarSlider&& muted(bool on = true) {
        muted_ = on;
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
    DrawbarGeometry geometry(const platform::gui::Rect& bounds) const {
        return DrawbarGeometry::of(bounds, handle_colour_.has_value(), inverted_);
    }

    ParamHandle param_;
    platform::gui::FontFace font_ = kelvar_ui::theme::FONT_UI;
    platform::gui::SizeRule height_ = platform::gui::SizeRule::fill();
    platform::gui::SizeRule width_ = platform::gui::SizeRule::fixed(26.0f);
    platform::gui::Colour colour_ = kelvar_ui::theme::ACCENT;
    std::optional<std::string> label_;
    std::optional<platform::gui::Colour> handle_colour_;
    float text_size_ = 11.0f;
    bool disabled_ = false;
    bool inverted_ = false;
    bool muted_ = false;
};

} // namespace tavlin::widgets
