/*
 * Carries the editor's state changes. update visits the message variant and routes each
 * alternative to the shell, to single parameter edits, to the clipboard, to page selection, to the
 * rack or to the modulation state. Edits and lists of changes reach the host through shell.context
 * via ParamEdit::apply or apply_param_changes, and preset loads and pastes then request a
 * parameter refresh. Each shell tick recomputes `modified` by comparing the current factory
 * preset's changes with the live base values. subscription rebuilds its listeners from the state
 * each time it is called.
 */
#include "tavlin/editor/tavlin_gui.hpp"

#include "kelvar_ui/fx_rack/rack_drag_events.hpp"
#include "kelvar_ui/modulation/mod_drag_events.hpp"
#include "kelvar_ui/shell/shell_events.hpp"
#include "kelvar_ui/theme/editor_settings.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "tavlin/editor/apply_param_changes.hpp"
#include "tavlin/editor/start_page.hpp"
#include "tavlin/presets/factory_bank.hpp"
#include "tavlin/presets/factory_browser.hpp"
#include "tavlin/presets/preset_changes.hpp"
#include "tavlin/presets/preset_clipboard.hpp"

#include <cmath>
#include <string>
#include <type_traits>

// Messages that carry the browser's query (a string inside nested variants)
// are moved through optionals and std::function here; GCC's optimiser then
// reports the string of an alternative that is not the active one as maybe
// uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace tavlin::editor {
namespace {

using kelvar_dsp::presets::PresetBrowserMessage;
using kelvar_ui::shell::ComputerKeyEvent;
using kelvar_ui::shell::ShellOutcome;
using platform::gui::EventStatus;
using platform::gui::Subscription;
using platform::gui::UiEvent;
using platform::gui::UiTask;

// Measured in normalized units (0..1 of a parameter's range).
constexpr double kModifiedTolerance = 1e-4;

GuiMessage wrap_shell(ShellMessage m) {
    return GuiMessage::shell(std::move(m));
}

GuiMessage wrap_browser(PresetBrowserMessage m) {
    return GuiMessage::shell(ShellMessage::browser(std::move(m)));
}

} // namespace

// Entries with an invalid handle or a non-finite value are skipped, and an empty list gives false.
// Each value is sent through plain and back to normalized so that it lands on the parameter's own
// step before the comparison.
bool differs_from_preset(std::span<const kelvar_dsp::params::fx::ParamChange> changes) {
    for (const auto& change : changes) {
        if (!change.handle.valid() || !std::isfinite(change.value)) {
            continue;
        }
        const double snapped =
            change.handle.plain_to_normalized(change.handle.normalized_to_plain(change.value));
        // What the user and the host set: a host's modulation of a parameter
        // is no change of the sound the preset stored.
        const double current = change.handle.parameter->base_normalized_value();
        if (std::abs(current - snapped) > kModifiedTolerance) {
            return true;
        }
    }
    return false;
}

// Members are initialised in header declaration order, and mod_source_values, mod_offsets, rack
// and shell come before handles. They therefore read handles_in before it is moved into handles;
// reordering those declarations would make them read a moved-from object.
TavlinGui::TavlinGui(EditorHandles handles_in, const platform::gui::x11::EditorSession& session)
    : accent(kelvar_ui::theme::ACCENT), mod_source_values(handles_in.source_values),
      mod_offsets(handles_in.offset_values),
      rack(kelvar_ui::fx_rack::RackViewState{}.with_rotary_values(handles_in.rotary_values)),
      shell(session.context, handles_in.note_state, presets::factory_preset_browser(),
            &session.window_state),
      handles(std::move(handles_in)), page(start_page_from_env()), clipboard(&session.clipboard),
      window(session.logical_size) {
    // The on-screen keyboard starts with the range 24..96.
    shell.keyboard_range = std::make_pair(std::uint8_t{24}, std::uint8_t{96});
}

platform::gui::Settings TavlinGui::settings() {
    return kelvar_ui::theme::editor_settings();
}

std::uint8_t TavlinGui::current_preset() const {
    // base_value leaves out host modulation, and any value outside 1..count-1 reads as 0.
    const std::int32_t value = handles.params->preset.base_value();
    return value >= 1 && value < presets::FactoryPreset::count ? static_cast<std::uint8_t>(value)
                                                               : std::uint8_t{0};
}

void TavlinGui::load_factory_preset(std::uint8_t index) {
    params::OrganParams& params = *handles.params;
    // The preset's record is turned into a list of changes against the live params and sent in one
    // call, and only then is a refresh requested.
    apply_param_changes(*shell.context, presets::preset_param_changes(
                                            presets::FactoryPreset::record(index), params, index));
    params::request_params_refresh(params);
}

void TavlinGui::copy_preset() {
    // The time is read once so that both notices of a failure carry the same timestamp.
    const TimePoint t = now();
    const presets::TextStatus done = presets::copy_preset_to_clipboard(*handles.params, *clipboard);
    if (done.ok()) {
        shell.show_notice("Copied", false, t);
        return;
    }
    shell.show_notice("Copy failed", true, t);
    // The shell notice stays short, and the modulation error carries the clipboard's detail.
    mod.show_error("Copy failed: " + done.error(), t);
}

void TavlinGui::paste_preset() {
    const TimePoint t = now();
    const auto pasted = presets::paste_preset_from_clipboard(*clipboard);
    if (!pasted.ok()) {
        shell.show_notice("Paste failed", true, t);
        mod.show_error("Paste failed: " + pasted.error(), t);
        return;
    }
    params::OrganParams& params = *handles.params;
    apply_param_changes(*shell.context, presets::preset_param_changes(pasted.value(), params,
                                                                      presets::kNotFromBank));
    params::request_params_refresh(params);
    shell.show_notice("Pasted", false, t);
}

void TavlinGui::apply(const kelvar_ui::widgets::ParamOutcome& outcome) {
    // The outcome is a single edit, a list of changes, or neither, in which case nothing is sent.
    if (const ParamEdit* edit = outcome.as_edit()) {
        ParamEdit::apply(*shell.context, *edit);
    } else if (const auto* changes = outcome.as_changes()) {
        apply_param_changes(*shell.context, *changes);
    }
}

UiTask<GuiMessage> TavlinGui::update(GuiMessage message) {
    return std::visit(
        [&](auto& m) -> UiTask<GuiMessage> {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, ShellMessage>) {
                // The window size is stored before shell.update runs, so the shell sees the
                // message with window_size already current.
                if (const auto* resized = std::get_if<ShellMessage::WindowChanged>(&m.variant)) {
                    window = resized->size;
                }
                // The preset is read once, before the shell updates, and used both for the update
                // and for the modified check.
                const std::uint8_t current = current_preset();
                ShellOutcome outcome = shell.update(m, current, now());
                // The tick code is checked first. Any other code below the preset count names a
                // factory preset to load, and any remaining code only passes on the task.
                if (outcome.code == ShellOutcome::kTickHandled) {
                    modified = differs_from_preset(presets::preset_param_changes(
                        presets::FactoryPreset::record(current), *handles.params, current));
                } else if (outcome.code < presets::FactoryPreset::count) {
                    load_factory_preset(outcome.code);
                }
                return std::move(outcome.task).map<GuiMessage>(wrap_browser);
            } else if constexpr (std::is_same_v<T, ParamEdit>) {
                ParamEdit::apply(*shell.context, m);
            } else if constexpr (std::is_same_v<T, GuiMessage::CopyPreset>) {
                copy_preset();
            } else if constexpr (std::is_same_v<T, GuiMessage::PastePreset>) {
                paste_preset();
            } else if constexpr (std::is_same_v<T, GuiMessage::SelectPage>) {
                // The page is stored without a range check (the view shows the effects page for
                // unknown values), and the modulation state is told that the page changed.
                page = m.page;
                mod.page_changed();
            } else if constexpr (std::is_same_v<T, RackMessage>) {
                apply(rack.update(m, handles.params->fx));
            } else if constexpr (std::is_same_v<T, ModMessage>) {
                apply(mod.update(m, handles.params->mod, now()));
            }
            // Every message other than a shell message yields no task.
            return UiTask<GuiMessage>::none();
        },
        message.variant);
}

Subscription<GuiMessage> TavlinGui::subscription() const {
    std::vector<Subscription<ShellMessage>> shell_group;
    // Computer-key events are listened to only while a computer keyboard exists.
    if (shell.computer_keyboard) {
        shell_group.push_back(Subscription<ShellMessage>::listen(
            [](const UiEvent& e, EventStatus s) -> std::optional<ShellMessage> {
                if (auto key = kelvar_ui::shell::computer_key_event_filter(e, s)) {
                    return ShellMessage::computer_key(*key);
                }
                return std::nullopt;
            }));
    }
    shell_group.push_back(Subscription<ShellMessage>::listen(
        [](const UiEvent& e, EventStatus) -> std::optional<ShellMessage> {
            // Refresh events become the shell tick that drives the modified check.
            if (kelvar_ui::shell::is_refresh_event(e)) {
                return ShellMessage::tick();
            }
            return std::nullopt;
        }));
    shell_group.push_back(Subscription<ShellMessage>::listen(
        [](const UiEvent& e, EventStatus) { return kelvar_ui::shell::window_event_filter(e); }));
    // Browser keys are listened to only while the browser is open.
    if (shell.browser.open) {
        shell_group.push_back(Subscription<ShellMessage>::listen(
            [](const UiEvent& e, EventStatus s) -> std::optional<ShellMessage> {
                if (auto m = kelvar_ui::shell::browser_key_filter(e, s)) {
                    return ShellMessage::browser(std::move(*m));
                }
                return std::nullopt;
            }));
    }
    std::vector<Subscription<GuiMessage>> groups;
    groups.push_back(
        Subscription<ShellMessage>::batch(std::move(shell_group)).map<GuiMessage>(wrap_shell));
    // The modulation and rack drag listeners are always active and are mapped into their
    // GuiMessage alternatives.
    groups.push_back(
        Subscription<ModMessage>::listen(kelvar_ui::modulation::mod_drag_event_filter)
            .map<GuiMessage>([](ModMessage m) { return GuiMessage::mod(std::move(m)); }));
    groups.push_back(
        Subscription<RackMessage>::listen(kelvar_ui::fx_rack::rack_drag_event_filter)
            .map<GuiMessage>([](RackMessage m) { return GuiMessage::rack(std::move(m)); }));
    return Subscription<GuiMessage>::batch(std::move(groups));
}

} // namespace tavlin::editor
