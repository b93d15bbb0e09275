#pragma once

// A vertical slider bound to an integer parameter: a recessed slot, a fill
// from the slot's zero end to a handle, and a value or caption text. In its
// drawbar style (a handle colour is given) it looks like an organ drawbar: a
// coloured tab with grip lines, a pair of tick marks per whole value, no text
// above the slot. The cursor hides only during the fine (Shift) part of a drag.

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

class DrawbarSlider final : public SliderWidget<DrawbarSlider> {
public:
    // An integer parameter; 26 pixels wide unless told.
    explicit DrawbarSlider(ParamHandle param)
        : SliderWidget(param, platform::gui::SizeRule::fixed(26.0f)) {}

    // Set: the drawbar style with a tab in this colour.
    DrawbarSlider&& handle_colour(std::optional<platform::gui::Colour> c) {
        handle_colour_ = c;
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

    SliderTrack track_of(const platform::gui::Rect& bounds) const {
        return geometry(bounds).track();
    }
    platform::gui::LayoutNode arrange(platform::gui::WidgetState& state,
                                      const platform::gui::LayoutLimits& limits,
                                      platform::gui::LayoutContext& context) override;
    void paint(const platform::gui::WidgetState& state, platform::gui::Painter& painter,
               const platform::gui::PaintContext& context, platform::gui::Layout layout,
               platform::gui::PointerState pointer) const override;

private:
    DrawbarGeometry geometry(const platform::gui::Rect& bounds) const {
        return DrawbarGeometry::of(bounds, handle_colour_.has_value(), inverted_);
    }

    std::optional<platform::gui::Colour> handle_colour_;
    bool inverted_ = false;
    bool muted_ = false;
};

} // namespace tavlin::widgets
