#pragma once

// A view's drawing that depends only on its values and its place, built once
// per change and kept in the view's widget state: every paint in between
// draws the same persistent frame, which the painter keeps as a bitmap. The
// key holds the values the drawing is computed from (their == decides a
// change); the frame's bounds hold the place.

#include "platform/gui_toolkit/shape.hpp"

#include <optional>
#include <utility>

namespace kelvar_ui::widgets::effect_view {

template <class Key>
class FrameCache {
public:
    // The frame for these values and bounds; `build(ShapeFrame&)` runs only
    // when either differs from the last call's.
    template <class Build>
    const platform::gui::ShapeFrame& frame(const Key& key, const platform::gui::Rect& bounds,
                                           Build&& build) {
        if (!key_ || !(*key_ == key)) {
            shapes_.clear();
            key_ = key;
        }
        return shapes_.draw(bounds, std::forward<Build>(build));
    }

private:
    std::optional<Key> key_;
    platform::gui::ShapeCache shapes_;
};

} // namespace kelvar_ui::widgets::effect_view
