#pragma once

// For the animated views' tests: a clock that stands where the test sets it.

#include "platform/gui_toolkit/click.hpp"

namespace kelvar_ui::widgets::effect_view::testing {

struct TestClock {
    inline static platform::gui::TimePoint now{};
    static platform::gui::TimePoint read() { return now; }
};

} // namespace kelvar_ui::widgets::effect_view::testing
