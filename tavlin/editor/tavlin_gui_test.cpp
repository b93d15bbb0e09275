// The editor application's update as tables of messages and what must follow
// them: the parameter gestures handed to the host, the notices and the state.

#include "kelvar_dsp/note_event.hpp"
#include "tavlin/editor/start_page.hpp"
#include "tavlin/presets/factory_bank.hpp"
#include "tavlin/presets/preset_changes.hpp"
#include "tavlin/presets/preset_text.hpp"
#include "tavlin/testing/editor_frame.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>

// Browser messages carry the query string through nested variants; GCC 12 at
// -O3 reports the string of an inactive alternative as maybe uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace tavlin::editor {
namespace {

using kelvar_dsp::params::fx::ParamChange;
using kelvar_dsp::presets::PresetBrowserMessage;
using presets::FactoryPreset;
using testing::EditorFrame;
using namespace std::chrono_literals;
using Gesture = tavlin::testing::RecordingEditorContext::Gesture;

// Wraps a browser variant in the shell message that the editor's update takes, so a test sends a
// browser action by the same path a click in the browser would take.
GuiMessage browse(const PresetBrowserMessage::Variant& m) {
    return GuiMessage::shell(ShellMessage::browser(PresetBrowserMessage{m}));
}

// The live sound equals what loading `record` sets (the selector aside).
bool holds_sound(params::OrganParams& params, const kelvar_dsp::presets::PresetRecord& record) {
    // preset_param_changes lists every change that loading `record` would make against the live
    // parameters, with kNotFromBank keeping the selector out of the list; an empty or all-equal
    // list means the live sound already is the preset.
    return !differs_from_preset(
        presets::preset_param_changes(record, params, presets::kNotFromBank));
}

// The factory preset in its clipboard text form, ready to be put on a test clipboard and pasted.
std::string preset_text_of(std::uint8_t index) {
    return presets::write_preset_text(FactoryPreset::record(index));
}

TEST(TavlinGui, ABrowserChoiceLoadsTheFactoryPresetWithItsSelectorAsOneGestureEach) {
    EditorFrame frame;
    // Selecting index 12 in the browser loads that factory preset and also moves the preset
    // selector to 12.
    frame.send(browse(PresetBrowserMessage::Select{12}));
    EXPECT_EQ(frame.params().preset.base_value(), 12);
    EXPECT_TRUE(holds_sound(frame.params(), FactoryPreset::record(12)));
    const auto& gestures = frame.context.recorder.gestures;
    // Each written parameter reaches the host as one Begin, Set, End triple. The paste test below
    // sees 106 triples for a load without the selector, and this load sees 107.
    ASSERT_EQ(gestures.size(), 107u * 3u);
    for (std::size_t i = 0; i < gestures.size(); i += 3) {
        EXPECT_EQ(gestures[i].kind, Gesture::Kind::Begin);
        EXPECT_EQ(gestures[i + 1].kind, Gesture::Kind::Set);
        EXPECT_EQ(gestures[i + 2].kind, Gesture::Kind::End);
    }
    // The selection is also kept as pending in the shell, and preset_applied counts the loads the
    // audio side has to pick up.
    EXPECT_EQ(frame.gui().shell.pending_preset, 12);
    EXPECT_EQ(frame.params().preset_applied.load(), 1) << "the audio thread is told";
    // Straight after a load the live sound equals the preset, so the first Tick leaves the
    // modified mark clear.
    frame.tick();
    EXPECT_FALSE(frame.gui().modified);
}

TEST(TavlinGui, TheModifiedMarkFollowsTicksAndStepsOfTheParameters) {
    EditorFrame frame;
    frame.tick();
    EXPECT_FALSE(frame.gui().modified) << "the defaults are the Init sound";
    // Each step starts from the stored normalized value of `click`, so the two offsets below are
    // measured against the Init sound.
    const float click = frame.params().click.base_normalized_value();
    // 0.00009 is under the 1e-4 tolerance, so the next Tick still finds no difference.
    frame.params().click.set_normalized_value(click + 0.00009f);
    frame.tick();
    EXPECT_FALSE(frame.gui().modified) << "within 1e-4";
    // 0.0002 exceeds the tolerance, but the mark only changes when a Tick compares, so it stays
    // clear until the Tick below.
    frame.params().click.set_normalized_value(click + 0.0002f);
    EXPECT_FALSE(frame.gui().modified) << "only a Tick looks";
    frame.tick();
    EXPECT_TRUE(frame.gui().modified);
    // Click goes back to its stored value, so any mark after the next Tick comes only from the
    // rack slot change.
    frame.params().click.set_normalized_value(click);
    frame.params().fx.order[0].kind.set_value(8); // the rack order is part of the sound
    frame.tick();
    EXPECT_TRUE(frame.gui().modified);
    // Host modulation is no change of the stored sound.
    frame.params().fx.order[0].kind.set_value(frame.params().fx.order[0].kind.default_value());
    // The offset leaves the stored value alone, so the comparison on the next Tick finds the Init
    // sound and clears the mark again.
    frame.params().click.set_modulation_offset(0.3f);
    frame.tick();
    EXPECT_FALSE(frame.gui().modified);
}

// A stepped parameter is compared after rounding to its step, not by raw distance.
TEST(TavlinGui, AnEntryBetweenTwoStepsIsComparedOnItsStep) {
    params::OrganParams params;
    params.upper[0].level.set_value(4);
    const platform::params::ParamHandle bar(params.upper[0].level);
    // `step` is the normalized width of one plain unit. With the level at 4, 4 plus 0.4 of a step
    // rounds back to 4, so it matches; 4 plus 0.6 of a step rounds to 5, so it differs.
    const float four = bar.plain_to_normalized(4.0f);
    const float step = bar.plain_to_normalized(1.0f) - bar.plain_to_normalized(0.0f);
    EXPECT_FALSE(differs_from_preset(std::vector<ParamChange>{{bar, four + 0.4f * step}}));
    EXPECT_TRUE(differs_from_preset(std::vector<ParamChange>{{bar, four + 0.6f * step}}));
    // An empty change list never differs.
    EXPECT_FALSE(differs_from_preset({}));
}

TEST(TavlinGui, PastingASoundAppliesItWithoutTheSelector) {
    EditorFrame frame;
    frame.clipboard.text = preset_text_of(7);
    frame.send(GuiMessage::paste_preset());
    EXPECT_TRUE(holds_sound(frame.params(), FactoryPreset::record(7)));
    // A paste never touches the selector, so it keeps its default of 0. One fewer parameter is
    // written than in a browser load.
    EXPECT_EQ(frame.params().preset.base_value(), 0);
    EXPECT_EQ(frame.context.recorder.gestures.size(), 106u * 3u);
    const auto& notice = frame.gui().shell.notice;
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, "Pasted");
    EXPECT_FALSE(notice->is_error);
    // The success notice lasts 1500 ms from the frame's clock.
    EXPECT_EQ(notice->deadline, frame.now + 1500ms);
    EXPECT_EQ(frame.params().preset_applied.load(), 1);
}

TEST(TavlinGui, EachPasteFailureShowsItsNoticesAndChangesNothing) {
    // Each case picks one way the clipboard can fail: unreachable makes opening fail, failing
    // alone makes reading fail, and the last two fail only on the text itself.
    struct Case {
        const char* clipboard_text;
        bool failing;
        bool unreachable;
        std::string error;
    };
    const Case cases[] = {
        {"", true, true, "Paste failed: clipboard open failed: unavailable"},
        {"", true, false, "Paste failed: clipboard read failed: unavailable"},
        {"", false, false, "Paste failed: the clipboard is empty"},
        {"shopping list\neggs\n", false, false,
         "Paste failed: the clipboard doesn't hold a Tavlin sound"},
    };
    for (const Case& c : cases) {
        // A fresh frame per case, so no gesture or notice carries over between cases.
        EditorFrame frame;
        frame.clipboard.text = c.clipboard_text;
        frame.clipboard.failing = c.failing;
        frame.clipboard.unreachable = c.unreachable;
        // A prior "Copied" notice is put up first, so the test shows a failed paste replaces it.
        frame.gui().shell.show_notice("Copied", false, frame.now);
        frame.send(GuiMessage::paste_preset());
        // A failed paste writes no parameter at all.
        EXPECT_TRUE(frame.context.recorder.gestures.empty()) << c.error;
        ASSERT_TRUE(frame.gui().shell.notice);
        EXPECT_EQ(frame.gui().shell.notice->text, "Paste failed");
        EXPECT_TRUE(frame.gui().shell.notice->is_error);
        // The short shell notice only says "Paste failed"; the full reason is shown through the
        // modulation panel's error, which lasts 4 s.
        const auto* error = frame.gui().mod.shown_error(frame.now);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->text, c.error);
        EXPECT_EQ(error->deadline, frame.now + 4s);
    }
}

TEST(TavlinGui, CopyPutsTheLiveSoundOnTheClipboardOrShowsWhyNot) {
    EditorFrame frame;
    frame.send(browse(PresetBrowserMessage::Select{20}));
    frame.send(GuiMessage::copy_preset());
    // The copied text of factory preset 20 has 87 line breaks.
    EXPECT_EQ(std::count(frame.clipboard.text.begin(), frame.clipboard.text.end(), '\n'), 87);
    EXPECT_EQ(frame.gui().shell.notice->text, "Copied");
    // The count is still just the triples from the browser selection, so the copy wrote no
    // parameter.
    EXPECT_TRUE(frame.context.recorder.gestures.size() == 107u * 3u) << "copying changes nothing";
    // What was copied pastes back as the same sound.
    EditorFrame other;
    other.clipboard.text = frame.clipboard.text;
    other.send(GuiMessage::paste_preset());
    EXPECT_TRUE(holds_sound(other.params(), FactoryPreset::record(20)));

    // Copy has two failure points: opening the clipboard when it is unreachable, otherwise writing
    // to it.
    for (const bool unreachable : {true, false}) {
        EditorFrame failing;
        failing.clipboard.failing = true;
        failing.clipboard.unreachable = unreachable;
        failing.send(GuiMessage::copy_preset());
        EXPECT_EQ(failing.gui().shell.notice->text, "Copy failed");
        EXPECT_TRUE(failing.gui().shell.notice->is_error);
        EXPECT_EQ(failing.gui().mod.shown_error(failing.now)->text,
                  unreachable ? "Copy failed: clipboard open failed: unavailable"
                              : "Copy failed: clipboard write failed: unavailable");
    }
}

TEST(TavlinGui, ModulationMessagesAssignAndClearRoutes) {
    EditorFrame frame;
    auto& mod = frame.params().mod;
    // Clearing slot 0 first leaves it free, with destination 0, so the drag below lands in slot 0.
    frame.send(GuiMessage::mod(ModMessage::clear_slot(0)));
    EXPECT_EQ(mod.slots[0].dst.value(), 0);
    // The cursor position is sent before the drag starts, so the drag has a point to start from.
    frame.send(GuiMessage::mod(ModMessage::cursor_moved(300.0f, 200.0f)));
    // A drag of source 11 over destination 3, released, writes the route into the free slot with
    // amount 0.5.
    frame.send(GuiMessage::mod(ModMessage::drag_started(11)));
    frame.send(GuiMessage::mod(ModMessage::hover_destination(3)));
    frame.send(GuiMessage::mod(ModMessage::drag_released()));
    EXPECT_EQ(mod.slots[0].src.value(), 11);
    EXPECT_EQ(mod.slots[0].dst.value(), 3);
    EXPECT_FLOAT_EQ(mod.slots[0].amt.value(), 0.5f);
    // Both slots in use now: the next assignment is refused with the notice.
    frame.send(GuiMessage::mod(ModMessage::drag_started(6)));
    frame.send(GuiMessage::mod(ModMessage::hover_destination(4)));
    frame.send(GuiMessage::mod(ModMessage::drag_released()));
    // Slot 1 still routes to destination 1, so the refused drop wrote nothing.
    EXPECT_EQ(mod.slots[1].dst.value(), 1);
    EXPECT_EQ(frame.gui().mod.shown_error(frame.now)->text,
              "All 2 slots are in use: clear one first");
    // A strip control's gesture travels as a modulation message.
    frame.send(GuiMessage::mod(ModMessage::param(
        ParamEdit::set_once(platform::params::ParamHandle(mod.slots[1].byp), 1.0f))));
    EXPECT_TRUE(mod.slots[1].byp.value());
}

TEST(TavlinGui, SelectingAPageClearsThePinTheHoverAndTheHighlight) {
    EditorFrame frame;
    auto& m = frame.gui().mod;
    // All four pieces of modulation view state are set by hand before the page change.
    m.pinned = 1;
    m.hovered_destination = 3;
    m.route_highlight = {3, frame.now + 3s};
    m.selected_source = 6;
    // Changing page drops the pin, the hover and the timed highlight, but keeps the selected
    // source.
    frame.send(GuiMessage::select_page(1));
    EXPECT_EQ(frame.gui().page, 1u);
    EXPECT_FALSE(m.pinned);
    EXPECT_EQ(m.hovered_destination, kelvar_ui::modulation::kNone);
    EXPECT_FALSE(m.route_highlight.deadline);
    EXPECT_EQ(m.selected_source, 6);
}

TEST(TavlinGui, RackMessagesReorderTheRack) {
    EditorFrame frame;
    // Distortion (kind 1) is grabbed and dropped on row 5, so it moves down and the kinds between
    // shift up one row.
    frame.send(GuiMessage::rack(RackMessage::grip_pressed(1)));
    frame.send(GuiMessage::rack(RackMessage::hover_row(5)));
    frame.send(GuiMessage::rack(RackMessage::drop()));
    EXPECT_EQ(frame.params().fx.effect_order(),
              (kelvar_dsp::effects::EffectOrder{0, 6, 2, 3, 4, 1, 7, 5}));
    // A changed order writes all 8 rack slots, each as a gesture triple.
    EXPECT_EQ(frame.context.recorder.gestures.size(), 8u * 3u);
}

// Rack drags from the default order Filter, Distortion, EQ, Chorus, Flanger,
// Delay, Rotary, Reverb: where the dragged effect lands, or that nothing
// changes and no gesture reaches the host.
TEST(TavlinGui, RackDragTable) {
    using Order = kelvar_dsp::effects::EffectOrder;
    // The default order written as kinds, so distortion (1) sits at row 1 and reverb (5) at row 7.
    constexpr Order kDefault{0, 1, 6, 2, 3, 4, 7, 5};
    struct Case {
        const char* name;
        std::uint8_t grabbed;
        std::vector<RackMessage> then;
        Order order;
    };
    // Worked cases: moving distortion from row 1 to row 5 shifts rows 2..5 up one; moving reverb
    // to row 0 pushes every other kind down. Leaving the hovered row clears the target, but
    // leaving some other row does not. A kind not in the rack, such as 9, has no row to move from.
    const Case cases[] = {
        {"down: distortion onto row 5", 1, {RackMessage::hover_row(5)}, {0, 6, 2, 3, 4, 1, 7, 5}},
        {"up: reverb onto row 0", 5, {RackMessage::hover_row(0)}, {5, 0, 1, 6, 2, 3, 4, 7}},
        {"onto its own row", 1, {RackMessage::hover_row(1)}, kDefault},
        {"between rows", 1, {RackMessage::hover_row(4), RackMessage::unhover_row(4)}, kDefault},
        {"a later leave of another row keeps the hover",
         1,
         {RackMessage::hover_row(4), RackMessage::unhover_row(3)},
         {0, 6, 2, 3, 1, 4, 7, 5}},
        {"cancelled first", 1, {RackMessage::hover_row(5), RackMessage::cancel()}, kDefault},
        {"a grabbed kind outside the rack", 9, {RackMessage::hover_row(2)}, kDefault},
    };
    // Every case starts a fresh frame, grabs, sends its hovers, then always drops.
    for (const Case& c : cases) {
        EditorFrame frame;
        frame.send(GuiMessage::rack(RackMessage::grip_pressed(c.grabbed)));
        for (const RackMessage& m : c.then) {
            frame.send(GuiMessage::rack(m));
        }
        frame.send(GuiMessage::rack(RackMessage::drop()));
        EXPECT_EQ(frame.params().fx.effect_order(), c.order) << c.name;
        // Either all 8 slots are written or none are: a drop that leaves the order alone sends no
        // gesture to the host.
        EXPECT_EQ(frame.context.recorder.gestures.size(), c.order == kDefault ? 0u : 8u * 3u)
            << c.name;
        // After a drop, successful or not, no effect stays dragged.
        EXPECT_EQ(frame.gui().rack.dragged, kelvar_ui::fx_rack::kNoEffect) << c.name;
    }
}

// Assigning and clearing routes from set slots: what each slot routes after
// the messages, how many parameters reached the host, and the notice.
TEST(TavlinGui, ModulationAssignmentAndClearingTable) {
    using kelvar_ui::modulation::kNone;
    // Source and destination indices as this table names them.
    constexpr std::uint8_t kModWheel = 6, kPedal = 11, kLfo1 = 2;
    constexpr std::uint8_t kSpeed = 1, kBrake = 2, kCutoff = 3, kDrive = 6;
    struct Route {
        std::uint8_t source = 0;
        // A slot counts as free when its destination is 0, whatever its source holds.
        std::uint8_t destination = 0; // 0: the slot is free
    };
    struct Case {
        const char* name;
        Route slot1, slot2;
        std::uint8_t selected = kNone;
        std::vector<ModMessage> messages;
        Route after1, after2;
        std::size_t changes = 0;
        bool notice = false;
    };
    // Changes are counted in written parameters. A new route writes source, destination and amount
    // (3), while removing or clearing a route writes only the destination (1). Clearing index 2 or
    // 255 is past the two slots and writes nothing.
    const Case cases[] = {
        {"a drop fills the first free slot at 0.5",
         {kPedal, kCutoff},
         {},
         kNone,
         {ModMessage::drag_started(kModWheel), ModMessage::hover_destination(kDrive),
          ModMessage::drag_released()},
         {kPedal, kCutoff},
         {kModWheel, kDrive},
         3},
        {"a route already there is highlighted, not written again",
         {kPedal, kCutoff},
         {},
         kNone,
         {ModMessage::drag_started(kPedal), ModMessage::hover_destination(kCutoff),
          ModMessage::drag_released()},
         {kPedal, kCutoff},
         {},
         0},
        {"both slots in use: the notice, nothing written",
         {kModWheel, kSpeed},
         {kPedal, kSpeed},
         kNone,
         {ModMessage::drag_started(kLfo1), ModMessage::hover_destination(kDrive),
          ModMessage::drag_released()},
         {kModWheel, kSpeed},
         {kPedal, kSpeed},
         0,
         true},
        {"a drop of a source outside the table is none",
         {},
         {},
         kNone,
         {ModMessage::drag_started(13), ModMessage::hover_destination(kDrive),
          ModMessage::drag_released()},
         {},
         {},
         0},
        {"toggling the selected source's route removes it",
         {kPedal, kCutoff},
         {kModWheel, kCutoff},
         kModWheel,
         {ModMessage::toggle_route(kCutoff)},
         {kPedal, kCutoff},
         {kModWheel, 0},
         1},
        {"toggling a new route adds it",
         {},
         {kModWheel, kCutoff},
         kPedal,
         {ModMessage::toggle_route(kDrive)},
         {kPedal, kDrive},
         {kModWheel, kCutoff},
         3},
        {"quick assign takes the next free pair at amount 0",
         {kModWheel, kSpeed},
         {},
         kNone,
         {ModMessage::quick_assign()},
         {kModWheel, kSpeed},
         {kModWheel, kBrake},
         3},
        {"clear slot 2, then an index past the slots",
         {kModWheel, kSpeed},
         {kPedal, kSpeed},
         kNone,
         {ModMessage::clear_slot(1), ModMessage::clear_slot(2), ModMessage::clear_slot(255)},
         {kModWheel, kSpeed},
         {kPedal, 0},
         1},
    };
    for (const Case& c : cases) {
        EditorFrame frame;
        auto& mod = frame.params().mod;
        // The starting routes are set with set_value, outside the gesture recorder, so the
        // recorded count covers only what the messages wrote.
        const auto set = [&](std::size_t k, Route r) {
            mod.slots[k].src.set_value(r.source);
            mod.slots[k].dst.set_value(r.destination);
        };
        set(0, c.slot1);
        set(1, c.slot2);
        // toggle_route acts on this selected source; kNone means no source is selected.
        frame.gui().mod.selected_source = c.selected;
        for (const ModMessage& m : c.messages) {
            frame.send(GuiMessage::mod(m));
        }
        const auto route = [&](std::size_t k) {
            const auto r = kelvar_ui::modulation::route_snapshot(mod.slots[k]);
            // A slot not in use is reported with destination 0, so a cleared slot matches a free
            // Route whatever source it still holds.
            return r.in_use() ? Route{r.source, r.destination} : Route{r.source, 0};
        };
        EXPECT_EQ(route(0).destination, c.after1.destination) << c.name;
        EXPECT_EQ(route(1).destination, c.after2.destination) << c.name;
        // Sources are compared only for slots in use.
        if (c.after1.destination != 0) {
            EXPECT_EQ(route(0).source, c.after1.source) << c.name;
        }
        if (c.after2.destination != 0) {
            EXPECT_EQ(route(1).source, c.after2.source) << c.name;
        }
        EXPECT_EQ(frame.context.recorder.gestures.size(), c.changes * 3u) << c.name;
        // The error is expected only in the case where both slots are full.
        EXPECT_EQ(frame.gui().mod.shown_error(frame.now) != nullptr, c.notice) << c.name;
    }
}

TEST(TavlinGui, KeyboardNotesReachTheQueue) {
    EditorFrame frame;
    // A key press on the editor keyboard queues a note-on at velocity 0.7 and a release queues a
    // note-off at velocity 0; both go through the plug-in's shared note queue.
    frame.send(GuiMessage::shell(ShellMessage::play_note(60)));
    frame.send(GuiMessage::shell(ShellMessage::release_note(60)));
    std::vector<std::uint64_t> words;
    // try_drain hands over the queued words in the order they were pushed.
    frame.plugin.note_state->try_drain([&](std::uint64_t w) { words.push_back(w); });
    EXPECT_EQ(words, (std::vector<std::uint64_t>{
                         kelvar_dsp::pack_note_event(kelvar_dsp::kNoteOn, 60, 0.7f),
                         kelvar_dsp::pack_note_event(kelvar_dsp::kNoteOff, 60, 0.0f)}));
}

TEST(TavlinGui, ListenersFollowTheComputerKeyboardAndTheOpenBrowser) {
    EditorFrame clap;
    // Refresh, window, modulation drag, rack drop.
    EXPECT_EQ(clap.gui().subscription().size(), 4u);
    // Opening the browser adds its key listener, so there is one listener more.
    clap.send(browse(PresetBrowserMessage::Toggle{0}));
    EXPECT_EQ(clap.gui().subscription().size(), 5u) << "the browser's keys";
    // A standalone host adds the computer-keyboard listener instead.
    EditorFrame standalone(1.0f, platform::host::HostApiKind::Standalone);
    EXPECT_EQ(standalone.gui().subscription().size(), 5u) << "the computer keys";

    // One left-button release ends a modulation drag and a rack drag alike.
    const auto released = clap.gui().subscription().collect(
        platform::gui::UiEvent::button_released(platform::gui::MouseButton::Left),
        platform::gui::EventStatus::Captured);
    EXPECT_EQ(released, (std::vector<GuiMessage>{GuiMessage::mod(ModMessage::drag_released()),
                                                 GuiMessage::rack(RackMessage::drop())}));
    // A refresh event becomes a Tick even when its status is Ignored.
    EXPECT_EQ(clap.gui().subscription().collect(
                  platform::gui::UiEvent::of(platform::gui::EventKind::Refresh),
                  platform::gui::EventStatus::Ignored),
              (std::vector<GuiMessage>{GuiMessage::shell(ShellMessage::tick())}));
}

TEST(StartPage, ParsesAnUnsignedDecimalAndFallsBackToTheOrganPage) {
    struct Case {
        std::optional<std::string_view> text;
        std::uint64_t page;
    };
    // Only digits, with an optional leading '+', are accepted, and the whole text must be used. A
    // sign with nothing after it, a trailing space, a minus, or a value one above the uint64
    // maximum falls back to page 0. The maximum itself still parses.
    const Case cases[] = {
        {std::nullopt, 0},
        {"0", 0},
        {"abc", 0},
        {"-1", 0},
        {"+", 0},
        {"-", 0},
        {"", 0},
        {"18446744073709551616", 0},
        {"1 ", 0},
        {"1", 1},
        {"+2", 2},
        {"7", 7},
        {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_start_page(c.text), c.page) << c.text.value_or("(unset)");
    }
}

TEST(StartPage, TheEditorOpensOnThePageOfTheEnvironment) {
    ::setenv("KELVAR_PAGE", "+2", 1);
    {
        EditorFrame frame;
        EXPECT_EQ(frame.gui().page, 2u);
    }
    ::setenv("KELVAR_PAGE", "nope", 1);
    {
        EditorFrame frame;
        // A text that doesn't parse opens page 0.
        EXPECT_EQ(frame.gui().page, 0u);
    }
    ::unsetenv("KELVAR_PAGE");
}

} // namespace
} // namespace tavlin::editor
