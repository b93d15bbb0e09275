// A control dropped in the middle of its drag still ends the host gesture and
// shows the cursor: through the view's message mapping, the editor's update
// and the editor context, whether the view changed shape or the window closed.

#include "kelvar_ui/widgets/open_gesture.hpp"
#include "kelvar_ui/widgets/slider_drag.hpp"
#include "platform/gui_toolkit/elements/linear.hpp"
#include "platform/gui_toolkit/elements/space.hpp"
#include "platform/gui_toolkit/runtime.hpp"
#include "platform/gui_toolkit/testing/fake_pointer_control.hpp"
#include "platform/gui_toolkit/text/embedded_fonts.hpp"

#include <gtest/gtest.h>

namespace kelvar_ui::widgets {
namespace {

using namespace platform::gui;
using namespace platform::params;

// Stands in for the host: each begin, set and end call is appended to calls, so a test can compare
// the exact sequence that reached the host.
class RecordingContext final : public platform::host::EditorContext {
public:
    platform::host::HostApiKind host_api() const override {
        return platform::host::HostApiKind::Clap;
    }
    void begin_set_parameter(const ParamHandle&) override { calls.push_back("begin"); }
    void set_parameter_normalized(const ParamHandle&, double v) override {
        // Keeps four characters of to_string's six-decimal output: 0.25 gives "0.25" and 0.5 gives
        // "0.50".
        calls.push_back("set " + std::to_string(v).substr(0, 4));
    }
    void end_set_parameter(const ParamHandle&) override { calls.push_back("end"); }
    std::vector<std::string> calls;
};

// A 100 x 20 slider: a press starts a fine (hidden-cursor) drag, a release ends it.
class TestSlider final : public UiWidget<ParamEdit> {
public:
    explicit TestSlider(ParamHandle param) : param_(param) {}
    // The drag lives in per-widget state, not in the widget itself, so it is that state being
    // dropped that the tests expect to end the gesture.
    struct State final : StateBase {
        SliderDrag drag;
    };
    SizeRules measure() const override { return {SizeRule::fixed(100), SizeRule::fixed(20)}; }
    LayoutNode arrange(WidgetState&, const LayoutLimits& l, LayoutContext&) override {
        return LayoutNode::leaf(l.resolve(SizeRule::fixed(100), SizeRule::fixed(20), {}));
    }
    void paint(const WidgetState&, Painter&, const PaintContext&, Layout,
               PointerState) const override {}
    StateType state_type() const override { return StateType::of<State>(); }
    std::unique_ptr<StateBase> new_state() const override { return std::make_unique<State>(); }
    void handle_event(WidgetState& state, const UiEvent& event, Layout layout, PointerState pointer,
                      EventSink<ParamEdit>& sink) override {
        SliderDrag& drag = state.as<State>().drag;
        // Only a left press inside the slider's bounds starts a drag, and the event is then marked
        // captured.
        if (event.is_press(MouseButton::Left) && pointer.is_over(layout.bounds())) {
            begin_drag_float(sink, drag, param_, true, true, pointer.position->x,
                             pointer.position->y, 0.0f);
            sink.capture();
        } else if (event.is_release(MouseButton::Left) && drag.dragging()) {
            end_drag(sink, drag);
        }
    }

private:
    ParamHandle param_;
};

// Slider edits come back wrapped in Message, and update hands them to ParamEdit::apply on the
// recording context. A toggle message instead swaps the slider for a space of the same size.
struct Editor {
    struct Message {
        ParamEdit edit;
        bool toggle = false;
    };
    RecordingContext* context = nullptr;
    ParamHandle param;
    bool show_slider = true;

    UiTask<Message> update(Message m) {
        if (m.toggle) {
            show_slider = !show_slider;
        } else {
            ParamEdit::apply(*context, m.edit);
        }
        return UiTask<Message>::none();
    }
    Element<Message> view() const {
        auto col = column<Message>();
        if (show_slider) {
            col.push(Element<ParamEdit>(TestSlider(param)).map<Message>([](ParamEdit e) {
                return Message{e, false};
            }));
        } else {
            // The space has the slider's size but is a different element, so the slider's state
            // has nothing to carry over to and is dropped.
            col.push(space(SizeRule::fixed(100), SizeRule::fixed(20)));
        }
        return col;
    }
    Subscription<Message> subscription() const {
        // Turns each Refresh event into a toggle message, so a test can change the view mid-drag
        // through the runtime's normal dispatch.
        return Subscription<Message>::listen(
            [](const UiEvent& e, EventStatus) -> std::optional<Message> {
                if (e.kind == EventKind::Refresh) {
                    return Message{{}, true};
                }
                return std::nullopt;
            });
    }
};

class DroppedGesture : public ::testing::Test {
protected:
    // Each test starts mid-drag: the pointer rests at (10, 10) inside the slider's area and the
    // left button is down, so Begin has been sent and the cursor is hidden.
    std::unique_ptr<Runtime<Editor>> start() {
        auto editor = std::make_unique<Editor>();
        editor->context = &context;
        editor->param = ParamHandle(param);
        Settings settings;
        settings.fonts.push_back(embedded_font(EmbeddedFontId::GeistRegular).bytes);
        // The fake pointer control is passed in so that tests can read whether the cursor is
        // hidden.
        auto rt = std::make_unique<Runtime<Editor>>(std::move(editor), settings, Size{200, 100},
                                                    RuntimeServices{&pointer, nullptr});
        rt->dispatch(UiEvent::pointer_moved({10, 10}), now += std::chrono::seconds(1));
        rt->dispatch(UiEvent::button_pressed(MouseButton::Left), now += std::chrono::seconds(1));
        return rt;
    }

    // These are fixture members so they outlive the runtime, which holds pointers to the context
    // (through the editor) and to the pointer control.
    RecordingContext context;
    FakePointerControl pointer;
    ContinuousParameter param{"Amount", 0.0f, FloatValueRange::linear(0, 1)};
    TimePoint now{};
};

TEST_F(DroppedGesture, ViewChangingShapeMidDragEndsTheGestureAndShowsTheCursor) {
    auto rt = start();
    EXPECT_EQ(context.calls, (std::vector<std::string>{"begin"}));
    EXPECT_TRUE(pointer.hidden());
    // The Refresh becomes a toggle and the slider leaves the view. Its dropped state then sends
    // End, which reaches update and the context.
    rt->dispatch(UiEvent::of(EventKind::Refresh), now += std::chrono::seconds(1));
    EXPECT_EQ(context.calls, (std::vector<std::string>{"begin", "end"}));
    EXPECT_FALSE(pointer.hidden());
    // The release that follows finds no drag: no second End.
    rt->dispatch(UiEvent::button_released(MouseButton::Left), now += std::chrono::seconds(1));
    EXPECT_EQ(context.calls.size(), 2u);
}

TEST_F(DroppedGesture, ClosingTheEditorMidDragEndsTheGestureAndShowsTheCursor) {
    auto rt = start();
    // Destroying the runtime drops every widget state. The End sent on the way must still reach
    // the context, which is still alive as a fixture member.
    rt.reset();
    EXPECT_EQ(context.calls, (std::vector<std::string>{"begin", "end"}));
    EXPECT_FALSE(pointer.hidden());
}

TEST(ParamEditApply, SetOnceIsBeginSetEndOnTheContext) {
    RecordingContext context;
    ContinuousParameter p("P", 0.0f, FloatValueRange::linear(0, 1));
    // SetOnce expands to three host calls and a plain Set to one, hence four calls in all.
    ParamEdit::apply(context, ParamEdit::set_once(ParamHandle(p), 0.25f));
    ParamEdit::apply(context, ParamEdit::set(ParamHandle(p), 0.5f));
    EXPECT_EQ(context.calls, (std::vector<std::string>{"begin", "set 0.25", "end", "set 0.50"}));
}

} // namespace
} // namespace kelvar_ui::widgets
