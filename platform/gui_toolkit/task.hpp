/*
 * A task is an ordered list of actions, each a focus request or a finished message. `batch`
 * concatenates the actions of its parts in order, and `map` converts each message with `f` while
 * passing focus requests through unchanged, keeping their order.
 */
#pragma once

// Work an update hands back to the toolkit: focus a text field by its id, or
// produce a message; tasks batch and map like messages.

#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform::gui {

struct FocusField {
    std::string id;
};

template <class M>
class UiTask {
public:
    using Action = std::variant<FocusField, M>;

    static UiTask none() { return {}; }
    static UiTask focus(std::string id) {
        UiTask t;
        t.actions_.push_back(FocusField{std::move(id)});
        return t;
    }
    static UiTask done(M message) {
        UiTask t;
        // Building by index keeps the variant unambiguous even when `M` is itself `FocusField` or
        // converts to it.
        t.actions_.push_back(Action(std::in_place_index<1>, std::move(message)));
        return t;
    }
    static UiTask batch(std::vector<UiTask> tasks) {
        UiTask t;
        for (UiTask& task : tasks) {
            for (Action& a : task.actions_) {
                t.actions_.push_back(std::move(a));
            }
        }
        return t;
    }

    template <class B>
    UiTask<B> map(const std::function<B(M)>& f) && {
        UiTask<B> out;
        for (Action& a : actions_) {
            // Index 0 is always a focus request, whatever `M` is, so the check goes by index and
            // not by type.
            if (auto* focus = std::get_if<0>(&a)) {
                out.push(typename UiTask<B>::Action(std::in_place_index<0>, std::move(*focus)));
            } else {
                out.push(typename UiTask<B>::Action(std::in_place_index<1>,
                                                    f(std::move(std::get<1>(a)))));
            }
        }
        return out;
    }

    bool empty() const { return actions_.empty(); }
    std::vector<Action>& actions() { return actions_; }
    const std::vector<Action>& actions() const { return actions_; }
    void push(Action a) { actions_.push_back(std::move(a)); }

private:
    std::vector<Action> actions_;
};

} // namespace platform::gui
