#pragma once

// The clock of the animated effect views (chorus and flanger): a view's
// state keeps the moment it was created, and every paint draws the seconds
// since then. The views request no redraws of their own; they move whenever
// the editor redraws. The reading of the clock is an option so that a test
// draws a chosen moment.

#include "kelvar_dsp/effects/lfo.hpp"
#include "kelvar_ui/widgets/effect_view/view_widget.hpp"
#include "platform/gui_toolkit/click.hpp"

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
