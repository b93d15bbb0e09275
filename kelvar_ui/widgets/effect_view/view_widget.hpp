#pragma once

// The part of the widget contract every effect view answers alike: its two
// size rules, measured as given and arranged with no intrinsic size, and,
// with a state type, a fresh state of that type. `Base` is the toolkit's
// `UiWidget<M>` for a view with handles, `WidgetBase` for one that only draws.

#include "kelvar_ui/widgets/effect_view/plot_area.hpp"
#include "platform/gui_toolkit/widget.hpp"

#include <memory>
#include <type_traits>

namespace kelvar_ui::widgets::effect_view {

template <class Base, class State = void>
class ViewWidget : public Base {
public:
    platform::gui::SizeRules measure() const override { return rules_; }
    platform::gui::LayoutNode arrange(platform::gui::WidgetState&,
                                      const platform::gui::LayoutLimits& limits,
                                      platform::gui::LayoutContext&) override {
        return arrange_view(rules_, limits);
    }
    platform::gui::StateType state_type() const override {
        if constexpr (std::is_void_v<State>) {
            return platform::gui::StateType::none();
        } else {
            return platform::gui::StateType::of<State>();
        }
    }
    std::unique_ptr<platform::gui::StateBase> new_state() const override {
        if constexpr (std::is_void_v<State>) {
            return nullptr;
        } else {
            return std::make_unique<State>();
        }
    }

protected:
    explicit ViewWidget(platform::gui::SizeRules rules) : rules_(rules) {}

private:
    platform::gui::SizeRules rules_;
};

} // namespace kelvar_ui::widgets::effect_view
