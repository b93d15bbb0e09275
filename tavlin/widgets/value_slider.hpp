#pragma once

// A horizontal slider bound to a continuous parameter: a recessed track, a
// fill from the left end (or from the centre, for a signed amount), a round
// thumb and, with a label, a row with the label and the value above the
// track. The cursor hides only during the fine (Shift) part of a drag.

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

class ValueSlider final : public SliderWidget<ValueSlider> {
public:
    // A continuous parameter; as wide as it may be unless told. A label adds
    // a row with the label and the value above the track.
    explicit ValueSlider(ParamHandle param)
        : SliderWidget(param, platform::gui::SizeRule::fill()) {}

    // The fill starts at the centre of the track.
    ValueSlider&& bipolar(bool on = true) {
        bipolar_ = on;
        return std::move(*this);
    }

    SliderTrack track_of(const platform::gui::Rect& bounds) const {
        return ValueSliderGeometry::of(bounds).track();
    }
    platform::gui::LayoutNode arrange(platform::gui::WidgetState& state,
                                      const platform::gui::LayoutLimits& limits,
                                      platform::gui::LayoutContext& context) override;
    void paint(const platform::gui::WidgetState& state, platform::gui::Painter& painter,
               const platform::gui::PaintContext& context, platform::gui::Layout layout,
               platform::gui::PointerState pointer) const override;

private:
    bool bipolar_ = false;
};

} // namespace tavlin::widgets
