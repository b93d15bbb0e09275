#pragma once

// The Chorus panel's picture: the delay of each chorus voice over the last
// three seconds as it sweeps about the base delay, the newest point marked
// at the right edge ("now"), a faint band for the random drift's range, and
// a small inset of the wet tone lowpass while the tone filter is on
// (voice_curves.hpp). It only draws, and moves with the editor's redraws.

#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/chorus_voices/voice_curves.hpp"
#include "kelvar_ui/widgets/effect_view/animated_view.hpp"
#include "kelvar_ui/widgets/effect_view/frame_cache.hpp"
#include "kelvar_ui/widgets/effect_view/view_labels.hpp"

#include <optional>

namespace kelvar_ui::widgets::chorus_voices {

// The view's labels, those that fit: "now" and "delay (ms)" above the plot,
// the voice count in the room the curves leave (at the top, else low in the
// plot, clear of the grid), and the delay axis at the plot's left, all clear of the inset.
effect_view::ViewLabels chorus_labels(const ChorusValues& values,
                                      const effect_view::SweepPlot& layout, const Rect& bounds,
                                      std::optional<Rect> inset);

// What the still parts of the drawing depend on besides their place.
struct ChorusBackdropKey {
    ChorusSweep sweep;
    float drift = 0.0f;

    friend bool operator==(const ChorusBackdropKey&, const ChorusBackdropKey&) = default;
};
struct ToneInsetKey {
    float tone_hz = 20000.0f;
    Colour colour;

    friend bool operator==(const ToneInsetKey&, const ToneInsetKey&) = default;
};

struct ChorusVoicesState final : effect_view::AnimationState {
    // The grid, drift band and base line; the tone inset's box and curve.
    mutable effect_view::FrameCache<ChorusBackdropKey> backdrop;
    mutable effect_view::FrameCache<ToneInsetKey> inset;
};

class ChorusVoices final : public effect_view::AnimatedView<ChorusVoicesState> {
public:
    struct Options {
        platform::gui::SizeRule width = platform::gui::SizeRule::fill();
        platform::gui::SizeRule height = platform::gui::SizeRule::fill();
        // The values the slot runs with: the rate (the synced division's rate
        // at 120 BPM while synced) and depth as their knobs show them, the
        // phase step in cycles (degrees / 360).
        ChorusValues values;
        Colour colour_a = theme::ACCENT;
        Colour colour_b = theme::ACCENT_CYAN;
        // The animation clock; the steady clock when null.
        effect_view::ClockReading clock = nullptr;
    };

    explicit ChorusVoices(Options options)
        : AnimatedView({options.width, options.height}, options.clock), options_(options) {}

    void paint(const platform::gui::WidgetState& state, platform::gui::Painter& painter,
               const platform::gui::PaintContext& context, platform::gui::Layout layout,
               platform::gui::PointerState pointer) const override;

private:
    Options options_;
};

} // namespace kelvar_ui::widgets::chorus_voices
