#pragma once

// The editor's shell: the preset browser, the header's short confirmation
// notice, the snapshot of sounding notes for the on-screen keyboard, the
// computer keyboard (only where the host is the standalone kind) and the
// preset the browser chose whose load has not shown up in the host's preset
// parameter yet. Its update plays notes, keeps the notice and the pending
// preset, and answers which factory preset the editor must load; it changes
// no parameter itself. Editor thread only.

#include "kelvar_dsp/computer_keyboard.hpp"
#include "kelvar_dsp/presets/preset_browser.hpp"
#include "kelvar_dsp/shared_note_state.hpp"
#include "kelvar_ui/shell/shell_message.hpp"
#include "kelvar_ui/widgets/keyboard.hpp"
#include "platform/gui_toolkit/click.hpp"
#include "platform/gui_toolkit/task.hpp"
#include "platform/host_adapter/editor_context.hpp"
#include "platform/host_adapter/editor_window_state.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace kelvar_ui::shell {

using platform::gui::TimePoint;

// Notes the editor plays sound at this velocity.
inline constexpr float kEditorNoteVelocity = 0.7f;
// Ticks a browser choice waits for the host's preset parameter to show it.
inline constexpr std::uint8_t kPendingPresetTicks = 30;
inline constexpr std::chrono::milliseconds kConfirmationTime{1500};

// The header's notice: one of "Copied", "Copy failed", "Pasted", "Paste failed".
struct ShellNotice {
    std::string_view text;
    bool is_error = false;
    TimePoint deadline;
};

// What an update asks of the editor, by code: 0..54 load that factory preset,
// kNothingMore nothing, kTickHandled a Tick ran. The task (focusing the
// browser's search field) goes back to the toolkit.
struct ShellOutcome {
    static constexpr std::uint8_t kNothingMore = 254;
    static constexpr std::uint8_t kTickHandled = 255;

    std::uint8_t code = kNothingMore;
    platform::gui::UiTask<PresetBrowserMessage> task;
};

struct ShellState {
    // The browser over the bank, as the editor starts it (closed, no filters);
    // the computer keyboard only for the standalone kind of host.
    ShellState(platform::host::EditorContext& context,
               std::shared_ptr<kelvar_dsp::SharedNoteState> note_state,
               kelvar_dsp::presets::PresetBrowser browser,
               platform::host::EditorWindowState* window_state = nullptr);

    // `current`: the host's preset parameter (outside 0..54 read as 0 by the caller).
    ShellOutcome update(const ShellMessage& message, std::uint8_t current, TimePoint now);

    // Shows the header notice until now + `duration`.
    void show_notice(std::string_view text, bool is_error, TimePoint now,
                     std::chrono::milliseconds duration = kConfirmationTime);

    // The notice while it shows (a Tick at or after its deadline ends it).
    const std::optional<ShellNotice>& shown_notice() const { return notice; }

    kelvar_dsp::presets::PresetBrowser browser;
    std::optional<ShellNotice> notice;
    widgets::HeldNotes held_keys{};
    platform::host::EditorContext* context;
    std::shared_ptr<kelvar_dsp::SharedNoteState> note_state;
    std::optional<kelvar_dsp::ComputerKeyboard> computer_keyboard;
    float keyboard_height = 48.0f;
    std::uint8_t pending_preset = kelvar_dsp::presets::kNoPreset;
    std::uint8_t pending_ticks = 0;
    std::optional<std::pair<std::uint8_t, std::uint8_t>> keyboard_range;
    // Where a resized window's size goes; none in tests without a window.
    platform::host::EditorWindowState* window_state = nullptr;

private:
    void push_note(std::uint64_t word);
    void computer_key(const ComputerKeyEvent& event);
};

} // namespace kelvar_ui::shell
