/*
 * Builds the modulation strip's element tree from the editor state each time it is called.
 * mod_strip lays out a title column, a divider and a content area. strip_content fills the content
 * area with the error row, the selected-source row or the two slot rows, depending on the
 * modulation state at the current time. Slot controls wrap their parameter edits in
 * ModMessage::param through strip_edit, while the pedal-hold pill in the title column sends a
 * plain GuiMessage::param. The dropdown callbacks capture the slot parameters by reference, so the
 * built elements rely on gui.handles.params staying alive while they exist.
 */
#include "tavlin/editor/mod_strip.hpp"

#include "kelvar_ui/modulation/mod_knob.hpp"
#include "kelvar_ui/modulation/mod_routes.hpp"
#include "kelvar_ui/modulation/source_picker.hpp"
#include "kelvar_ui/panels/effect_panel.hpp"
#include "kelvar_ui/shell/panel_builders.hpp"
#include "kelvar_ui/theme/button_styles.hpp"
#include "kelvar_ui/theme/container_styles.hpp"
#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/theme/text.hpp"
#include "kelvar_ui/theme/ui_scale.hpp"
#include "platform/gui_toolkit/elements/button.hpp"
#include "platform/gui_toolkit/elements/container.hpp"
#include "platform/gui_toolkit/elements/layer_stack.hpp"
#include "platform/gui_toolkit/elements/linear.hpp"
#include "platform/gui_toolkit/elements/pin.hpp"
#include "platform/gui_toolkit/elements/space.hpp"
#include "platform/gui_toolkit/elements/text.hpp"
#include "platform/gui_toolkit/elements/tooltip.hpp"
#include "tavlin/editor/tavlin_gui.hpp"
#include "tavlin/widgets/toggle_switch.hpp"
#include "tavlin/widgets/value_slider.hpp"

#include <algorithm>

namespace tavlin::editor {
namespace {

using namespace platform::gui;
using namespace kelvar_ui::theme;
using kelvar_dsp::params::matrix::ModSlotParams;
using kelvar_ui::modulation::ModulationState;
using kelvar_ui::modulation::RouteSnapshot;
using kelvar_ui::widgets::ParamHandle;
using E = Element<GuiMessage>;

constexpr float kRowHeight = 24.0f;
constexpr float kTextSize = 11.0f;
constexpr float kSourceListWidth = 87.0f;
constexpr float kDestinationListWidth = 150.0f;
constexpr float kAmountTextWidth = 56.0f;
constexpr float kStripeWidth = 3.0f;
constexpr float kSwatchSide = 8.0f;
// Colour of the "Holds notes" caption beside the pedal pill.
constexpr Colour kCaptionGrey = Colour::rgb8(154, 160, 168);
// The strip's left column is two rows of 24 above each other.
constexpr float kDividerHeight = 48.0f;

// Used both as an on_press message builder and, through a std::function, as the converter that
// source_picker's ModMessages pass through.
GuiMessage wrap_mod(ModMessage m) {
    return GuiMessage::mod(std::move(m));
}

// Only the pedal-hold pill uses this; its edits reach the update as a Param alternative rather
// than through the modulation handler.
GuiMessage wrap_param(ParamEdit e) {
    return GuiMessage::param(e);
}

// A control of the strip: its gestures travel as modulation messages.
GuiMessage strip_edit(ParamEdit e) {
    // The edit is nested inside ModMessage::param, so it reaches TavlinGui::update as the Mod
    // alternative of the variant, not the Param one.
    return wrap_mod(ModMessage::param(e));
}

template <class W>
E strip_control(W widget) {
    // The widget produces ParamEdits, and map turns each one into a GuiMessage through strip_edit;
    // the amount slider is built this way.
    return Element<ParamEdit>(std::move(widget)).map<GuiMessage>(strip_edit);
}

// Every text of the strip is 11 points with the shared line height; the font defaults to the UI
// face, and numbers pass FONT_MONO.
Text small_text(std::string text, Colour colour, FontFace font = FONT_UI) {
    return Text(std::move(text)).font(font).size(kTextSize).line_height(LINE_HEIGHT).colour(colour);
}

// Wraps content in a tooltip shown above it with a 4 pixel gap; the bypass and polarity buttons
// use it.
E above(E content, std::string tooltip) {
    return Tooltip<GuiMessage>(std::move(content),
                               kelvar_ui::shell::tooltip_text<GuiMessage>(std::move(tooltip)),
                               TooltipPosition::Above)
        .gap(4.0f);
}

// The message is computed when the strip is built, so it sets the opposite of the value at build
// time: a switch reading true yields set_once 0.0, and false yields 1.0.
ParamEdit flip_switch(kelvar_dsp::params::fx::SwitchParameter& s) {
    const ParamHandle handle(s);
    return ParamEdit::set_once(handle, s.value() ? 0.0f : 1.0f);
}

// The index is the raw choice value (a source or destination number), not a position in a dropdown
// list.
ParamEdit select_index(kelvar_dsp::params::fx::ChoiceParameter& choice, std::uint8_t index) {
    return kelvar_ui::panels::select_choice(choice, index);
}

// An 8 by 8 swatch in the source's colour, styled with the bypass flag; pressing it flips
// slot.byp, and the tooltip describes the state at build time.
E bypass_switch(ModSlotParams& slot, const RouteSnapshot& route) {
    E swatch =
        Container<GuiMessage>(Space(SizeRule::fixed(kSwatchSide), SizeRule::fixed(kSwatchSide)))
            .style(fx_page_chip_style(kelvar_ui::modulation::source_colour(route.source),
                                      route.bypass));
    E button = Button<GuiMessage>(std::move(swatch))
                   .padding(Padding::all(4.0f))
                   .style(fx_page_button_style)
                   .on_press(strip_edit(flip_switch(slot.byp)));
    return above(std::move(button),
                 route.bypass ? "Bypassed: click to turn on" : "On: click to bypass");
}

// The dropdown lists only the offered sources, so a list position is not a source number. selected
// is the position whose source equals route.source, for example offered {3, 5, 7} with source 5
// gives 1. If the source is not offered, selected stays empty and the placeholder shows its label.
E source_list(ModSlotParams& slot, const RouteSnapshot& route, Colour colour,
              const ModulationState& mod, Colour accent) {
    const std::vector<std::uint8_t> offered = mod.offered_sources();
    std::vector<std::string> labels;
    std::optional<std::size_t> selected;
    for (std::size_t i = 0; i < offered.size(); ++i) {
        labels.push_back(std::string(kelvar_ui::modulation::source_label(offered[i])));
        if (offered[i] == route.source) {
            selected = i;
        }
    }
    // offered is captured by copy so the callback can still map positions after this function
    // returns; a position past the end selects source 0.
    std::function<GuiMessage(std::size_t)> on_select = [&slot, offered](std::size_t i) {
        return strip_edit(select_index(slot.src, i < offered.size() ? offered[i] : 0));
    };
    E list = kelvar_ui::panels::panel_dropdown<GuiMessage>(
                 std::move(labels), selected, std::move(on_select), accent, kSourceListWidth)
                 .padding({4.0f, 8.0f, 4.0f, 11.0f})
                 // A source the lists do not offer (a preset's LFO) still reads right.
                 .placeholder(std::string(kelvar_ui::modulation::source_label(route.source)));
    // A 3 pixel stripe in the row colour, pinned at the top-left corner over the dropdown; the
    // layer stack shrinks to fit the dropdown.
    E stripe = Container<GuiMessage>(Space(SizeRule::fixed(kStripeWidth), SizeRule::fill()))
                   .height(SizeRule::fill())
                   .style(fx_page_panel_style(colour));
    return LayerStack<GuiMessage>()
        .width(SizeRule::shrink())
        .height(SizeRule::shrink())
        .push(std::move(list))
        .push(Pin<GuiMessage>(std::move(stripe), {0.0f, 0.0f}));
}

// Lists every destination option by its matrix label, with no filtering by source.
E destination_list(ModSlotParams& slot, const RouteSnapshot& route, Colour accent) {
    const std::vector<std::uint8_t> options = kelvar_ui::modulation::destination_options();
    std::vector<std::string> labels;
    for (std::uint8_t d : options) {
        labels.push_back(std::string(kelvar_dsp::params::matrix::label(
            static_cast<kelvar_dsp::params::matrix::ModDestination>(d))));
    }
    std::optional<std::size_t> selected;
    // The selection is the destination value minus one, so destination 1 highlights the first
    // entry; an unused route selects nothing and shows "Off".
    if (route.in_use()) {
        selected = static_cast<std::size_t>(route.destination - 1);
    }
    std::function<GuiMessage(std::size_t)> on_select = [&slot, options](std::size_t i) {
        // As with sources, a position past the end of options selects destination 0.
        return strip_edit(select_index(slot.dst, i < options.size() ? options[i] : 0));
    };
    return kelvar_ui::panels::panel_dropdown<GuiMessage>(
               std::move(labels), selected, std::move(on_select), accent, kDestinationListWidth)
        .placeholder("Off");
}

// Every control reads the same snapshot, so they agree. When bypassed, the colour becomes
// kBypassedColour, the slider is disabled and the amount text turns grey. route_amount_text
// formats the amount according to the destination.
E slot_row(ModSlotParams& slot, std::uint64_t index, const ModulationState& mod, Colour accent) {
    const RouteSnapshot route = kelvar_ui::modulation::route_snapshot(slot);
    const Colour colour = route.bypass ? kelvar_ui::modulation::kBypassedColour
                                       : kelvar_ui::modulation::source_colour(route.source);
    const PolarityLook polarity = polarity_look(slot);
    E slider = strip_control(tavlin::widgets::ValueSlider(ParamHandle(slot.amt))
                                 .font(FONT_UI)
                                 .width(SizeRule::fill())
                                 .height(SizeRule::fill())
                                 .text_size(kTextSize)
                                 .bipolar()
                                 .colour(colour)
                                 .disabled(route.bypass));
    E amount =
        small_text(kelvar_ui::modulation::route_amount_text(route.destination, route.amount),
                   route.bypass ? kelvar_ui::modulation::kBypassedColour : TEXT_PRIMARY, FONT_MONO)
            .width(SizeRule::fixed(kAmountTextWidth))
            .align_x(Alignment::End);
    E flip = above(Button<GuiMessage>(small_text(polarity.face, TEXT_SECONDARY, FONT_MONO))
                       .padding({0.0f, 5.0f, 0.0f, 5.0f})
                       .style(fx_page_button_style)
                       .on_press(strip_edit(flip_switch(slot.flip))),
                   polarity.tooltip);
    // A clear message exists only for a route in use; otherwise on_press_maybe receives nullopt
    // and the "×" glyph is drawn in TEXT_DIM.
    std::optional<GuiMessage> clear;
    if (route.in_use()) {
        clear = wrap_mod(ModMessage::clear_slot(index));
    }
    E clear_button =
        Button<GuiMessage>(
            Text("\u00D7")
                .size(12.0f)
                .line_height(LINE_HEIGHT)
                .style(TextStyle{route.in_use() ? std::nullopt : std::optional<Colour>(TEXT_DIM)}))
            .padding({0.0f, 6.0f, 0.0f, 6.0f})
            .style(list_button_style)
            .on_press_maybe(std::move(clear));
    return Container<GuiMessage>(row<GuiMessage>()
                                     .spacing(scaled_4())
                                     .width(SizeRule::fill())
                                     .height(SizeRule::fixed(kRowHeight))
                                     .align_items(Alignment::Centre)
                                     .push(bypass_switch(slot, route))
                                     .push(source_list(slot, route, colour, mod, accent))
                                     .push(destination_list(slot, route, accent))
                                     .push(std::move(slider))
                                     .push(std::move(amount))
                                     .push(std::move(flip))
                                     .push(std::move(clear_button)))
        .width(SizeRule::fill());
}

// Exactly two rows, for slots 0 and 1; each row gets its index so the clear button can name the
// slot in ModMessage::clear_slot.
E slot_rows(const TavlinGui& gui) {
    auto& slots = gui.handles.params->mod.slots;
    return column<GuiMessage>()
        .spacing(scaled_4())
        .width(SizeRule::fill())
        .push(slot_row(slots[0], 0, gui.mod, gui.accent))
        .push(slot_row(slots[1], 1, gui.mod, gui.accent));
}

// Pressing the chip sends drag_started for the selected source, and "Done" sends clear_selection;
// the instruction text takes the source's colour.
E selected_source_row(const TavlinGui& gui) {
    const std::uint8_t s = gui.mod.selected_source;
    E chip = PointerArea<GuiMessage>(kelvar_ui::modulation::mod_source_chip<GuiMessage>(s))
                 .on_press(wrap_mod(ModMessage::drag_started(s)))
                 .cursor(CursorShape::OpenHand);
    return row<GuiMessage>()
        .spacing(scaled_6())
        .width(SizeRule::fill())
        .align_items(Alignment::Centre)
        .push(std::move(chip))
        .push(small_text("Drag a control to set its " +
                             std::string(kelvar_ui::modulation::source_label(s)) +
                             " amount; click to add or remove it",
                         kelvar_ui::modulation::source_colour(s)))
        .push(Space(SizeRule::fill(), SizeRule::shrink()))
        .push(Button<GuiMessage>(Text("Done").size(kTextSize).line_height(LINE_HEIGHT))
                  .padding({2.0f, 10.0f, 2.0f, 10.0f})
                  .style(list_button_style)
                  .on_press(wrap_mod(ModMessage::clear_selection())));
}

// One line of text in the accent colour, filling the content area.
E error_row(const std::string& text, Colour accent) {
    return row<GuiMessage>()
        .spacing(scaled_6())
        .width(SizeRule::fill())
        .align_items(Alignment::Centre)
        .push(small_text(text, accent));
}

// now is read once and passed to both strip_content and shown_error, so the choice of row and the
// error text agree in time. The ErrorRow case dereferences shown_error, which relies on the state
// having an error whenever it picks that row.
E strip_content(const TavlinGui& gui) {
    const TimePoint now = gui.now();
    switch (gui.mod.strip_content(now)) {
    case kelvar_ui::modulation::StripContent::ErrorRow:
        return error_row(gui.mod.shown_error(now)->text, gui.accent);
    case kelvar_ui::modulation::StripContent::SelectedSourceRow:
        return selected_source_row(gui);
    case kelvar_ui::modulation::StripContent::SlotRows:
        // SlotRows breaks out to the shared return below, which also serves any value the switch
        // does not name.
        break;
    }
    return slot_rows(gui);
}

// The first row holds the "Mod" title and the picker for the offered sources, whose ModMessages
// pass through to_gui. The second row holds the pedal-hold pill; it has no label of its own
// (nullopt) and uses the accent colour.
E title_column(const TavlinGui& gui) {
    const std::vector<std::uint8_t> offered = gui.mod.offered_sources();
    std::function<GuiMessage(ModMessage)> to_gui = wrap_mod;
    E pill =
        Element<ParamEdit>(tavlin::widgets::TogglePill(ParamHandle(gui.handles.params->pedal_hold),
                                                       std::nullopt, gui.accent))
            .map<GuiMessage>(wrap_param);
    return column<GuiMessage>()
        .spacing(scaled_4())
        .push(row<GuiMessage>()
                  .spacing(scaled_8())
                  .height(SizeRule::fixed(kRowHeight))
                  .align_items(Alignment::Centre)
                  .push(panel_title_text("Mod"))
                  .push(kelvar_ui::modulation::source_picker<GuiMessage>(
                      offered, gui.mod.selected_source, to_gui)))
        .push(row<GuiMessage>()
                  .spacing(scaled_6())
                  .height(SizeRule::fixed(kRowHeight))
                  .align_items(Alignment::Centre)
                  .push(small_text("Holds notes", kCaptionGrey))
                  .push(std::move(pill)));
}

} // namespace

// Takes a fresh snapshot of the slot, so the face and tooltip follow its current polarity rather
// than a row's copy.
PolarityLook polarity_look(const ModSlotParams& slot) {
    if (kelvar_ui::modulation::route_snapshot(slot).swings_both_ways()) {
        return {"\u00B1", "Swings both ways: click for one way"};
    }
    return {"+", "Swings one way: click for both"};
}

// The divider spans kDividerHeight plus scaled_4, which is the two 24 pixel slot rows plus the
// spacing between them.
E mod_strip(const TavlinGui& gui) {
    return Container<GuiMessage>(
               row<GuiMessage>()
                   .spacing(scaled_12())
                   .width(SizeRule::fill())
                   .align_items(Alignment::Centre)
                   .push(title_column(gui))
                   .push(Container<GuiMessage>(kelvar_ui::shell::vertical_divider<GuiMessage>())
                             .height(SizeRule::fixed(kDividerHeight + scaled_4())))
                   .push(Container<GuiMessage>(strip_content(gui))
                             .width(SizeRule::fill())
                             .centre_y()))
        .width(SizeRule::fill())
        .padding({scaled_6(), scaled_8(), scaled_6(), scaled_8()})
        .style(panel_style());
}

} // namespace tavlin::editor
