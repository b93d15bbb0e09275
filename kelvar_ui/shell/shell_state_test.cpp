/*
 * Tests ShellState through a Shell fixture that owns a stub editor context, a shared note state, a
 * window state and the state under test, with a clock fixed at ten seconds. `send` runs one update
 * with the host's current preset (0 by default), `browse` wraps a browser variant into a shell
 * message, and `queued` drains every note word pushed so far. The tests cover the pending preset's
 * lifetime, search focusing, notice expiry, the sounding-notes snapshot, note queueing, computer
 * keys by host kind and stored window sizes.
 */
#include "kelvar_dsp/note_event.hpp"
#include "kelvar_ui/shell/shell_state.hpp"
#include "kelvar_ui/testing/stub_editor_context.hpp"

#include <array>
#include <gtest/gtest.h>
#include <vector>

// GCC 12 at -O3 inlines the moves of a browser message's variant through the
// shell message and then warns that the moved string "may be used
// uninitialized" (a known false positive of that release with std::variant).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace kelvar_ui::shell {
namespace {

using kelvar_dsp::presets::PresetBankEntry;
using kelvar_dsp::presets::PresetBrowser;
using kelvar_dsp::presets::PresetCategory;
using platform::host::HostApiKind;
using testing::StubEditorContext;
using namespace std::chrono_literals;

// A bank of six: two basses, two leads, two keys.
const std::array<PresetBankEntry, 6>& bank() {
    // Six entries, indices 0 to 5.
    static const std::array<PresetBankEntry, 6> entries{{
        {"init", "Init", PresetCategory::Init, {}},
        {"b1", "Bass One", PresetCategory::Bass, {}},
        {"b2", "Bass Two", PresetCategory::Bass, {}},
        {"l1", "Lead One", PresetCategory::Lead, {}},
        {"l2", "Lead Two", PresetCategory::Lead, {}},
        {"k1", "Keys One", PresetCategory::Keys, {}},
    }};
    return entries;
}

struct Shell {
    // Clap by default, so there is no computer keyboard unless a test asks for Standalone.
    explicit Shell(HostApiKind kind = HostApiKind::Clap)
        : context(kind), notes(std::make_shared<kelvar_dsp::SharedNoteState>()),
          state(context, notes, PresetBrowser(bank()), &window) {}

    ShellOutcome send(ShellMessage m, std::uint8_t current = 0) {
        return state.update(m, current, now);
    }
    ShellOutcome browse(const PresetBrowserMessage::Variant& m, std::uint8_t current = 0) {
        return send(ShellMessage::browser(PresetBrowserMessage{m}), current);
    }
    std::vector<std::uint64_t> queued() {
        std::vector<std::uint64_t> words;
        // Each word the drain hands over is appended in the order received.
        notes->try_drain([&](std::uint64_t w) { words.push_back(w); });
        return words;
    }

    StubEditorContext context;
    std::shared_ptr<kelvar_dsp::SharedNoteState> notes;
    platform::host::EditorWindowState window;
    ShellState state;
    // A fixed clock makes the notice's deadline arithmetic exact.
    TimePoint now{std::chrono::seconds(10)};
};

TEST(ShellState, ABrowserChoiceStaysPendingForThirtyTicksUnlessTheHostShowsIt) {
    Shell shell;
    // Select{3} loads 3 at once and sets it pending.
    const ShellOutcome chosen = shell.browse(PresetBrowserMessage::Select{3});
    EXPECT_EQ(chosen.code, 3);
    EXPECT_EQ(shell.state.pending_preset, 3);
    // Navigation starts from the pending preset, not from the host's 0.
    EXPECT_EQ(shell.browse(PresetBrowserMessage::Move{true}).code, 4);
    // All thirty Ticks keep the choice, since the host keeps reporting 0.
    for (int tick = 0; tick < 30; ++tick) {
        EXPECT_EQ(shell.send(ShellMessage::tick()).code, ShellOutcome::kTickHandled);
        ASSERT_EQ(shell.state.pending_preset, 4) << "tick " << tick;
    }
    // The thirty-first Tick finds the budget spent and drops the choice.
    shell.send(ShellMessage::tick());
    EXPECT_EQ(shell.state.pending_preset, kelvar_dsp::presets::kNoPreset);
    // With nothing pending, Move{true} starts from the host's 0 and loads 1, which is pending
    // again.
    EXPECT_EQ(shell.browse(PresetBrowserMessage::Move{true}).code, 1) << "from the host's 0 again";

    // The host now reports 1, the pending choice, so a single Tick ends the wait.
    shell.send(ShellMessage::tick(), 1);
    EXPECT_EQ(shell.state.pending_preset, kelvar_dsp::presets::kNoPreset)
        << "the host showing the preset ends the wait";
}

TEST(ShellState, OpeningTheBrowserFocusesItsSearchField) {
    Shell shell;
    // Toggle{2} opens the browser without a load and asks for exactly one focus action.
    ShellOutcome opened = shell.browse(PresetBrowserMessage::Toggle{2});
    EXPECT_TRUE(shell.state.browser.open);
    EXPECT_EQ(opened.code, ShellOutcome::kNothingMore);
    ASSERT_EQ(opened.task.actions().size(), 1u);
    EXPECT_EQ(std::get<0>(opened.task.actions()[0]).id, kelvar_dsp::presets::kPresetSearchFieldId);
    // Cancel goes back to the preset the browser was opened from.
    EXPECT_EQ(shell.browse(PresetBrowserMessage::Cancel{}).code, 2);
}

TEST(ShellState, TheNoticeEndsAtTheFirstTickAtOrAfterItsDeadline) {
    Shell shell;
    shell.state.show_notice("Copied", false, shell.now);
    // After 1499 ms the deadline is 1 ms away and the notice stays; one more millisecond reaches
    // it exactly, and the Tick's at-or-after test ends it.
    shell.now += 1499ms;
    shell.send(ShellMessage::tick());
    ASSERT_TRUE(shell.state.notice.has_value());
    shell.now += 1ms;
    shell.send(ShellMessage::tick());
    EXPECT_FALSE(shell.state.notice.has_value());
}

TEST(ShellState, TicksTakeTheSoundingNotes) {
    Shell shell;
    // Notes 60 and 127 sound; the Tick copies them into `held_keys`, and note 61 stays 0.
    shell.notes->set_active(60);
    shell.notes->set_active(127);
    shell.send(ShellMessage::tick());
    EXPECT_EQ(shell.state.held_keys[60], 1);
    EXPECT_EQ(shell.state.held_keys[127], 1);
    EXPECT_EQ(shell.state.held_keys[61], 0);
    // Clearing 60 only reaches `held_keys` at the next Tick.
    shell.notes->clear_active(60);
    shell.send(ShellMessage::tick());
    EXPECT_EQ(shell.state.held_keys[60], 0);
}

TEST(ShellState, KeyboardNotesQueueAtVelocitySevenTenthsAndOffsAtZero) {
    Shell shell;
    shell.send(ShellMessage::play_note(60));
    shell.send(ShellMessage::release_note(60));
    // 200 is past 127 and queues nothing; only the on and off for 60 remain.
    shell.send(ShellMessage::play_note(200)); // no such note
    EXPECT_EQ(shell.queued(), (std::vector<std::uint64_t>{
                                  kelvar_dsp::pack_note_event(kelvar_dsp::kNoteOn, 60, 0.7f),
                                  kelvar_dsp::pack_note_event(kelvar_dsp::kNoteOff, 60, 0.0f)}));
}

TEST(ShellState, ComputerKeysPlayOnlyWhereTheHostIsStandalone) {
    using Kind = ComputerKeyEvent::Kind;
    // Without a keyboard under Clap, a computer key queues nothing.
    Shell clap;
    EXPECT_FALSE(clap.state.computer_keyboard.has_value());
    clap.send(ShellMessage::computer_key({Kind::Press, U'a'}));
    EXPECT_TRUE(clap.queued().empty());

    // Under Standalone, 'a' plays 60 and 's' plays 62. The repeated press of a held 'a' and the
    // release of an unpressed 'e' add nothing; the first ReleaseAll ends 60 and then 62, and the
    // second finds nothing held.
    Shell standalone(HostApiKind::Standalone);
    ASSERT_TRUE(standalone.state.computer_keyboard.has_value());
    standalone.send(ShellMessage::computer_key({Kind::Press, U'a'}));
    standalone.send(ShellMessage::computer_key({Kind::Press, U'a'})); // held: nothing more
    standalone.send(ShellMessage::computer_key({Kind::Press, U's'}));
    standalone.send(ShellMessage::computer_key({Kind::Release, U'e'})); // never pressed
    standalone.send(ShellMessage::computer_key({Kind::ReleaseAll, 0}));
    standalone.send(ShellMessage::computer_key({Kind::ReleaseAll, 0}));
    using kelvar_dsp::pack_note_event;
    EXPECT_EQ(standalone.queued(),
              (std::vector<std::uint64_t>{pack_note_event(kelvar_dsp::kNoteOn, 60, 0.7f),
                                          pack_note_event(kelvar_dsp::kNoteOn, 62, 0.7f),
                                          pack_note_event(kelvar_dsp::kNoteOff, 60, 0.0f),
                                          pack_note_event(kelvar_dsp::kNoteOff, 62, 0.0f)}));
}

TEST(ShellState, AResizedWindowGoesIntoTheSharedWindowState) {
    Shell shell;
    // The stored 1.5 scale factor survives a resize, which replaces only width and height.
    shell.window.store_window_size(900, 580, 1.5f);
    shell.send(ShellMessage::window_changed({1350.0f, 870.0f}));
    EXPECT_EQ(shell.window.width(), 1350u);
    EXPECT_EQ(shell.window.height(), 870u);
    EXPECT_FLOAT_EQ(shell.window.scale_factor(), 1.5f);
}

} // namespace
} // namespace kelvar_ui::shell
