/*
 * Builds the chain list's elements from the rack view state and the effect parameters: a live row
 * (or, for the dragged effect, its empty slot), the floating ghost and the closing hint. Hover
 * messages carry the row's position i, while select and grip messages carry the effect kind k, so
 * RackViewState can resolve a drop against the current order. The file-local text helper gives
 * every label the theme's line height.
 */
#include "kelvar_ui/fx_rack/rack_view.hpp"

namespace kelvar_ui::fx_rack {

namespace {

platform::gui::Text row_text(std::string text, float size, platform::gui::Colour colour,
                             platform::gui::FontFace font = theme::FONT_UI) {
    return platform::gui::Text(std::move(text))
        .font(font)
        .size(size)
        .line_height(theme::LINE_HEIGHT)
        .colour(colour);
}

platform::gui::Text grip(platform::gui::Colour colour) {
    return row_text(kGripGlyph, 12.0f, colour);
}

// The value is right-aligned in a fixed width, so the value column keeps its width as the text
// changes length.
platform::gui::Text mix_value(kelvar_dsp::params::fx::ContinuousParameter& mix,
                              platform::gui::Colour colour) {
    return row_text(mix.display(), 11.0f, colour, theme::FONT_MONO)
        .width(platform::gui::SizeRule::fixed(kMixValueWidth))
        .align_x(platform::gui::Alignment::End);
}

} // namespace

Element<RackMessage> rack_row(const RackViewState& state, std::size_t i, std::uint8_t k,
                              kelvar_dsp::params::fx::FxParams& fx, const PowerPill& power_pill) {
    using namespace platform::gui;
    using M = RackMessage;
    const bool on = panels::effect_on(fx, k).value();
    // A row is the drop target only while some other effect is dragged over it. Because dragged ==
    // k rules it out, the dragged effect's own slot always passes false to rack_slot_style.
    const bool drop_target =
        state.hovered_row == i && state.dragged != kNoEffect && state.dragged != k;
    // The slot keeps the row's height and its hover messages, so a drop back onto it leaves the
    // order unchanged; it has no press handler.
    if (state.dragged == k) {
        // The dragged effect's empty slot: never a drop target of its own.
        return PointerArea<M>(Container<M>(Space(SizeRule::fill(), SizeRule::fixed(kRowHeight)))
                                  .width(SizeRule::fill())
                                  .height(SizeRule::fixed(kRowHeight))
                                  .style(rack_slot_style(drop_target, state.accent)))
            .on_enter(M::hover_row(i))
            .on_exit(M::unhover_row(i))
            .cursor(CursorShape::GrabbingHand);
    }
    auto& mix = panels::effect_mix(fx, k);
    // Parameter gestures from the pill and the knob reach the rack as param messages, which update
    // hands straight back as an edit.
    const auto to_rack = [](ParamEdit e) { return M::param(e); };
    // Pressing the grip starts a drag of kind k; update also selects that effect.
    Element<M> handle =
        PointerArea<M>(
            Container<M>(grip(theme::TEXT_DIM)).height(SizeRule::fixed(kRowHeight)).centre_y())
            .on_press(M::grip_pressed(k))
            .cursor(CursorShape::OpenHand);
    Element<M> pill =
        power_pill(ParamHandle(panels::effect_on(fx, k)), state.accent, false).map<M>(to_rack);
    // The knob stays in place but is disabled while the effect is off, matching the dimmed name
    // and value.
    Element<M> knob = Element<ParamEdit>(widgets::Knob(ParamHandle(mix))
                                             .font(theme::FONT_UI)
                                             .size(kMixKnobSize)
                                             .text_size(11.0f)
                                             .accent(state.accent)
                                             .disabled(!on))
                          .map<M>(to_rack);
    auto content = row<M>()
                       .spacing(theme::scaled_6())
                       .width(SizeRule::fill())
                       .align_items(Alignment::Centre)
                       .push(std::move(handle))
                       .push(std::move(pill))
                       .push(row_text(std::string(panels::effect_name(k)), 12.0f,
                                      on ? theme::TEXT_PRIMARY : theme::TEXT_DIM)
                                 .width(SizeRule::fill()))
                       .push(std::move(knob))
                       .push(mix_value(mix, on ? theme::TEXT_SECONDARY : theme::TEXT_DIM));
    // The row's own press selects effect k, while its hover messages use the position i.
    return PointerArea<M>(
               Container<M>(std::move(content))
                   .width(SizeRule::fill())
                   .height(SizeRule::fixed(kRowHeight))
                   .padding({0.0f, 8.0f, 0.0f, 8.0f})
                   .centre_y()
                   .style(rack_row_style(state.selected == k, drop_target, state.accent)))
        .on_press(M::select(k))
        .on_enter(M::hover_row(i))
        .on_exit(M::unhover_row(i))
        .cursor(CursorShape::PointingHand);
}

// The ghost has the row's height, padding and layout but no pointer area or controls, so it sends
// no messages and shows the Mix value only as text.
Element<RackMessage> rack_drag_ghost(const RackViewState& state, std::uint8_t d,
                                     kelvar_dsp::params::fx::FxParams& fx) {
    using namespace platform::gui;
    using M = RackMessage;
    return Container<M>(
               row<M>()
                   .spacing(theme::scaled_6())
                   .width(SizeRule::fill())
                   .align_items(Alignment::Centre)
                   .push(grip(theme::TEXT_SECONDARY))
                   .push(row_text(std::string(panels::effect_name(d)), 12.0f, theme::TEXT_PRIMARY)
                             .width(SizeRule::fill()))
                   .push(row_text(panels::effect_mix(fx, d).display(), 11.0f, theme::TEXT_SECONDARY,
                                  theme::FONT_MONO)))
        .width(SizeRule::fill())
        .height(SizeRule::fixed(kRowHeight))
        .padding({0.0f, 8.0f, 0.0f, 8.0f})
        .centre_y()
        .style(rack_ghost_style(state.accent));
}

platform::gui::Text rack_hint() {
    return row_text("Drag a grip to reorder", 11.0f, theme::TEXT_DIM);
}

} // namespace kelvar_ui::fx_rack
