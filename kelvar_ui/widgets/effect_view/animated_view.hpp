#pragma once

// What the animated effect views (chorus and flanger) share: a clock that
// a view's state starts when it is created (every paint draws the seconds
// since then; the views request no redraws of their own and move whenever
// the editor redraws; the reading of the clock is an option so that a test
// draws a chosen moment), the sweep they draw, and their plot with a
// column of labels on its left and a title line above it.

#include "kelvar_dsp/effects/lfo.hpp"
#include "kelvar_ui/widgets/effect_view/plot_area.hpp"
#include "kelvar_ui/widgets/effect_view/view_widget.hpp"
#include "platform/gui_toolkit/click.hpp"

#include <algorithm>
#include <chrono>
#include <memory>

namespace kelvar_ui::widgets::effect_view {

using ClockReading = platform::gui::TimePoint (*)();

// The sweep of the chorus and the flanger at a phase in cycles: their own
// sine, or their triangle.
inline float sweep_value(double phase, bool triangle) {
    return triangle ? kelvar_dsp::effects::lfo_triangle(phase)
                    : kelvar_dsp::effects::lfo_sine(phase);
}

// (x0, y0, W, H), the bounds less 8 on every side, and inside it the plot
// (x0 + 30, y0 + 14, max(W - 34, 1), max(H - bottom_room, 1)).
struct SweepPlot {
    PlotArea inner;
    PlotArea plot;

    static SweepPlot of(const Rect& bounds, float bottom_room) {
        const PlotArea inner = PlotArea::inset(bounds, 8.0f);
        return {inner,
                PlotArea{inner.x + 30.0f, inner.y + 14.0f, std::max(1.0f, inner.width - 34.0f),
                         std::max(1.0f, inner.height - bottom_room)}};
    }
};

// The part of an animated view's state that the clock needs; a view's state
// derives from it to keep its caches beside the instant.
struct AnimationState : platform::gui::StateBase {
    platform::gui::TimePoint created;
};

// A view that only draws, with the creation instant in its state.
template <class State>
class AnimatedView : public ViewWidget<platform::gui::WidgetBase, State> {
public:
    std::unique_ptr<platform::gui::StateBase> new_state() const override {
        auto state = std::make_unique<State>();
        state->created = clock_();
        return state;
    }

protected:
    AnimatedView(platform::gui::SizeRules rules, ClockReading clock)
        : ViewWidget<platform::gui::WidgetBase, State>(rules),
          clock_(clock ? clock : &platform::gui::Clock::now) {}

    // Seconds since the state was created, in double precision so that a
    // long-open editor keeps a smooth sweep.
    double elapsed_s(const State& state) const {
        return std::chrono::duration<double>(clock_() - state.created).count();
    }

private:
    ClockReading clock_;
};

} // namespace kelvar_ui::widgets::effect_view
