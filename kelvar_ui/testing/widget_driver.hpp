#pragma once

// Drives one widget without a window, as the runtime would: arranged at a
// place, fed events one after another with the pointer following moves and
// finger events, its published messages handed back (and, when asked,
// applied), a new view pass that keeps its state, and the state dropped.

#include "platform/gui_toolkit/element.hpp"
#include "platform/gui_toolkit/testing/sink_fixture.hpp"
#include "platform/gui_toolkit/text/text_engine.hpp"

#include <chrono>
#include <functional>
#include <vector>

namespace kelvar_ui::testing {

// One text engine with the editor's fonts for every driver and sheet of a test run.
platform::gui::TextEngine& shared_text_engine();

template <class M>
class WidgetDriver {
public:
    // What the widget publishes goes to `apply` as well (the editor's update).
    WidgetDriver(platform::gui::Element<M> element, platform::gui::Point origin,
                 platform::gui::Size room, std::function<void(const M&)> apply = {})
        : element_(std::move(element)), origin_(origin), room_(room), apply_(std::move(apply)) {
        state_ = platform::gui::new_widget_state(element_.widget());
        arrange();
    }

    // Plays one event `after` the previous one and returns what it published.
    std::vector<M> play(const platform::gui::UiEvent& event,
                        std::chrono::milliseconds after = std::chrono::seconds(1)) {
        using namespace platform::gui;
        switch (event.kind) {
        case EventKind::PointerMoved:
        case EventKind::FingerPressed:
        case EventKind::FingerMoved:
            pointer_ = PointerState::at(event.position);
            break;
        case EventKind::PointerLeft:
            pointer_ = PointerState::unavailable();
            break;
        default:
            break;
        }
        now_ += after;
        fixture_.services.now = now_;
        fixture_.outcome = {};
        EventSink<M> sink = fixture_.sink();
        element_->handle_event(state_, event, layout(), pointer_, sink);
        std::vector<M> out = fixture_.take();
        if (apply_) {
            for (const M& m : out) {
                apply_(m);
            }
        }
        return out;
    }

    std::vector<M> move_to(platform::gui::Point p) {
        return play(platform::gui::UiEvent::pointer_moved(p));
    }
    std::vector<M> press(std::chrono::milliseconds after = std::chrono::seconds(1)) {
        return play(platform::gui::UiEvent::button_pressed(platform::gui::MouseButton::Left),
                    after);
    }
    std::vector<M> release(std::chrono::milliseconds after = std::chrono::seconds(1)) {
        return play(platform::gui::UiEvent::button_released(platform::gui::MouseButton::Left),
                    after);
    }

    // A new view pass: the rebuilt element takes over the state.
    void rebuild(platform::gui::Element<M> element) {
        element_ = std::move(element);
        platform::gui::reconcile_state(state_, element_.widget());
        arrange();
    }
    // The widget leaves the view; what its state sends then is returned.
    std::vector<M> drop_state() {
        state_ = platform::gui::WidgetState{};
        std::vector<M> out;
        out.swap(fixture_.later);
        return out;
    }

    platform::gui::CursorShape cursor() const {
        return element_->cursor_shape(state_, layout(), pointer_);
    }
    void paint(platform::gui::Painter& painter, const platform::gui::PaintContext& context) const {
        element_->paint(state_, painter, context, layout(), pointer_);
    }

    platform::gui::Layout layout() const { return platform::gui::Layout(node_, {}); }
    platform::gui::Rect bounds() const { return node_.bounds; }
    const platform::gui::LayoutNode& node() const { return node_; }
    platform::gui::PointerState pointer() const { return pointer_; }
    platform::gui::WidgetState& state() { return state_; }
    const platform::gui::EventOutcome& outcome() const { return fixture_.outcome; }
    platform::gui::FakePointerControl& pointer_control() { return fixture_.pointer; }
    platform::gui::UiWidget<M>& widget() { return element_.widget(); }

private:
    void arrange() {
        platform::gui::LayoutContext context{shared_text_engine(), platform::gui::FontFace{},
                                             16.0f};
        node_ = element_->arrange(state_, platform::gui::LayoutLimits::loose(room_), context);
        node_.move_to(origin_);
    }

    // Declared first, so that it outlives the state: a dropped drag still
    // shows the cursor and ends its gesture through it.
    platform::gui::SinkFixture<M> fixture_;
    platform::gui::Element<M> element_;
    platform::gui::Point origin_;
    platform::gui::Size room_;
    platform::gui::WidgetState state_;
    platform::gui::LayoutNode node_;
    platform::gui::PointerState pointer_;
    platform::gui::TimePoint now_{};
    std::function<void(const M&)> apply_;
};

} // namespace kelvar_ui::testing
