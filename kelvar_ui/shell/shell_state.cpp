/*
 * Implements ShellState's update and note output. The constructor creates a computer keyboard only
 * for a standalone host, `update` dispatches each ShellMessage alternative with std::visit, and
 * `push_note` sends packed note words into the shared note state. The pending preset ties Ticks to
 * browser messages: a browser load sets it with a tick budget, later browser messages navigate
 * from it, and Ticks clear it once the host's preset matches or the budget runs out.
 */
#include "kelvar_ui/shell/shell_state.hpp"

#include "kelvar_dsp/note_event.hpp"

#include <cmath>
#include <type_traits>

namespace kelvar_ui::shell {

using kelvar_dsp::kNoNote;
using kelvar_dsp::kNoteOff;
using kelvar_dsp::kNoteOn;
using kelvar_dsp::pack_note_event;
using kelvar_dsp::presets::kNoPreset;
using kelvar_dsp::presets::kPresetSearchFieldId;

ShellState::ShellState(platform::host::EditorContext& context_in,
                       std::shared_ptr<kelvar_dsp::SharedNoteState> note_state_in,
                       kelvar_dsp::presets::PresetBrowser browser_in,
                       platform::host::EditorWindowState* window_state_in)
    : browser(std::move(browser_in)), context(&context_in), note_state(std::move(note_state_in)),
      window_state(window_state_in) {
    // For any other host kind `computer_keyboard` stays empty, and `computer_key` then drops every
    // event.
    if (context->host_api() == platform::host::HostApiKind::Standalone) {
        computer_keyboard.emplace();
    }
}

void ShellState::show_notice(std::string_view text, bool is_error, TimePoint now,
                             std::chrono::milliseconds duration) {
    // Only the string_view is kept, so the notice's text must outlive the notice.
    notice = ShellNotice{text, is_error, now + duration};
}

void ShellState::push_note(std::uint64_t word) {
    // kNoNote marks a key action that produced no event, such as pressing a held key again or
    // releasing one never pressed; a null note state drops every word.
    if (note_state && word != kNoNote) {
        note_state->push_event(word);
    }
}

void ShellState::computer_key(const ComputerKeyEvent& event) {
    if (!computer_keyboard) {
        return;
    }
    switch (event.kind) {
    case ComputerKeyEvent::Kind::Press:
        push_note(computer_keyboard->key_down(event.key));
        break;
    case ComputerKeyEvent::Kind::Release:
        push_note(computer_keyboard->key_up(event.key));
        break;
    case ComputerKeyEvent::Kind::ReleaseAll:
        // Every word from `release_all` is pushed in the order given.
        for (std::uint64_t word : computer_keyboard->release_all()) {
            push_note(word);
        }
        break;
    }
}

ShellOutcome ShellState::update(const ShellMessage& message, std::uint8_t current, TimePoint now) {
    ShellOutcome outcome;
    std::visit(
        [&](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, ShellMessage::Tick>) {
                if (pending_preset != kNoPreset) {
                    // `expired` is read before the decrement: with a budget of 30, Ticks 1 to 30
                    // see 30 down to 1 and keep the choice, and Tick 31 sees 0 and drops it.
                    const bool expired = pending_ticks == 0;
                    --pending_ticks; // wraps after 0, when the preset is given up anyway
                    // The wait ends early when the host's preset parameter equals the pending
                    // choice.
                    if (pending_preset == current || expired) {
                        pending_preset = kNoPreset;
                    }
                }
                if (notice && notice->deadline <= now) {
                    notice.reset();
                }
                if (note_state) {
                    // A fresh snapshot each Tick lets the on-screen keyboard follow notes turned
                    // on or off anywhere.
                    held_keys = kelvar_dsp::unpack_note_mask(*note_state);
                }
                outcome.code = ShellOutcome::kTickHandled;
            } else if constexpr (std::is_same_v<T, ShellMessage::WindowChanged>) {
                // Zero or negative sizes are skipped. Sizes are rounded to the nearest integer
                // (1350.4 becomes 1350) and the stored scale factor is kept.
                if (window_state != nullptr && m.size.width > 0.0f && m.size.height > 0.0f) {
                    window_state->store_window_size(
                        static_cast<std::uint32_t>(std::lround(m.size.width)),
                        static_cast<std::uint32_t>(std::lround(m.size.height)),
                        window_state->scale_factor());
                }
            } else if constexpr (std::is_same_v<T, PresetBrowserMessage>) {
                // Navigating from the pending choice lets quick successive moves step on from the
                // last pick; Select{3} then Move{true} loads 4 even while the host still reports
                // 0.
                const std::uint8_t from = pending_preset != kNoPreset ? pending_preset : current;
                const kelvar_dsp::presets::PresetBrowserOutcome result = browser.update(m, from);
                // Only values below kNothingMore count as a load; any other result leaves the code
                // at kNothingMore and the pending preset as it was.
                if (result.load < ShellOutcome::kNothingMore) {
                    pending_preset = result.load;
                    pending_ticks = kPendingPresetTicks;
                    outcome.code = result.load;
                }
                // Focus is requested by the field's id; the toolkit runs the task.
                if (result.focus_search) {
                    outcome.task = platform::gui::UiTask<PresetBrowserMessage>::focus(
                        std::string(kPresetSearchFieldId));
                }
            } else if constexpr (std::is_same_v<T, ShellMessage::PlayNote>) {
                // Notes 128 and up are outside the 0 to 127 note range and are dropped.
                if (m.note < 128) {
                    push_note(pack_note_event(kNoteOn, m.note, kEditorNoteVelocity));
                }
            } else if constexpr (std::is_same_v<T, ShellMessage::ReleaseNote>) {
                if (m.note < 128) {
                    push_note(pack_note_event(kNoteOff, m.note, 0.0f));
                }
            } else if constexpr (std::is_same_v<T, ComputerKeyEvent>) {
                computer_key(m);
            }
        },
        message.variant);
    return outcome;
}

} // namespace kelvar_ui::shell
