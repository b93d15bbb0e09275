// The editor as a user and a host meet it through events: closing it mid-way
// leaves nothing sounding and no gesture open, and a host that automates
// parameters while the editor is open is followed within one refresh without
// overwriting the edit under the user's pointer.

#include "kelvar_dsp/note_event.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"
#include "tavlin/testing/editor_frame.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace tavlin::editor {
namespace {

using platform::gui::MouseButton;
using platform::gui::Point;
using platform::gui::RecordedText;
using platform::gui::RecordingPainter;
using platform::gui::Runtime;
using platform::gui::UiEvent;
using testing::EditorFrame;
using Gesture = tavlin::testing::RecordingEditorContext::Gesture;
using namespace std::chrono_literals;

std::optional<RecordedText> text_at(Runtime<TavlinGui>& runtime, std::string_view text) {
    RecordingPainter painter;
    runtime.paint(painter);
    for (const RecordedText& t : painter.texts()) {
        if (t.text == text) {
            return t;
        }
    }
    return std::nullopt;
}

std::vector<std::uint64_t> drain(kelvar_dsp::SharedNoteState& notes) {
    std::vector<std::uint64_t> words;
    notes.try_drain([&](std::uint64_t w) { words.push_back(w); });
    return words;
}

// Where the pointer grabs the knob captioned `label` (its dial, above the caption).
Point knob_grip(Runtime<TavlinGui>& runtime, std::string_view label) {
    const std::optional<RecordedText> caption = text_at(runtime, label);
    EXPECT_TRUE(caption.has_value()) << label;
    return caption ? Point{caption->position.x, caption->position.y - 22.0f} : Point{};
}

struct OpenEditor {
    explicit OpenEditor(EditorFrame& frame)
        : runtime(std::make_unique<Runtime<TavlinGui>>(
              std::make_unique<TavlinGui>(tavlin::testing::handles_of(frame.plugin), frame.session),
              TavlinGui::settings(), frame.session.logical_size,
              platform::gui::RuntimeServices{&frame.pointer, &frame.clipboard})) {}

    void event(const UiEvent& e) {
        now += 16ms;
        runtime->dispatch(e, now);
    }

    std::unique_ptr<Runtime<TavlinGui>> runtime;
    platform::gui::TimePoint now{};
};

TEST(EditorSession, ClosingWhileAKeyIsHeldReleasesIt) {
    EditorFrame frame;
    OpenEditor editor(frame);
    editor.event(UiEvent::pointer_moved({450.0f, 570.0f}));
    editor.event(UiEvent::button_pressed(MouseButton::Left));
    const std::vector<std::uint64_t> pressed = drain(*frame.plugin.note_state);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(kelvar_dsp::note_event_kind(pressed[0]), kelvar_dsp::kNoteOn);
    editor.runtime.reset();
    const std::vector<std::uint64_t> released = drain(*frame.plugin.note_state);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(kelvar_dsp::note_event_kind(released[0]), kelvar_dsp::kNoteOff);
    EXPECT_EQ(kelvar_dsp::note_event_note(released[0]), kelvar_dsp::note_event_note(pressed[0]));
}

TEST(EditorSession, ClosingDuringAKnobDragEndsItsGestureAndShowsThePointer) {
    EditorFrame frame;
    OpenEditor editor(frame);
    const Point grip = knob_grip(*editor.runtime, "Gain");
    editor.event(UiEvent::pointer_moved(grip));
    editor.event(UiEvent::button_pressed(MouseButton::Left));
    editor.event(UiEvent::pointer_moved(grip + Point{0.0f, -30.0f}));
    const auto& gestures = frame.context.recorder.gestures;
    ASSERT_FALSE(gestures.empty());
    EXPECT_EQ(gestures.front().kind, Gesture::Kind::Begin);
    EXPECT_EQ(gestures.front().parameter, &frame.params().gain);
    EXPECT_TRUE(frame.pointer.hidden());
    editor.runtime.reset();
    EXPECT_EQ(gestures.back().kind, Gesture::Kind::End);
    EXPECT_EQ(std::count_if(gestures.begin(), gestures.end(),
                            [](const Gesture& g) { return g.kind == Gesture::Kind::End; }),
              1);
    EXPECT_FALSE(frame.pointer.hidden());
}

TEST(EditorSession, HostAutomationShowsAtTheNextRefreshButNeverMovesTheKnobUnderThePointer) {
    EditorFrame frame;
    OpenEditor editor(frame);
    // A drawbar set by the host shows in the readout after one refresh.
    for (int i = 0; i < 9; ++i) {
        frame.params().upper[i].level.set_value((i + 1) % 9);
    }
    editor.event(UiEvent::of(platform::gui::EventKind::Refresh));
    EXPECT_TRUE(text_at(*editor.runtime, "123 456 780").has_value());

    const Point grip = knob_grip(*editor.runtime, "Click");
    editor.event(UiEvent::pointer_moved(grip));
    editor.event(UiEvent::button_pressed(MouseButton::Left));
    editor.event(UiEvent::pointer_moved(grip + Point{0.0f, -30.0f}));
    const float dragged = frame.params().click.base_normalized_value();
    // The host automates the same parameter meanwhile, and the editor refreshes.
    frame.params().click.set_normalized_value(0.95f);
    editor.event(UiEvent::of(platform::gui::EventKind::Refresh));
    // The drag keeps the pointer at its anchor: the next event is 3 pixels more.
    editor.event(UiEvent::pointer_moved(grip + Point{0.0f, -3.0f}));
    const float after = frame.params().click.base_normalized_value();
    EXPECT_NEAR(after, dragged + 3.0f / 300.0f, 1e-4f)
        << "the drag goes on from where the user had it";
    editor.event(UiEvent::button_released(MouseButton::Left));
    EXPECT_EQ(frame.context.recorder.gestures.back().kind, Gesture::Kind::End);
}

} // namespace
} // namespace tavlin::editor
