/*
 * Assembles an effect's panel from templates over the page's message type M. effect_panel asks
 * panel_parts for the kind's picture and control list, puts the picture beside pad_block, and lays
 * the controls out through controls_row. The builders take parameter objects from FxParams by
 * reference and return elements, and some callbacks keep those references, so FxParams must
 * outlive what is built here. PanelHooks carries the message wrapper, knob factory,
 * modulated-value lookup, three-slot layout and animation clock. The index a builder gives
 * factory_knob for a parameter is the same one its picture passes to shown_value.
 */
#pragma once

// The body of the selected effect's panel: the effect's picture beside the
// XY pad block (the Y axis list, the pad, the X axis list), and under them
// one row with the effect's controls spread evenly. Rebuilt on every redraw
// from the parameters; the widgets keep their own states. Knobs whose
// parameter a modulation slot can drive come from the page's knob factory,
// every other control is placed here, and every gesture leaves as the page's
// message through `wrap_param`. The effect's Mix and On switch are not here:
// they live on its rack row and in the panel's title bar.

#include "kelvar_ui/panels/dropdown_styles.hpp"
#include "kelvar_ui/panels/panel_hooks.hpp"
#include "kelvar_ui/panels/panel_values.hpp"
#include "kelvar_ui/theme/button_styles.hpp"
#include "kelvar_ui/theme/container_styles.hpp"
#include "kelvar_ui/theme/sync_button.hpp"
#include "kelvar_ui/theme/ui_scale.hpp"
#include "kelvar_ui/widgets/chorus_voices/chorus_voices.hpp"
#include "kelvar_ui/widgets/delay_taps/delay_taps.hpp"
#include "kelvar_ui/widgets/distortion_view/distortion_view.hpp"
#include "kelvar_ui/widgets/eq_curve/eq_curve.hpp"
#include "kelvar_ui/widgets/filter_response/filter_response.hpp"
#include "kelvar_ui/widgets/flanger_response/flanger_response.hpp"
#include "kelvar_ui/widgets/fx_pad/fx_pad.hpp"
#include "kelvar_ui/widgets/reverb_echo/reverb_echo.hpp"
#include "kelvar_ui/widgets/rotary_view/rotary_view.hpp"
#include "kelvar_ui/widgets/segmented.hpp"
#include "platform/gui_toolkit/elements/container.hpp"
#include "platform/gui_toolkit/elements/dropdown.hpp"
#include "platform/gui_toolkit/elements/linear.hpp"
#include "platform/gui_toolkit/elements/space.hpp"
#include "platform/gui_toolkit/elements/text.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelvar_ui::panels {

using widgets::rotary_view::RotorPhases;

// The upper bound on the pad's side, handed to three_slot together with the axis rows.
inline constexpr float kPadMaxSide = 240.0f;
// The fixed width of each axis list, a little wider than the model list.
inline constexpr float kAxisListWidth = 112.0f;
inline constexpr float kModelListWidth = 104.0f;
// Shared by the dropdowns, panel_text and the segmented selectors, so all of them use one text
// size.
inline constexpr float kDropdownTextSize = 11.0f;
inline constexpr float kDropdownHandleSize = 8.0f;
// The fixed width of the two-cell LFO shape selector.
inline constexpr float kLfoShapeWidth = 84.0f;
// The Y axis's list above the pad, the X axis's below it.
inline constexpr char kAxisLetterX = 'X';
inline constexpr char kAxisLetterY = 'Y';

// A small value or caption text.
inline platform::gui::Text panel_text(std::string text, platform::gui::FontFace font,
                                      platform::gui::Colour colour) {
    // Size and line height are fixed; only the string, font and colour vary between callers.
    return platform::gui::Text(std::move(text))
        .font(font)
        .size(kDropdownTextSize)
        .line_height(theme::LINE_HEIGHT)
        .colour(colour);
}

// A dropdown in the page's look: text at 11, padded 4 and 8, an arrow of 8.
template <class M>
platform::gui::Dropdown<M>
panel_dropdown(std::vector<std::string> options, std::optional<std::size_t> selected,
               std::function<M(std::size_t)> on_select, Colour accent, float width) {
    using namespace platform::gui;
    // The style callback copies accent by value and rebuilds the field style for each status
    // through dropdown_style. The menu style is built once per call.
    return Dropdown<M>(std::move(options), selected, std::move(on_select))
        .text_size(kDropdownTextSize)
        .padding(Padding::symmetric(4.0f, 8.0f))
        .handle_size(kDropdownHandleSize)
        .width(SizeRule::fixed(width))
        .style([accent](DropdownStatus status) { return dropdown_style(accent, status); })
        .menu_style(dropdown_menu_style());
}

// A segmented selector of the panels: labels at 11, padded 6 above and below.
template <class M>
Element<M> panel_selector(const PanelHooks<M>& hooks, ParamHandle param,
                          std::vector<widgets::SegmentCell> cells, float width) {
    using namespace platform::gui;
    return Container<M>(param_element(hooks, widgets::SegmentedSelector(param, std::move(cells))
                                                 .font(theme::FONT_UI)
                                                 .text_size(kDropdownTextSize)
                                                 .accent(theme::ACCENT)
                                                 .width(SizeRule::fixed(width))))
        .padding({6.0f, 0.0f, 6.0f, 0.0f});
}

// Builds one text cell per label, in the order given, then uses the shared selector layout.
template <class M>
Element<M> text_selector(const PanelHooks<M>& hooks, ParamHandle param,
                         std::initializer_list<const char*> labels, float width) {
    std::vector<widgets::SegmentCell> cells;
    for (const char* label : labels) {
        cells.push_back(widgets::SegmentCell::text(label));
    }
    return panel_selector(hooks, param, std::move(cells), width);
}

// A knob of the knob factory for a modulation destination.
template <class M>
Element<M> factory_knob(const PanelHooks<M>& hooks, std::uint8_t knob_slot,
                        ContinuousParameter& param, std::string label) {
    // The knob is prepared here with its label; the factory receives it together with the
    // destination's slot index and returns the element to place.
    return hooks.knob_factory(knob_slot, prepared_knob(ParamHandle(param), std::move(label)));
}

// A knob placed as it is.
template <class M>
Element<M> plain_knob(const PanelHooks<M>& hooks, ParamHandle param, std::string label,
                      bool bipolar = false) {
    // Goes through param_element rather than the knob factory, so this knob is not given a
    // modulation slot.
    return param_element(hooks, prepared_knob(param, std::move(label)).bipolar(bipolar));
}

// "Sync": locks a rate or a time to the tempo (a quarter note) or frees it.
template <class M>
Element<M> sync_toggle(const PanelHooks<M>& hooks, ChoiceParameter& sync) {
    using namespace platform::gui;
    // Every press sends toggle_sync through wrap_param. The button's lit look depends on whether
    // synced_division currently yields a division.
    Button<M> button =
        theme::sync_button<M>(
            Text("Sync").font(theme::FONT_MONO).size(9.5f).line_height(theme::LINE_HEIGHT))
            .padding({2.0f, 4.0f, 2.0f, 4.0f})
            .on_press(hooks.wrap_param(toggle_sync(sync)));
    return Container<M>(theme::sync_button_style_box(std::move(button), theme::ACCENT,
                                                     synced_division(sync).has_value()))
        .padding(Padding::all(2.0f))
        .style(theme::sync_toggle_style());
}

// A rate or time knob with its sync toggle: while synced, a knob stepping
// through the divisions (its first step frees the rate again); else the
// free parameter's knob from the factory.
template <class M>
Element<M> rate_time_knob(const PanelHooks<M>& hooks, ContinuousParameter& free,
                          ChoiceParameter& sync, std::string label, std::uint8_t knob_slot) {
    using namespace platform::gui;
    // While synced, the knob drives the sync choice parameter through plain_knob, not the factory.
    // While free, it is the factory knob on the free parameter. Because the panel is rebuilt on
    // every redraw, switching sync swaps the knob.
    Element<M> knob = synced_division(sync)
                          ? plain_knob(hooks, ParamHandle(sync), std::move(label))
                          : factory_knob(hooks, knob_slot, free, std::move(label));
    // A fixed space of 7 above the toggle lowers it in its column beside the knob.
    constexpr float kToggleDrop = 7.0f;
    return row<M>()
        .spacing(2.0f)
        .push(std::move(knob))
        .push(column<M>()
                  .push(Space(SizeRule::shrink(), SizeRule::fixed(kToggleDrop)))
                  .push(sync_toggle(hooks, sync)));
}

// The two-cell selector of an LFO's shape, each cell drawing its curve.
template <class M>
Element<M> lfo_shape_selector(const PanelHooks<M>& hooks, ChoiceParameter& shape) {
    // The two cells draw lfo_shape_preview for shape 0 and shape 1 in that order.
    return panel_selector(
        hooks, ParamHandle(shape),
        {widgets::SegmentCell::shape([](float x) { return lfo_shape_preview(0, x); }),
         widgets::SegmentCell::shape([](float x) { return lfo_shape_preview(1, x); })},
        kLfoShapeWidth);
}

// The model list of the delay and the reverb, captioned "Model".
template <class M>
Element<M> model_column(const PanelHooks<M>& hooks, ChoiceParameter& type,
                        std::vector<std::string> names, Colour accent) {
    using namespace platform::gui;
    const std::size_t selected = choice_or_first(type, names.size());
    // The callback copies wrap_param but keeps a reference to type, so the parameter must outlive
    // the dropdown.
    std::function<M(std::size_t)> on_select = [wrap = hooks.wrap_param, &type](std::size_t i) {
        return wrap(select_choice(type, i));
    };
    return column<M>()
        .spacing(theme::scaled_4())
        .push(panel_dropdown<M>(std::move(names), selected, std::move(on_select), accent,
                                kModelListWidth))
        .push(panel_text("Model", theme::FONT_UI, theme::GREY_MID));
}

// One axis of the XY pad: its letter, the list of the knobs it may drive
// (every knob but the other axis's), and the driven knob's shown value.
template <class M>
Element<M> pad_axis_row(const PanelHooks<M>& hooks, const std::vector<FxKnob>& knobs, Colour accent,
                        IntegerParameter& axis, std::size_t knob_index, std::size_t other_index,
                        char letter) {
    using namespace platform::gui;
    // Once a knob is left out, option positions no longer equal knob indices, so the selected
    // position is found by scanning for knob_index.
    std::vector<PadAxisOption> options = pad_axis_options(knobs, other_index);
    std::vector<std::string> labels;
    std::optional<std::size_t> selected;
    for (std::size_t i = 0; i < options.size(); ++i) {
        labels.push_back(options[i].label);
        // If knob_index is not among the options, selected stays empty.
        if (options[i].knob_index == knob_index) {
            selected = i;
        }
    }
    std::function<M(std::size_t)> on_select = [wrap = hooks.wrap_param, &axis,
                                               options = std::move(options)](std::size_t i) {
        // A position past the list maps to knob 0 instead of reading outside options.
        return wrap(select_pad_axis(axis, i < options.size() ? options[i].knob_index : 0));
    };
    // The letter and the list sit on the left; a filling space pushes the driven knob's value text
    // to the right end.
    return row<M>()
        .spacing(theme::scaled_6())
        .width(SizeRule::fill())
        .align_items(Alignment::Centre)
        .push(panel_text(std::string(1, letter), theme::FONT_MONO, accent))
        .push(panel_dropdown<M>(std::move(labels), selected, std::move(on_select), accent,
                                kAxisListWidth))
        .push(Space(SizeRule::fill(), SizeRule::shrink()))
        .push(panel_text(pad_axis_value_text(knobs[knob_index], hooks.modulated_value),
                         theme::FONT_MONO, theme::TEXT_PRIMARY));
}

// The XY pad with its two axis lists.
template <class M>
Element<M> pad_block(const PanelHooks<M>& hooks, FxParams& fx, std::uint8_t kind, Colour accent) {
    // The indices from pad_axes are used directly on knobs, so they must lie within its size.
    const auto effect = static_cast<EffectKind>(kind);
    const std::vector<FxKnob> knobs = fx.knobs(effect);
    const auto [ix, iy] = fx.pad_axes(effect);
    widgets::fx_pad::FxPad::Options pad;
    // The pad shows each axis knob's live value looked up by its destination, while it edits the
    // knobs' own parameters.
    pad.x_shown = live_value(knobs[ix].destination, hooks.modulated_value);
    pad.y_shown = live_value(knobs[iy].destination, hooks.modulated_value);
    pad.x_param = ParamHandle(*knobs[ix].parameter);
    pad.y_param = ParamHandle(*knobs[iy].parameter);
    pad.x_label = std::string(knobs[ix].label);
    pad.y_label = std::string(knobs[iy].label);
    // The effect's Mix parameter is also handed to the pad.
    pad.mix_param = ParamHandle(effect_mix(fx, kind));
    pad.colour = accent;
    // three_slot receives the Y row, the pad and the X row in that order, with a gap of scaled_6
    // and kPadMaxSide.
    return hooks.three_slot(
        pad_axis_row(hooks, knobs, accent, effect_pad_y(fx, kind), iy, ix, kAxisLetterY),
        param_element(hooks, widgets::fx_pad::FxPad(std::move(pad))),
        pad_axis_row(hooks, knobs, accent, effect_pad_x(fx, kind), ix, iy, kAxisLetterX),
        theme::scaled_6(), kPadMaxSide);
}

// The effect's picture and its controls, by kind.
template <class M>
struct PanelParts {
    // view is the picture placed beside the pad; controls go, in order, into controls_row.
    Element<M> view;
    std::vector<Element<M>> controls;
};

template <class M>
PanelParts<M> filter_parts(const PanelHooks<M>& hooks, FxParams& fx, Colour accent) {
    auto& f = fx.filter;
    widgets::filter_response::FilterResponse::Options view;
    view.cutoff_param = ParamHandle(f.cutoff);
    view.resonance_param = ParamHandle(f.res);
    view.colour = accent;
    // Indices 0 and 1 are the same ones given to the cutoff and resonance factory knobs below.
    view.cutoff_hz = shown_value(f.cutoff, 0, hooks.modulated_value).plain;
    view.resonance = shown_value(f.res, 1, hooks.modulated_value).plain;
    view.mode = choice_or_first(f.mode, 4);
    PanelParts<M> parts{param_element(hooks, widgets::filter_response::FilterResponse(view)), {}};
    parts.controls.push_back(
        text_selector(hooks, ParamHandle(f.mode), {"LP", "HP", "BP", "Notch"}, 180.0f));
    parts.controls.push_back(factory_knob(hooks, 0, f.cutoff, "Cutoff"));
    parts.controls.push_back(factory_knob(hooks, 1, f.res, "Resonance"));
    return parts;
}

template <class M>
PanelParts<M> distortion_parts(const PanelHooks<M>& hooks, FxParams& fx, Colour accent) {
    auto& d = fx.distortion;
    widgets::distortion_view::DistortionView::Options view;
    // Only drive and tone use shown values, at indices 3 and 4 as on their factory knobs; the
    // other fields read plain parameter values.
    view.values.drive = shown_value(d.drive, 3, hooks.modulated_value).plain;
    view.values.tone = shown_value(d.tone, 4, hooks.modulated_value).plain;
    view.values.bias = d.bias.value();
    view.values.low_cut_hz = d.lcut.value();
    view.values.presence_db = d.pres.value();
    view.values.crossover_hz = d.xover.value();
    view.values.keep = d.keep.value();
    view.values.shape = choice_or_first(d.shape, 3);
    view.colour = accent;
    // This picture is placed without param_element, as are the chorus and flanger pictures.
    PanelParts<M> parts{widgets::distortion_view::DistortionView(view), {}};
    parts.controls.push_back(factory_knob(hooks, 3, d.drive, "Drive"));
    parts.controls.push_back(factory_knob(hooks, 4, d.tone, "Tone"));
    parts.controls.push_back(
        text_selector(hooks, ParamHandle(d.shape), {"Soft", "Hard", "Fold"}, 150.0f));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(d.bias), "Bias"));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(d.lcut), "Low cut"));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(d.pres), "Presence"));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(d.xover), "Crossover"));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(d.keep), "Low keep"));
    return parts;
}

template <class M>
PanelParts<M> eq_parts(const PanelHooks<M>& hooks, FxParams& fx, Colour accent) {
    auto& e = fx.eq;
    widgets::eq_curve::EqCurve::Options view;
    // The curve is given a pointer to the whole EQ group rather than copied values.
    view.eq = &e;
    view.colour = accent;
    PanelParts<M> parts{param_element(hooks, widgets::eq_curve::EqCurve(view)), {}};
    parts.controls.push_back(plain_knob(hooks, ParamHandle(e.lcut), "Low cut"));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(e.lfreq), "Low"));
    // Only the three gains and the mid frequency are factory knobs, at slots 19 to 22; the rest
    // are plain knobs.
    parts.controls.push_back(factory_knob(hooks, 19, e.lgain, "Low gain"));
    parts.controls.push_back(factory_knob(hooks, 20, e.mfreq, "Mid"));
    parts.controls.push_back(factory_knob(hooks, 21, e.mgain, "Mid gain"));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(e.mq), "Q"));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(e.hfreq), "High"));
    parts.controls.push_back(factory_knob(hooks, 22, e.hgain, "High gain"));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(e.hcut), "High cut"));
    return parts;
}

template <class M>
PanelParts<M> rotary_parts(const PanelHooks<M>& hooks, FxParams& fx, Colour accent,
                           std::optional<RotorPhases> rotor_phases) {
    auto& r = fx.rotary;
    widgets::rotary_view::RotaryView::Options view;
    view.distance_param = ParamHandle(r.dist);
    view.spread_param = ParamHandle(r.spread);
    view.colour = accent;
    // Distance and spread reach the picture both as handles and as their current plain values.
    view.distance_m = r.dist.value();
    view.spread_deg = r.spread.value();
    // The rotor phases come from the caller and may be empty.
    view.rotor_phases = rotor_phases;
    PanelParts<M> parts{param_element(hooks, widgets::rotary_view::RotaryView(view)), {}};
    parts.controls.push_back(
        text_selector(hooks, ParamHandle(r.speed), {"Stop", "Slow", "Fast"}, 150.0f));
    parts.controls.push_back(text_selector(hooks, ParamHandle(r.brake), {"Run", "Brake"}, 110.0f));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(r.dist), "Distance"));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(r.spread), "Spread"));
    // Balance is the only plain knob in these panels drawn as bipolar.
    parts.controls.push_back(plain_knob(hooks, ParamHandle(r.bal), "Balance", true));
    return parts;
}

template <class M>
PanelParts<M> chorus_parts(const PanelHooks<M>& hooks, FxParams& fx, Colour accent) {
    auto& c = fx.chorus;
    widgets::chorus_voices::ChorusVoices::Options view;
    // shown_rate_hz also takes the sync parameter, with index 6 as for the Rate knob.
    view.values.rate_hz = shown_rate_hz(c.rate, c.sync, 6, hooks.modulated_value);
    view.values.depth_ms = shown_value(c.depth, 7, hooks.modulated_value).plain;
    view.values.delay_ms = c.delay.value();
    view.values.spread = c.spread.value();
    // Phase in degrees becomes a fraction of a turn, so 90 gives 0.25.
    view.values.phase_step = c.phase.value() / 360.0f;
    view.values.tone_hz = c.tone.value();
    view.values.drift = c.drift.value();
    // Voices are clamped to 1..4 before narrowing, so a value of 0 draws one voice and 7 draws
    // four.
    view.values.voices = static_cast<std::uint8_t>(std::min(std::max(c.voices.value(), 1), 4));
    // Shape choice 1 is drawn as a triangle; any other value is not.
    view.values.triangle = c.shape.value() == 1;
    view.colour_a = accent;
    view.colour_b = theme::ACCENT_CYAN;
    view.clock = hooks.animation_clock;
    PanelParts<M> parts{widgets::chorus_voices::ChorusVoices(view), {}};
    parts.controls.push_back(rate_time_knob(hooks, c.rate, c.sync, "Rate", 6));
    parts.controls.push_back(factory_knob(hooks, 7, c.depth, "Depth"));
    // Time is a plain knob here, not a modulation destination.
    parts.controls.push_back(plain_knob(hooks, ParamHandle(c.delay), "Time"));
    parts.controls.push_back(
        text_selector(hooks, ParamHandle(c.voices), {"1", "2", "3", "4"}, 96.0f));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(c.spread), "Spread"));
    parts.controls.push_back(lfo_shape_selector(hooks, c.shape));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(c.phase), "Phase"));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(c.tone), "Tone"));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(c.drift), "Drift"));
    return parts;
}

template <class M>
PanelParts<M> flanger_parts(const PanelHooks<M>& hooks, FxParams& fx, Colour accent) {
    auto& f = fx.flanger;
    widgets::flanger_response::FlangerResponse::Options view;
    // Rate, depth, feedback and mix use indices 9 to 12 for their shown values. Only rate, depth
    // and feedback appear as knobs in this list.
    view.values.rate_hz = shown_rate_hz(f.rate, f.sync, 9, hooks.modulated_value);
    view.values.depth_ms = shown_value(f.depth, 10, hooks.modulated_value).plain;
    view.values.delay_ms = f.delay.value();
    view.values.feedback = shown_value(f.fb, 11, hooks.modulated_value).plain;
    view.values.mix = shown_value(f.mix, 12, hooks.modulated_value).plain;
    // Phase in degrees becomes a fraction of a turn, as in the chorus.
    view.values.phase_offset = f.phase.value() / 360.0f;
    view.values.damp_hz = f.damp.value();
    view.values.triangle = f.shape.value() == 1;
    view.left_colour = accent;
    view.right_colour = theme::ACCENT_CYAN;
    view.clock = hooks.animation_clock;
    PanelParts<M> parts{widgets::flanger_response::FlangerResponse(view), {}};
    parts.controls.push_back(rate_time_knob(hooks, f.rate, f.sync, "Rate", 9));
    parts.controls.push_back(factory_knob(hooks, 10, f.depth, "Depth"));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(f.delay), "Time"));
    parts.controls.push_back(factory_knob(hooks, 11, f.fb, "Feedback"));
    parts.controls.push_back(lfo_shape_selector(hooks, f.shape));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(f.phase), "Phase"));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(f.damp), "Damp"));
    return parts;
}

template <class M>
PanelParts<M> delay_parts(const PanelHooks<M>& hooks, FxParams& fx, Colour accent) {
    auto& d = fx.delay;
    using widgets::delay_taps::DelayTaps;
    DelayTaps::Options view;
    if (!synced_division(d.sync)) {
        // While synced the time follows the tempo: no point to drag it by.
        view.echo_params = DelayTaps::EchoParams{ParamHandle(d.time), ParamHandle(d.fb)};
    }
    // The loop's cut handles are given to the picture whether or not the time is synced.
    view.loop_params = DelayTaps::LoopParams{ParamHandle(d.lcut), ParamHandle(d.hcut)};
    view.accent = accent;
    // The shown time is computed from the whole delay group rather than from one parameter index.
    view.time_s = shown_delay_time_s(d, hooks.modulated_value);
    view.feedback = shown_value(d.fb, 14, hooks.modulated_value).plain;
    PanelParts<M> parts{param_element(hooks, DelayTaps(std::move(view))), {}};
    parts.controls.push_back(
        model_column(hooks, d.type, {"Digital", "Ping-Pong", "Tape", "BBD"}, accent));
    // The time knob uses slot 13 and feedback slot 14, matching the shown feedback above.
    parts.controls.push_back(rate_time_knob(hooks, d.time, d.sync, "Time", 13));
    parts.controls.push_back(factory_knob(hooks, 14, d.fb, "Feedback"));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(d.lcut), "Low Cut"));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(d.hcut), "High Cut"));
    return parts;
}

template <class M>
PanelParts<M> reverb_parts(const PanelHooks<M>& hooks, FxParams& fx, Colour accent) {
    auto& r = fx.reverb;
    widgets::reverb_echo::ReverbEcho::Options view;
    view.pre_delay_param = ParamHandle(r.pre);
    view.left_colour = accent;
    view.right_colour = theme::ACCENT_CYAN;
    // Size and damping use 16 and 17, both in the picture and on their factory knobs.
    view.size = shown_value(r.size, 16, hooks.modulated_value).plain;
    view.damp = shown_value(r.damp, 17, hooks.modulated_value).plain;
    view.stereo_width = r.width.value();
    view.pre_delay_s = r.pre.value();
    view.algorithm = choice_or_first(r.type, 3);
    PanelParts<M> parts{param_element(hooks, widgets::reverb_echo::ReverbEcho(std::move(view))),
                        {}};
    parts.controls.push_back(model_column(hooks, r.type, {"Room", "Hall", "Plate"}, accent));
    parts.controls.push_back(factory_knob(hooks, 16, r.size, "Size"));
    parts.controls.push_back(factory_knob(hooks, 17, r.damp, "Damping"));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(r.width), "Width"));
    parts.controls.push_back(plain_knob(hooks, ParamHandle(r.pre), "Pre-delay"));
    return parts;
}

template <class M>
PanelParts<M> panel_parts(const PanelHooks<M>& hooks, FxParams& fx, std::uint8_t kind,
                          Colour accent, std::optional<RotorPhases> rotor_phases) {
    // Kinds 1 to 7 pick their builders; 0 and any other value build the filter panel.
    switch (kind) {
    case 1:
        return distortion_parts(hooks, fx, accent);
    case 2:
        return chorus_parts(hooks, fx, accent);
    case 3:
        return flanger_parts(hooks, fx, accent);
    case 4:
        return delay_parts(hooks, fx, accent);
    case 5:
        return reverb_parts(hooks, fx, accent);
    case 6:
        return eq_parts(hooks, fx, accent);
    case 7:
        // Only the rotary builder takes the rotor phases; the other kinds ignore them.
        return rotary_parts(hooks, fx, accent, rotor_phases);
    default:
        return filter_parts(hooks, fx, accent);
    }
}

// The controls spread evenly: half gaps at both ends, whole gaps between.
template <class M>
Element<M> controls_row(std::vector<Element<M>> controls) {
    using namespace platform::gui;
    // The end spaces take portion 1 and each gap between controls takes 2. With three controls,
    // the free width splits 1:2:2:1, so each end gets 1/6 and each inner gap 1/3.
    auto spread = row<M>().width(SizeRule::fill()).align_items(Alignment::Centre);
    spread.push(Space(SizeRule::fill_portion(1.0f), SizeRule::shrink()));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // There is no gap before the first control, and an empty list leaves only the two end
        // spaces.
        if (i > 0) {
            spread.push(Space(SizeRule::fill_portion(2.0f), SizeRule::shrink()));
        }
        spread.push(std::move(controls[i]));
    }
    spread.push(Space(SizeRule::fill_portion(1.0f), SizeRule::shrink()));
    return spread;
}

// The panel body of an effect kind (a kind outside the eight shows the filter).
template <class M>
Element<M> effect_panel(std::uint8_t kind, FxParams& fx, Colour accent, const PanelHooks<M>& hooks,
                        std::optional<RotorPhases> rotor_phases) {
    using namespace platform::gui;
    // The parts are built first and their view and controls are moved out below; pad_block reads
    // the same FxParams separately.
    PanelParts<M> parts = panel_parts(hooks, fx, kind, accent, rotor_phases);
    // The picture's container fills whatever width the pad block leaves in the upper row.
    auto upper = row<M>()
                     .spacing(theme::scaled_12())
                     .width(SizeRule::fill())
                     .height(SizeRule::fill())
                     .push(Container<M>(std::move(parts.view))
                               .width(SizeRule::fill())
                               .height(SizeRule::fill()))
                     .push(pad_block(hooks, fx, kind, accent));
    return column<M>()
        .spacing(theme::scaled_12())
        .width(SizeRule::fill())
        .height(SizeRule::fill())
        .push(std::move(upper))
        .push(controls_row<M>(std::move(parts.controls)));
}

} // namespace kelvar_ui::panels
