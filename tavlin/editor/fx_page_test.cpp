// The effects page under the pointer: source drags that assign only over a
// knob, rack drags that end when the pointer or the focus goes, hovers that
// end with the knob that had them, gestures closed when the editor closes
// mid-drag, and a host that changes values while the editor is open.

#include "kelvar_ui/fx_rack/rack_view.hpp"
#include "kelvar_ui/widgets/knob.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"
#include "tavlin/editor/mod_strip.hpp"
#include "tavlin/testing/editor_frame.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace tavlin::editor {
namespace {

using platform::gui::EventKind;
using platform::gui::MouseButton;
using platform::gui::Point;
using platform::gui::Rect;
using platform::gui::UiEvent;
using testing::EditorFrame;
using Gesture = testing::RecordingEditorContext::Gesture;

constexpr std::uint8_t kFilter = 0;
constexpr std::uint8_t kDistortion = 1;
constexpr std::uint8_t kPedal = 11;
constexpr std::uint8_t kCutoffDestination = 3;

// The window bounds of every widget whose state is a T, in tree order.
template <class T>
void collect_bounds(const platform::gui::WidgetState& state, platform::gui::Layout layout,
                    std::vector<Rect>& out) {
    if (state.type == platform::gui::StateType::of<T>()) {
        out.push_back(layout.bounds());
    }
    const std::size_t n = std::min(state.children.size(), layout.child_count());
    for (std::size_t i = 0; i < n; ++i) {
        collect_bounds<T>(state.children[i], layout.child(i), out);
    }
}

template <class T, class Runtime>
std::vector<Rect> bounds_of(const Runtime& runtime) {
    std::vector<Rect> out;
    collect_bounds<T>(runtime.states(), platform::gui::Layout(runtime.layout(), {}), out);
    return out;
}

Point centre(const Rect& r) {
    return {r.x + r.width / 2.0f, r.y + r.height / 2.0f};
}

// The knobs of the page in tree order: the eight Mix knobs of the chain,
// then the panel's.
std::vector<Rect> knobs(EditorFrame& frame) {
    return bounds_of<kelvar_ui::widgets::KnobState>(frame.runtime);
}

struct EffectsPage : ::testing::Test {
    EffectsPage() {
        frame.send(GuiMessage::select_page(kEffectsPage));
        frame.send(GuiMessage::rack(RackMessage::select(kFilter)));
        // Both slots free, so that a drop has somewhere to go.
        frame.send(GuiMessage::mod(ModMessage::clear_slot(0)));
        frame.send(GuiMessage::mod(ModMessage::clear_slot(1)));
        frame.tick();
    }
    void move_to(Point p) { frame.dispatch(UiEvent::pointer_moved(p)); }
    void press() { frame.dispatch(UiEvent::button_pressed(MouseButton::Left)); }
    void release() { frame.dispatch(UiEvent::button_released(MouseButton::Left)); }
    Rect cutoff_knob() {
        const std::vector<Rect> all = knobs(frame);
        EXPECT_EQ(all.size(), 10u) << "eight Mix knobs, Cutoff and Resonance";
        return all.size() > 8 ? all[8] : Rect{};
    }
    kelvar_ui::modulation::Routes routes() {
        return kelvar_ui::modulation::route_snapshots(frame.params().mod);
    }

    EditorFrame frame;
};

TEST_F(EffectsPage, ASourceDropAssignsOnlyToTheKnobUnderThePointerAtTheRelease) {
    const Rect knob = cutoff_knob();
    const Point away{knob.x - 120.0f, knob.y + 10.0f};

    // Over the knob, then away from it before the release: nothing.
    move_to({60.0f, 60.0f});
    frame.send(GuiMessage::mod(ModMessage::drag_started(kPedal)));
    move_to(centre(knob));
    EXPECT_EQ(frame.gui().mod.hovered_destination, kCutoffDestination);
    move_to(away);
    release();
    EXPECT_FALSE(routes()[0].in_use());
    EXPECT_FALSE(routes()[1].in_use());
    EXPECT_EQ(frame.gui().mod.dragged_source, kelvar_ui::modulation::kNone);
    EXPECT_EQ(frame.gui().mod.selected_source, kelvar_ui::modulation::kNone)
        << "a release far from the press selects nothing";

    // Released over it: slot 1 routes the pedal to the cutoff at 0.5.
    move_to({60.0f, 60.0f});
    frame.send(GuiMessage::mod(ModMessage::drag_started(kPedal)));
    move_to(centre(knob));
    release();
    EXPECT_EQ(routes()[0].source, kPedal);
    EXPECT_EQ(routes()[0].destination, kCutoffDestination);
    EXPECT_FLOAT_EQ(routes()[0].amount, 0.5f);
}

TEST_F(EffectsPage, AKnobThatGoesAwayUnderThePointerEndsItsHover) {
    move_to(centre(cutoff_knob()));
    EXPECT_EQ(frame.gui().mod.hovered_destination, kCutoffDestination);
    frame.send(GuiMessage::rack(RackMessage::select(kDistortion)));
    frame.tick();
    EXPECT_NE(frame.gui().mod.hovered_destination, kCutoffDestination);
    // A drop now lands nowhere.
    frame.send(GuiMessage::mod(ModMessage::drag_started(kPedal)));
    release();
    EXPECT_FALSE(routes()[0].in_use());
}

TEST_F(EffectsPage, ARackDragThatLosesThePointerOrTheFocusEndsWithoutAReorder) {
    const auto order = frame.params().fx.effect_order();
    for (const EventKind lost : {EventKind::PointerLeft, EventKind::WindowUnfocused}) {
        frame.send(GuiMessage::rack(RackMessage::grip_pressed(order[1])));
        frame.send(GuiMessage::rack(RackMessage::hover_row(5)));
        frame.dispatch(UiEvent::of(lost));
        EXPECT_EQ(frame.gui().rack.dragged, kelvar_ui::fx_rack::kNoEffect);
        release();
        EXPECT_EQ(frame.params().fx.effect_order(), order);
    }
}

TEST_F(EffectsPage, ADropOnAHoveredRowReordersTheRack) {
    const auto before = frame.params().fx.effect_order();
    frame.send(GuiMessage::rack(RackMessage::grip_pressed(before[1])));
    frame.send(GuiMessage::rack(RackMessage::hover_row(5)));
    release();
    const auto after = frame.params().fx.effect_order();
    EXPECT_EQ(after[5], before[1]);
    EXPECT_EQ(after[1], before[2]);
}

// The host automates the cutoff while the user drags its knob: the drag goes
// on from where the user has it; once it ends, the page shows the host's value.
TEST_F(EffectsPage, AHostChangeNeverOverwritesAKnobUnderTheUsersPointer) {
    auto& cutoff = frame.params().fx.filter.cutoff;
    const Point at = centre(cutoff_knob());
    move_to(at);
    press();
    move_to({at.x, at.y - 30.0f});
    const float dragged = cutoff.normalized_value();
    cutoff.set_normalized_value(0.95f); // automation
    frame.tick();
    // The cursor is held at the press, so every step is measured from there.
    move_to({at.x, at.y - 30.0f});
    EXPECT_NEAR(cutoff.normalized_value(), dragged + 0.1f, 1e-3f);
    release();

    cutoff.set_normalized_value(0.95f);
    frame.send(GuiMessage::rack(RackMessage::select(kFilter)));
    frame.tick();
    platform::gui::RecordingPainter painter;
    frame.runtime.paint(painter);
    const std::string shown = cutoff.normalized_to_text(0.95f, true);
    const auto texts = painter.texts();
    EXPECT_TRUE(
        std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.text == shown; }))
        << "the pad's X readout shows " << shown;
}

// The editor as a host opens it, closed while the pointer still holds a drag.
struct ClosingEditor {
    OrganPlugin plugin;
    testing::RecordingEditorContext context;
    platform::host::EditorWindowState window_state;
    platform::gui::FakeClipboard clipboard;
    platform::gui::FakePointerControl pointer;
    platform::gui::x11::EditorSession session{
        context, window_state, clipboard, pointer, {900.0f, 580.0f}};
    platform::gui::TimePoint now{std::chrono::seconds(10)};
    std::unique_ptr<platform::gui::Runtime<TavlinGui>> runtime;

    ClosingEditor() {
        auto gui = std::make_unique<TavlinGui>(testing::handles_of(plugin), session);
        gui->clock = [this] { return now; };
        gui->page = kEffectsPage;
        runtime = std::make_unique<platform::gui::Runtime<TavlinGui>>(
            std::move(gui), TavlinGui::settings(), session.logical_size,
            platform::gui::RuntimeServices{&pointer, &clipboard});
    }
    void dispatch(const UiEvent& e) {
        now += std::chrono::milliseconds(16);
        runtime->dispatch(e, now);
    }
    int count(Gesture::Kind kind) const {
        return static_cast<int>(std::count_if(context.gestures.begin(), context.gestures.end(),
                                              [kind](const Gesture& g) { return g.kind == kind; }));
    }
};

TEST(ClosingTheEditor, LeavesNoGestureOpenAndTheCursorShownWhateverDragIsHeld) {
    // A panel knob, a row's Mix knob, and a rack drag by the grip (whose
    // release would come too late) with a Mix knob held as well.
    for (const int which : {0, 1, 2}) {
        ClosingEditor editor;
        const std::vector<Rect> all = bounds_of<kelvar_ui::widgets::KnobState>(*editor.runtime);
        ASSERT_GE(all.size(), 9u);
        if (which == 2) {
            const std::uint8_t first = editor.plugin.params->fx.effect_order()[0];
            editor.runtime->perform(platform::gui::UiTask<GuiMessage>::done(
                GuiMessage::rack(RackMessage::grip_pressed(first))));
        }
        // The rotary's row: an effect that is on, so its Mix knob takes the drag.
        const auto order = editor.plugin.params->fx.effect_order();
        const auto rotary_row = static_cast<std::size_t>(
            std::find(order.begin(), order.end(), std::uint8_t{7}) - order.begin());
        const Point at = centre(which == 0 ? all[8] : all[rotary_row]);
        editor.dispatch(UiEvent::pointer_moved(at));
        editor.dispatch(UiEvent::button_pressed(MouseButton::Left));
        editor.dispatch(UiEvent::pointer_moved({at.x, at.y - 20.0f}));
        if (which < 2) {
            EXPECT_EQ(editor.count(Gesture::Kind::Begin), 1) << which;
            EXPECT_TRUE(editor.pointer.hidden());
        }
        editor.runtime.reset();
        EXPECT_EQ(editor.count(Gesture::Kind::Begin), editor.count(Gesture::Kind::End)) << which;
        EXPECT_FALSE(editor.pointer.hidden()) << which;
    }
}

TEST(ModStrip, PolarityFollowsTheSourceAndTheFlip) {
    OrganPlugin plugin;
    auto& slot = plugin.params->mod.slots[0];
    EXPECT_EQ(polarity_look(slot).face, "+") << "the mod wheel swings one way";
    EXPECT_EQ(polarity_look(slot).tooltip, "Swings one way: click for both");
    slot.flip.set_normalized_value(1.0f);
    EXPECT_EQ(polarity_look(slot).face, "\u00B1");
    EXPECT_EQ(polarity_look(slot).tooltip, "Swings both ways: click for one way");
    slot.src.set_value(2); // LFO 1
    EXPECT_EQ(polarity_look(slot).face, "+");
    slot.flip.set_normalized_value(0.0f);
    EXPECT_EQ(polarity_look(slot).face, "\u00B1");
}

} // namespace
} // namespace tavlin::editor
