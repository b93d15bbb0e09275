/*
 * Tests the text field end to end through a scripted app, a runtime and a fake clipboard. The app
 * shows the field only after an "open" message, and the same update asks to focus the field by id.
 * Each "input:" message writes the shared value that the next build reads. A listener reports
 * every key press as captured or free. The helpers dispatch named keys or typed characters,
 * stepping the test clock for each, and take() drains the messages received so far.
 */
#include "platform/gui_toolkit/elements/linear.hpp"
#include "platform/gui_toolkit/elements/text_field.hpp"
#include "platform/gui_toolkit/testing/fake_clipboard.hpp"
#include "platform/gui_toolkit/testing/scripted_app.hpp"

#include <gtest/gtest.h>

namespace platform::gui {
namespace {

using M = std::string;

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto app = std::make_unique<ScriptedApp>();
        // Shared by build and react, so a value written by react reaches the field on the next
        // build.
        auto value = std::make_shared<std::string>("organ");
        app->build = [value](const ScriptedApp& a) -> Element<M> {
            auto col = column<M>().spacing(10);
            // Before "open" the column is empty, so no field exists to take keys.
            if (a.variant > 0) {
                col.push(text_field<M>("Search…", *value)
                             .id("search")
                             .size(12)
                             .width(SizeRule::fixed(200))
                             .on_input([](std::string s) { return "input:" + s; })
                             .on_submit("submit"));
            }
            return col;
        };
        app->react = [value](ScriptedApp& a, const M& m) {
            if (m == "open") {
                a.variant = 1;
                return UiTask<M>::focus("search");
            }
            // Strips the "input:" prefix (six characters) and stores the rest as the new value.
            if (m.rfind("input:", 0) == 0) {
                *value = m.substr(6);
            }
            return UiTask<M>::none();
        };
        // Key presses the field leaves alone reach this listener.
        app->listen = [](const ScriptedApp&) {
            return Subscription<M>::listen([](const UiEvent& e, EventStatus s) -> std::optional<M> {
                if (e.kind == EventKind::KeyPressed) {
                    return s == EventStatus::Captured ? "key captured" : "key free";
                }
                return std::nullopt;
            });
        };
        this->value = value;
        rt = std::make_unique<Runtime<ScriptedApp>>(std::move(app), scripted_settings(),
                                                    Size{400, 300},
                                                    RuntimeServices{nullptr, &clipboard});
    }
    void key(NamedKey k, Modifiers m = {}) {
        rt->dispatch(UiEvent::key_pressed(Key::named_key(k), PhysicalKey::Unidentified, "", m),
                     clock.next());
    }
    void type(const std::string& s, Modifiers m = {}) {
        rt->dispatch(UiEvent::key_pressed(Key::from_character(s), PhysicalKey::Unidentified, s, m),
                     clock.next());
    }
    std::vector<M> take() {
        std::vector<M> out;
        out.swap(rt->app().received);
        return out;
    }

    TestClock clock;
    FakeClipboard clipboard;
    std::shared_ptr<std::string> value;
    std::unique_ptr<Runtime<ScriptedApp>> rt;
};

TEST_F(TextFieldTest, FocusTaskReachesAFieldThatTheSameUpdateShows) {
    // With no field shown, the listener sees the key as free.
    type("a");
    EXPECT_EQ(take(), (std::vector<M>{"key free"}));
    // perform runs react on "open", which both shows the field and returns the focus task.
    rt->perform(UiTask<M>::done("open"));
    take();
    type("s"); // the cursor sits at the end after focusing
    // "organs" shows that focusing put the cursor after "organ".
    EXPECT_EQ(take(), (std::vector<M>{"input:organs", "key captured"}));
}

TEST_F(TextFieldTest, EditsPublishTheWholeNewTextAndEnterSubmits) {
    rt->perform(UiTask<M>::done("open"));
    key(NamedKey::Backspace);
    key(NamedKey::Home);
    type("B");
    key(NamedKey::End);
    // The second flag is Control, as the `control` value in the next test shows. Erasing a word
    // backward from the end of "Borga" empties the value.
    key(NamedKey::Backspace, {false, true, false, false}); // a word
    type("x", {false, true, false, false});                // Control-x with nothing selected
    key(NamedKey::Enter);
    std::vector<M> got;
    // Drops the listener's captured notices and keeps only the messages from the field itself.
    for (const M& m : take()) {
        if (m != "key captured") {
            got.push_back(m);
        }
    }
    EXPECT_EQ(got, (std::vector<M>{"open", "input:orga", "input:Borga", "input:", "submit"}));
}

TEST_F(TextFieldTest, SelectionKeysCopyCutAndPasteThroughTheClipboard) {
    rt->perform(UiTask<M>::done("open"));
    Modifiers control{false, true, false, false};
    Modifiers shift{true, false, false, false};
    type("a", control);
    type("c", control);
    EXPECT_EQ(clipboard.text, "organ");
    key(NamedKey::ArrowLeft); // collapses to the start
    // Two Shift-Right presses from offset 0 select "or", so the cut leaves "gan".
    key(NamedKey::ArrowRight, shift);
    key(NamedKey::ArrowRight, shift);
    type("x", control);
    EXPECT_EQ(clipboard.text, "or");
    clipboard.text = "Dr";
    key(NamedKey::End);
    type("v", control);
    // "Dr" is pasted at the end of "gan".
    EXPECT_EQ(*value, "ganDr");
    clipboard.failing = true;
    type("v", control); // a failing clipboard changes nothing
    EXPECT_EQ(*value, "ganDr");
}

TEST_F(TextFieldTest, PressOutsideLeavesTheFieldAndKeysGoFreeAgain) {
    rt->perform(UiTask<M>::done("open"));
    // This point lies outside the 200-pixel-wide field, so the press takes the focus away.
    rt->dispatch(UiEvent::pointer_moved({300, 250}), clock.next());
    rt->dispatch(UiEvent::button_pressed(MouseButton::Left), clock.next());
    take();
    type("q");
    EXPECT_EQ(take(), (std::vector<M>{"key free"}));
    // A press inside focuses it again, with the cursor where it was pressed.
    rt->dispatch(UiEvent::pointer_moved({2, 10}), clock.next());
    rt->dispatch(UiEvent::button_pressed(MouseButton::Left), clock.next());
    rt->dispatch(UiEvent::button_released(MouseButton::Left), clock.next());
    type("q");
    EXPECT_EQ(take(), (std::vector<M>{"input:qorgan", "key captured"}));
}

} // namespace
} // namespace platform::gui
