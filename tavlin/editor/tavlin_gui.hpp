#pragma once

// The editor application: its state, built each time the host shows the
// editor from the shared handles and the window's session, and its update,
// which applies one message at a time. It never writes a parameter: control
// gestures and lists of changes (preset loads, pastes, rack reorders,
// modulation assignments) go to the host through the session's editor
// context. The views (root_view.cpp and the pages) only read this state, the
// listeners (subscription) only produce messages. Editor thread only.

#include "kelvar_ui/fx_rack/rack_view_state.hpp"
#include "kelvar_ui/modulation/mod_state.hpp"
#include "kelvar_ui/shell/shell_state.hpp"
#include "kelvar_ui/widgets/effect_view/animated_view.hpp"
#include "platform/gui_toolkit/runtime.hpp"
#include "platform/gui_toolkit/x11/editor_program.hpp"
#include "tavlin/editor/editor_handles.hpp"
#include "tavlin/editor/gui_message.hpp"

#include <cstdint>
#include <functional>
#include <memory>

namespace tavlin::editor {

using platform::gui::TimePoint;

// 0 shows the organ page, any other number the effects page.
inline constexpr std::uint64_t kOrganPage = 0;
inline constexpr std::uint64_t kEffectsPage = 1;

struct TavlinGui {
    using Message = GuiMessage;

    TavlinGui(EditorHandles handles, const platform::gui::x11::EditorSession& session);

    // The six fonts, Geist 16 by default.
    static platform::gui::Settings settings();

    platform::gui::UiTask<GuiMessage> update(GuiMessage message);
    platform::gui::Element<GuiMessage> view() const;
    platform::gui::Subscription<GuiMessage> subscription() const;

    // The host's preset parameter as the editor reads it: 1..54, else 0.
    std::uint8_t current_preset() const;
    TimePoint now() const { return clock(); }
    platform::gui::Size window_size() const { return window; }

    // Modulation assignment: pinned slot, error notice, route highlight, drag
    // positions, offered, dragged, selected and hovered sources, hovered destination.
    kelvar_ui::modulation::ModulationState mod;
    platform::gui::Colour accent;
    std::shared_ptr<kelvar_dsp::SharedValues> mod_source_values;
    std::shared_ptr<kelvar_dsp::SharedValues> mod_offsets;
    kelvar_ui::fx_rack::RackViewState rack;
    kelvar_ui::shell::ShellState shell;
    EditorHandles handles;
    std::uint64_t page = kOrganPage;
    // The live parameters differ from what loading the current factory preset sets.
    bool modified = false;

    platform::gui::Clipboard* clipboard;
    // The window's logical size, as the last resize told it.
    platform::gui::Size window;
    // The monotonic clock of notices and highlights (tests set their own).
    std::function<TimePoint()> clock = [] { return platform::gui::Clock::now(); };
    // The clock the animated effect pictures move by; null: the steady clock
    // (tests set a still one).
    kelvar_ui::widgets::effect_view::ClockReading animation_clock = nullptr;

private:
    void copy_preset();
    void paste_preset();
    void load_factory_preset(std::uint8_t index);
    void apply(const kelvar_ui::widgets::ParamOutcome& outcome);
};

// Whether any parameter of the list stands more than 1e-4 of its normalized
// range away from the entry's value, the entry first snapped to the
// parameter's steps.
bool differs_from_preset(std::span<const kelvar_dsp::params::fx::ParamChange> changes);

} // namespace tavlin::editor
