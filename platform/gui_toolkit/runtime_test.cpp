/*
 * Drives Runtime with a ScriptedApp and checks its ordering rules: widget states kept across
 * rebuilds by position and type, messages sent by dropped states arriving after the message that
 * dropped them, delivery of those messages when the runtime is destroyed, widget messages before
 * listener messages, listeners never seeing the runtime's own layout rechecks, and paint defaults
 * taken from Settings. Probe is a fixed 50 by 20 widget whose state reports on destruction, making
 * a dropped state visible as a message.
 */
#include "platform/gui_toolkit/elements/button.hpp"
#include "platform/gui_toolkit/elements/linear.hpp"
#include "platform/gui_toolkit/elements/space.hpp"
#include "platform/gui_toolkit/elements/text.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"
#include "platform/gui_toolkit/runtime.hpp"
#include "platform/gui_toolkit/testing/scripted_app.hpp"

#include <gtest/gtest.h>

namespace platform::gui {
namespace {

using M = std::string;

// A 50 x 20 widget with state. A press over it opens something that its
// state must finish when dropped: it sends "<name> ended" then.
class Probe final : public UiWidget<M> {
public:
    // The channel is taken from the sink at press time, so the destructor can still send after the
    // widget that made the state is gone; a state that was never pressed sends nothing.
    struct ProbeState final : StateBase {
        std::string name;
        Channel<M> channel;
        bool open = false;
        ~ProbeState() override {
            if (open) {
                channel.send(name + " ended");
            }
        }
    };

    explicit Probe(std::string name) : name_(std::move(name)) {}

    SizeRules measure() const override { return {SizeRule::fixed(50), SizeRule::fixed(20)}; }
    // The limits are only used to resolve the fixed 50 by 20 size.
    LayoutNode arrange(WidgetState&, const LayoutLimits& limits, LayoutContext&) override {
        return LayoutNode::leaf(limits.resolve(SizeRule::fixed(50), SizeRule::fixed(20), {}));
    }
    void paint(const WidgetState&, Painter&, const PaintContext&, Layout,
               PointerState) const override {}
    // The runtime keeps a state while the widget at that tree position reports the same type;
    // new_state copies the name so that the destructor can name its probe.
    StateType state_type() const override { return StateType::of<ProbeState>(); }
    std::unique_ptr<StateBase> new_state() const override {
        auto s = std::make_unique<ProbeState>();
        s->name = name_;
        return s;
    }
    void handle_event(WidgetState& state, const UiEvent& event, Layout layout, PointerState pointer,
                      EventSink<M>& sink) override {
        // Only a left press inside the probe opens it; capturing marks the event Captured for the
        // application's listeners.
        if (event.is_press(MouseButton::Left) && pointer.is_over(layout.bounds())) {
            ProbeState& s = state.as<ProbeState>();
            s.open = true;
            s.channel = sink.channel();
            sink.publish(name_ + " opened");
            sink.capture();
        }
    }

private:
    std::string name_;
};

class RuntimeTest : public ::testing::Test {
protected:
    // The log pointer is kept before the app moves into the runtime, so a test can still read it
    // after the runtime and app are destroyed.
    std::unique_ptr<Runtime<ScriptedApp>> start(std::unique_ptr<ScriptedApp> app) {
        app_log = app->log;
        return std::make_unique<Runtime<ScriptedApp>>(std::move(app), scripted_settings(),
                                                      Size{400, 300});
    }
    // The move comes first because the press carries no position: the runtime takes the pointer
    // from the last movement. Each event gets a later clock time.
    void click(Runtime<ScriptedApp>& rt, Point p) {
        rt.dispatch(UiEvent::pointer_moved(p), clock.next());
        rt.dispatch(UiEvent::button_pressed(MouseButton::Left), clock.next());
        rt.dispatch(UiEvent::button_released(MouseButton::Left), clock.next());
    }
    // The tests click at y 10 to hit the first probe and at y 30 to hit the second child.
    static std::unique_ptr<ScriptedApp> toggling_app() {
        auto app = std::make_unique<ScriptedApp>();
        app->build = [](const ScriptedApp& a) -> Element<M> {
            auto col = column<M>().push(Probe("first"));
            if (a.variant == 0) {
                col.push(Probe("second"));
            } else {
                col.push(space(SizeRule::fixed(50), SizeRule::fixed(20)));
            }
            return col;
        };
        // A refresh flips the second child between a probe and a space.
        app->listen = [](const ScriptedApp&) {
            return Subscription<M>::listen([](const UiEvent& e, EventStatus) -> std::optional<M> {
                if (e.kind == EventKind::Refresh) {
                    return "toggle";
                }
                return std::nullopt;
            });
        };
        app->react = [](ScriptedApp& a, const M& m) {
            if (m == "toggle") {
                // Flipping between 0 and 1 swaps the second child on every Refresh, since the
                // listener turns each Refresh into "toggle".
                a.variant = 1 - a.variant;
            }
            return UiTask<M>::none();
        };
        return app;
    }

    TestClock clock;
    std::shared_ptr<std::vector<M>> app_log;
};

TEST_F(RuntimeTest, KeepsStatesByTreePositionAndTypeAcrossRebuilds) {
    auto rt = start(toggling_app());
    const StateBase* first = rt->states().children[0].state.get();
    const StateBase* second = rt->states().children[1].state.get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    rt->dispatch(UiEvent::of(EventKind::Refresh), clock.next()); // second becomes a space
    // The space at position 1 has no state, so the probe state there is dropped, while the first
    // probe's state survives the rebuild unchanged.
    EXPECT_EQ(rt->states().children[0].state.get(), first);
    EXPECT_EQ(rt->states().children[1].state.get(), nullptr);

    rt->dispatch(UiEvent::of(EventKind::Refresh), clock.next()); // and a probe again: fresh state
    EXPECT_EQ(rt->states().children[0].state.get(), first);
    // The state dropped earlier is not restored: a new ProbeState is created.
    EXPECT_NE(rt->states().children[1].state.get(), nullptr);
}

TEST_F(RuntimeTest, DroppedStateFinishesWhatItOpenedAfterTheMessageThatChangedTheView) {
    auto rt = start(toggling_app());
    click(*rt, {10, 30}); // the second probe
    rt->dispatch(UiEvent::of(EventKind::Refresh), clock.next());
    // The press sends "second opened". Refresh yields "toggle", whose update and rebuild drop the
    // open second state; its "ended" message joins the queue after the rebuild and is delivered on
    // the next pass of the processing loop.
    EXPECT_EQ(rt->app().received, (std::vector<M>{"second opened", "toggle", "second ended"}));
}

TEST_F(RuntimeTest, ClosingTheRuntimeStillDeliversWhatDroppedStatesSend) {
    auto rt = start(toggling_app());
    click(*rt, {10, 10});
    click(*rt, {10, 30});
    rt.reset();
    // Two "opened" messages come from the clicks; the two "ended" ones come from the runtime's
    // destructor, which drops the states and then hands the queued messages straight to update.
    ASSERT_EQ(app_log->size(), 4u);
    EXPECT_EQ((*app_log)[2], "first ended");
    EXPECT_EQ((*app_log)[3], "second ended");
}

TEST_F(RuntimeTest, WidgetMessagesPrecedeListenerMessagesAndListenersSeeTheCapture) {
    auto app = std::make_unique<ScriptedApp>();
    app->build = [](const ScriptedApp&) -> Element<M> {
        return button<M>(text("Go")).on_press("pressed").width(SizeRule::fixed(80));
    };
    app->listen = [](const ScriptedApp&) {
        return Subscription<M>::listen([](const UiEvent& e, EventStatus s) -> std::optional<M> {
            if (e.is_release(MouseButton::Left)) {
                return s == EventStatus::Captured ? "release captured" : "release ignored";
            }
            return std::nullopt;
        });
    };
    auto rt = start(std::move(app));
    // The first click lands inside the 80-pixel button, so its release is Captured; the second
    // misses everything and stays Ignored. Listeners answer only releases.
    click(*rt, {20, 10});
    click(*rt, {300, 200});
    EXPECT_EQ(rt->app().received,
              (std::vector<M>{"pressed", "release captured", "release ignored"}));
}

TEST_F(RuntimeTest, RefreshReachesListenersButLayoutRechecksNeverDo) {
    auto app = std::make_unique<ScriptedApp>();
    app->build = [](const ScriptedApp&) -> Element<M> {
        return button<M>(text("x")).on_press("p");
    };
    app->listen = [](const ScriptedApp&) {
        return Subscription<M>::listen([](const UiEvent& e, EventStatus) -> std::optional<M> {
            if (e.kind == EventKind::Refresh) {
                return "tick";
            }
            if (e.kind == EventKind::LayoutChanged) {
                return "recheck";
            }
            return std::nullopt;
        });
    };
    auto rt = start(std::move(app));
    rt->dispatch(UiEvent::pointer_moved({5, 5}), clock.next());
    // The update for "tick" rebuilds while the pointer is over the button, so the widgets get a
    // LayoutChanged recheck. The runtime sends that event only to the widgets, never to the
    // subscription, so "recheck" is never produced.
    rt->dispatch(UiEvent::of(EventKind::Refresh), clock.next()); // rebuild rechecks the pointer
    // The resize produces no message and changes the stored window size; with no message there is
    // no pointer recheck.
    rt->dispatch(UiEvent::window_resized({200, 100}), clock.next());
    EXPECT_EQ(rt->app().received, (std::vector<M>{"tick"}));
    EXPECT_EQ(rt->window_size(), (Size{200, 100}));
}

TEST_F(RuntimeTest, TextInheritsTheDefaultColourAndFontFromTheSettings) {
    auto app = std::make_unique<ScriptedApp>();
    app->build = [](const ScriptedApp&) -> Element<M> { return text("Hello"); };
    Settings settings = scripted_settings();
    settings.default_text_colour = Colour::rgb8(1, 2, 3);
    settings.default_text_size = 13;
    Runtime<ScriptedApp> rt(std::move(app), settings, {100, 50});
    RecordingPainter painter;
    rt.paint(painter);
    ASSERT_EQ(painter.texts().size(), 1u);
    EXPECT_EQ(painter.texts()[0].colour, Colour::rgb8(1, 2, 3));
    EXPECT_EQ(painter.texts()[0].font, (FontFace{"Geist", FontWeight::Regular}));
    EXPECT_FLOAT_EQ(painter.texts()[0].size, 13);
    // Nothing in the text element sets a size, so the run takes 13 from the settings, and its line
    // height is 1.3 times that, 16.9.
    EXPECT_FLOAT_EQ(painter.texts()[0].line_height, 13 * 1.3f);
}

} // namespace
} // namespace platform::gui
