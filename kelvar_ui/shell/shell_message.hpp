#pragma once

// The shell's messages: the refresh Tick, a resized window, the preset
// browser's messages, notes played on the on-screen keyboard and the keys of
// the computer keyboard.

#include "kelvar_dsp/presets/preset_browser.hpp"
#include "platform/gui_toolkit/geometry.hpp"

#include <cstdint>
#include <variant>

namespace kelvar_ui::shell {

using kelvar_dsp::presets::PresetBrowserMessage;

struct ComputerKeyEvent {
    enum class Kind : std::uint32_t { Press = 0, Release = 1, ReleaseAll = 2 };

    Kind kind = Kind::Press;
    char32_t key = 0; // the character of the key; unused by ReleaseAll

    friend bool operator==(const ComputerKeyEvent&, const ComputerKeyEvent&) = default;
};

struct ShellMessage {
    // The window host's refresh: audio blocks ran, or the host changed a parameter.
    struct Tick {
        friend bool operator==(const Tick&, const Tick&) = default;
    };
    // The window's new logical size.
    struct WindowChanged {
        platform::gui::Size size;
        friend bool operator==(const WindowChanged&, const WindowChanged&) = default;
    };
    struct PlayNote {
        std::uint8_t note = 0;
        friend bool operator==(const PlayNote&, const PlayNote&) = default;
    };
    struct ReleaseNote {
        std::uint8_t note = 0;
        friend bool operator==(const ReleaseNote&, const ReleaseNote&) = default;
    };

    // In this order: Tick, WindowChanged, Browser, PlayNote, ReleaseNote, ComputerKey.
    using Variant = std::variant<Tick, WindowChanged, PresetBrowserMessage, PlayNote, ReleaseNote,
                                 ComputerKeyEvent>;
    Variant variant;

    friend bool operator==(const ShellMessage&, const ShellMessage&) = default;

    static ShellMessage tick() { return {Tick{}}; }
    static ShellMessage window_changed(platform::gui::Size size) { return {WindowChanged{size}}; }
    static ShellMessage browser(PresetBrowserMessage m) { return {std::move(m)}; }
    static ShellMessage play_note(std::uint8_t note) { return {PlayNote{note}}; }
    static ShellMessage release_note(std::uint8_t note) { return {ReleaseNote{note}}; }
    static ShellMessage computer_key(ComputerKeyEvent e) { return {e}; }
};

} // namespace kelvar_ui::shell
