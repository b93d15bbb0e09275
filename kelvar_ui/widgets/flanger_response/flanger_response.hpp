#pragma once

// The Flanger panel's picture: the magnitude response of the flanger's comb
// at this moment of its sweep, the left side filled and the right side as a
// line, between the curves at the two ends of the sweep, with the spacing of
// the notches as a readout (comb_curves.hpp). It only draws, and moves with
// the editor's redraws.

#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/effect_view/animated_view.hpp"
#include "kelvar_ui/widgets/effect_view/frame_cache.hpp"
#include "kelvar_ui/widgets/effect_view/view_labels.hpp"
#include "kelvar_ui/widgets/flanger_response/comb_curves.hpp"

namespace kelvar_ui::widgets::flanger_response {

// The view's labels, those that fit: the notch readout and the legend on
// the line above the plot, where the curves never reach (they stay inside
// the plot at any feedback), then the level axis at the plot's left and the
// frequency axis under it.
effect_view::ViewLabels flanger_labels(const FlangerValues& values,
                                       const effect_view::SweepPlot& layout, const Rect& bounds,
                                       float left_delay);

// What the still parts (grid and the sweep's end curves) depend on besides
// their place.
struct CombEndsKey {
    float delay_ms = 0.0f;
    float depth_ms = 0.0f;
    float feedback = 0.0f;
    float mix = 0.0f;
    float damp_hz = 0.0f;

    friend bool operator==(const CombEndsKey&, const CombEndsKey&) = default;
};

struct FlangerResponseState final : effect_view::AnimationState {
    mutable effect_view::FrameCache<CombEndsKey> backdrop;
};

class FlangerResponse final : public effect_view::AnimatedView<FlangerResponseState> {
public:
    struct Options {
        platform::gui::SizeRule width = platform::gui::SizeRule::fill();
        platform::gui::SizeRule height = platform::gui::SizeRule::fill();
        // The values the slot runs with: the rate (the synced division's rate
        // at 120 BPM while synced), depth, feedback and mix as their knobs
        // show them, the phase offset in cycles (degrees / 360).
        FlangerValues values;
        platform::gui::Colour left_colour = theme::ACCENT;
        platform::gui::Colour right_colour = theme::ACCENT_CYAN;
        // The animation clock; the steady clock when null.
        effect_view::ClockReading clock = nullptr;
    };

    explicit FlangerResponse(Options options)
        : AnimatedView({options.width, options.height}, options.clock), options_(options) {}

    void paint(const platform::gui::WidgetState& state, platform::gui::Painter& painter,
               const platform::gui::PaintContext& context, platform::gui::Layout layout,
               platform::gui::PointerState pointer) const override;

private:
    Options options_;
};

} // namespace kelvar_ui::widgets::flanger_response
