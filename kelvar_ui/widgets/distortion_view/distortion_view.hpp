#pragma once

// The Distortion panel's picture: what the Distortion slot does, from its
// own curves at 48 kHz (distortion_geometry.hpp). It only draws (no events,
// the default cursor); its widget state keeps the drawing, computed once per
// change of the values it is given.

#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/distortion_view/distortion_geometry.hpp"
#include "kelvar_ui/widgets/effect_view/frame_cache.hpp"
#include "kelvar_ui/widgets/effect_view/view_labels.hpp"
#include "kelvar_ui/widgets/effect_view/view_widget.hpp"
#include "platform/gui_toolkit/widget.hpp"

namespace kelvar_ui::widgets::distortion_view {

// The view's labels, those that fit: the filters' legend first, then the
// areas' titles, then the harmonic numbers (every second or third one when
// they stand too close) and the decade marks.
effect_view::ViewLabels distortion_labels(const DistortionValues& values,
                                          platform::gui::Colour colour,
                                          const DistortionLayout& layout,
                                          const platform::gui::Rect& bounds);

struct DistortionKey {
    DistortionValues values;
    platform::gui::Colour colour;

    friend bool operator==(const DistortionKey&, const DistortionKey&) = default;
};

struct DistortionViewState final : platform::gui::StateBase {
    mutable effect_view::FrameCache<DistortionKey> drawing;
};

class DistortionView final
    : public effect_view::ViewWidget<platform::gui::WidgetBase, DistortionViewState> {
public:
    struct Options {
        platform::gui::SizeRule width = platform::gui::SizeRule::fill();
        platform::gui::SizeRule height = platform::gui::SizeRule::fill();
        // Copies of the parameters' values when the panel was built; drive
        // and tone as their knobs show them (modulated when driven).
        DistortionValues values;
        platform::gui::Colour colour = theme::ACCENT;
    };

    explicit DistortionView(Options options)
        : ViewWidget({options.width, options.height}), options_(options) {}

    void paint(const platform::gui::WidgetState& state, platform::gui::Painter& painter,
               const platform::gui::PaintContext& context, platform::gui::Layout layout,
               platform::gui::PointerState pointer) const override;

private:
    Options options_;
};

} // namespace kelvar_ui::widgets::distortion_view
