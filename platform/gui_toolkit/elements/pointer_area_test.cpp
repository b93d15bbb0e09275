/*
 * Drives PointerArea through a scripted runtime and checks the exact order of messages the
 * application receives. Each view is built from the app's variant counter. A Refresh event is
 * turned into the "refresh" message, which bumps the variant and so forces a rebuild into a
 * different view. take() drains the received messages between steps.
 */
#include "platform/gui_toolkit/elements/layer_stack.hpp"
#include "platform/gui_toolkit/elements/linear.hpp"
#include "platform/gui_toolkit/elements/pointer_area.hpp"
#include "platform/gui_toolkit/elements/space.hpp"
#include "platform/gui_toolkit/testing/scripted_app.hpp"

#include <gtest/gtest.h>

namespace platform::gui {
namespace {

using M = std::string;

// A fixed-size area whose messages all carry its name, so the expected lists show which area sent
// what; moves carry the relative position cut to whole numbers.
Element<M> area(const std::string& name, float w, float h) {
    return pointer_area<M>(space(SizeRule::fixed(w), SizeRule::fixed(h)))
        .on_enter(name + " enter")
        .on_exit(name + " exit")
        .on_press(name + " press")
        .on_release(name + " release")
        .on_move([name](Point p) {
            return name + " move " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
        })
        .cursor(CursorShape::OpenHand);
}

class PointerAreaTest : public ::testing::Test {
protected:
    void start(std::function<Element<M>(const ScriptedApp&)> build) {
        auto app = std::make_unique<ScriptedApp>();
        app->build = std::move(build);
        app->react = [](ScriptedApp& a, const M& m) {
            if (m == "refresh") {
                ++a.variant;
            }
            return UiTask<M>::none();
        };
        app->listen = [](const ScriptedApp&) {
            return Subscription<M>::listen([](const UiEvent& e, EventStatus) -> std::optional<M> {
                if (e.kind == EventKind::Refresh) {
                    return "refresh";
                }
                return std::nullopt;
            });
        };
        // A shared handle to the app's log, so the test can still read it after the runtime and
        // the app are destroyed.
        log = app->log;
        rt = std::make_unique<Runtime<ScriptedApp>>(std::move(app), scripted_settings(),
                                                    Size{300, 200});
    }
    void move(Point p) { rt->dispatch(UiEvent::pointer_moved(p), clock.next()); }
    std::vector<M> take() {
        std::vector<M> out;
        out.swap(rt->app().received);
        return out;
    }

    TestClock clock;
    std::unique_ptr<Runtime<ScriptedApp>> rt;
    std::shared_ptr<std::vector<M>> log;
};

TEST_F(PointerAreaTest, EnterMoveExitPressAndReleaseWithPositionsRelativeToTheArea) {
    start([](const ScriptedApp&) -> Element<M> {
        return column<M>()
            .push(space(SizeRule::fixed(10), SizeRule::fixed(20)))
            .push(area("a", 100, 40));
    });
    // The area lies at y 20 to 60 under the 20-high space, so (5, 5) sends nothing, and (30, 25)
    // enters and moves at (30, 25 - 20).
    move({5, 5});
    move({30, 25});
    rt->dispatch(UiEvent::button_pressed(MouseButton::Left), clock.next());
    rt->dispatch(UiEvent::button_released(MouseButton::Left), clock.next());
    rt->dispatch(UiEvent::button_pressed(MouseButton::Right), clock.next()); // not the left button
    EXPECT_EQ(rt->cursor_shape(), CursorShape::OpenHand);
    rt->dispatch(UiEvent::pointer_left(), clock.next());
    EXPECT_EQ(take(), (std::vector<M>{"a enter", "a move 30,5", "a press", "a release", "a exit"}));
    EXPECT_EQ(rt->cursor_shape(), CursorShape::None);
}

TEST_F(PointerAreaTest, AnAreaThatVanishesUnderThePointerSendsItsExit) {
    start([](const ScriptedApp& a) -> Element<M> {
        if (a.variant == 0) {
            return row<M>().push(area("a", 100, 40));
        }
        return row<M>().push(space(SizeRule::fixed(100), SizeRule::fixed(40)));
    });
    move({50, 20});
    // The rebuild drops the area's state, so its exit arrives after the refresh message that
    // caused it.
    rt->dispatch(UiEvent::of(EventKind::Refresh), clock.next());
    EXPECT_EQ(take(), (std::vector<M>{"a enter", "a move 50,20", "refresh", "a exit"}));
}

TEST_F(PointerAreaTest, AnAreaThatMovesAwayFromAStillPointerSendsItsExitAndTheNewOneItsEnter) {
    start([](const ScriptedApp& a) -> Element<M> {
        // The view shifts: b moves under the pointer where a was.
        auto r = row<M>();
        if (a.variant > 0) {
            r.push(area("b", 100, 40));
        }
        r.push(area("a", 100, 40));
        return r;
    });
    move({50, 20});
    take();
    rt->dispatch(UiEvent::of(EventKind::Refresh), clock.next());
    // The first slot keeps its state, but its exit message changes from a's to b's, so reconcile
    // ends a's hover; the layout pass then enters b without a move message.
    EXPECT_EQ(take(), (std::vector<M>{"refresh", "a exit", "b enter"}));
    move({150, 20});
    // a, now spanning x 100 to 200, is entered fresh and reports (150 - 100, 20).
    EXPECT_EQ(take(), (std::vector<M>{"b exit", "a enter", "a move 50,20"}));
}

TEST_F(PointerAreaTest, ClosingTheWindowWhileHoveredSendsTheExit) {
    start([](const ScriptedApp&) -> Element<M> { return area("a", 100, 40); });
    move({10, 10});
    // Destroying the runtime drops the hovered area's state, whose destructor sends the exit.
    rt.reset();
    EXPECT_EQ(log->back(), "a exit");
}

TEST_F(PointerAreaTest, EveryLayerOfAStackSeesThePointer) {
    start([](const ScriptedApp&) -> Element<M> {
        return layer_stack<M>().push(area("below", 100, 40)).push(area("above", 100, 40));
    });
    move({10, 10});
    // The top layer gets the event first and captures the press, so the lower one publishes enter
    // and move but no press.
    rt->dispatch(UiEvent::button_pressed(MouseButton::Left), clock.next());
    // Both are told about the pointer; the press goes to the top one, which takes it.
    EXPECT_EQ(take(), (std::vector<M>{"above enter", "above move 10,10", "below enter",
                                      "below move 10,10", "above press"}));
}

} // namespace
} // namespace platform::gui
