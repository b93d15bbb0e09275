#pragma once

// The shell's window-wide input: the window host's refresh event (a Tick), a
// resized window, the computer keyboard's keys by their physical position
// (so that the same keys play the same notes on any layout) and the preset
// browser's navigation keys. Pure functions of one event and its capture status.

#include "kelvar_ui/shell/shell_message.hpp"
#include "platform/gui_toolkit/event.hpp"

#include <optional>

namespace kelvar_ui::shell {

bool is_refresh_event(const platform::gui::UiEvent& event);
std::optional<ShellMessage> window_event_filter(const platform::gui::UiEvent& event);

// The character the computer keyboard reads for a physical key, or 0.
char32_t computer_key_character(platform::gui::PhysicalKey key);

// Presses (not captured, no repeat, no Control, Alt or logo; Shift allowed)
// and releases of the table's keys, and ReleaseAll when the window loses focus.
std::optional<ComputerKeyEvent> computer_key_event_filter(const platform::gui::UiEvent& event,
                                                          platform::gui::EventStatus status);

// Enter (not captured, no repeat) confirms; the arrows move, Escape cancels, captured or not.
std::optional<PresetBrowserMessage> browser_key_filter(const platform::gui::UiEvent& event,
                                                       platform::gui::EventStatus status);

} // namespace kelvar_ui::shell
