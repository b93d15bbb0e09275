/*
 * Builds the effects page as a column whose top child is the modulation strip and whose second
 * child is the rack page that fills the rest. fx_panel_hooks supplies the rack with the editor's
 * behaviour: it takes one ModKnobContext snapshot and copies it into the knob factory and the
 * modulated-value lambda, so every knob of one build shares the same state pointers and the same
 * time. The three wrappers lift parameter edits, modulation and rack messages into GuiMessage for
 * the rack page.
 */
#include "tavlin/editor/fx_page.hpp"

#include "kelvar_ui/fx_rack/rack_view.hpp"
#include "kelvar_ui/modulation/mod_knob.hpp"
#include "platform/gui_toolkit/elements/linear.hpp"
#include "tavlin/editor/mod_strip.hpp"
#include "tavlin/editor/tavlin_gui.hpp"
#include "tavlin/widgets/three_slot_column.hpp"
#include "tavlin/widgets/toggle_switch.hpp"

namespace tavlin::editor {
namespace {

using namespace platform::gui;
using kelvar_ui::modulation::ModKnobContext;
using kelvar_ui::widgets::ParamHandle;
using E = Element<GuiMessage>;

// Gap between the modulation strip and the rack.
constexpr float kPageSpacing = 3.0f;

GuiMessage wrap_param(ParamEdit edit) {
    return GuiMessage::param(edit);
}

GuiMessage wrap_mod(ModMessage m) {
    return GuiMessage::mod(std::move(m));
}

GuiMessage wrap_rack(RackMessage m) {
    return GuiMessage::rack(std::move(m));
}

} // namespace

ModKnobContext mod_knob_context(const TavlinGui& gui) {
    // The context keeps pointers into the gui and its parameters, so it must not outlive them;
    // gui.now() is read once here, so every knob built from it sees the same instant.
    return {&gui.mod, &gui.handles.params->mod, &gui.handles.params->fx, gui.mod_offsets.get(),
            gui.now()};
}

kelvar_ui::panels::PanelHooks<GuiMessage> fx_panel_hooks(const TavlinGui& gui) {
    const ModKnobContext context = mod_knob_context(gui);
    kelvar_ui::panels::PanelHooks<GuiMessage> hooks;
    hooks.wrap_param = wrap_param;
    // Captured by value: each knob made in this build uses the same snapshot, not a fresh read of
    // the editor.
    hooks.knob_factory = [context](std::uint8_t slot, kelvar_ui::widgets::Knob knob) {
        return kelvar_ui::modulation::mod_knob<GuiMessage>(context, slot, std::move(knob),
                                                           wrap_param, wrap_mod);
    };
    hooks.modulated_value = [context](std::uint8_t slot) {
        return kelvar_ui::modulation::modulated_value(context, slot);
    };
    hooks.power_pill = [](ParamHandle on, Colour colour, bool compact) {
        return Element<ParamEdit>(
            tavlin::widgets::TogglePill(on, std::nullopt, colour).compact(compact));
    };
    hooks.three_slot = [](E top, E centre, E bottom, float spacing, float max_centre) {
        return E(tavlin::widgets::ThreeSlotColumn<GuiMessage>(
            std::move(top), std::move(centre), std::move(bottom), spacing, max_centre));
    };
    // Copied when the hooks are built, so a replacement clock must be set on the gui before the
    // view is built to take effect.
    hooks.animation_clock = gui.animation_clock;
    return hooks;
}

// The modulation strip above the rack; the rack with the selected effect's
// panel takes the rest of the page.
E fx_page(const TavlinGui& gui) {
    // Both the column and the rack fill the space, so the rack takes whatever height the strip
    // leaves.
    return column<GuiMessage>()
        .spacing(kPageSpacing)
        .width(SizeRule::fill())
        .height(SizeRule::fill())
        .push(mod_strip(gui))
        .push(kelvar_ui::fx_rack::fx_rack_page<GuiMessage>(gui.rack, gui.handles.params->fx,
                                                           wrap_rack, fx_panel_hooks(gui)));
}

} // namespace tavlin::editor
