/*
 * Builds the organ page element tree. A left column holds the drawbars panel above a fixed-height
 * row of percussion, character and output panels, and the Leslie panel sits to its right. Each
 * control produces ParamEdits that param_element maps to GuiMessage::param. Readouts, hints,
 * dimming and disabled states come from parameter base values read while building, so the tree
 * shows the parameters as they were at the call. The public helpers turn values into the readout
 * digits, the lower manual's title and the rotary speed cell shown as current.
 */
#include "tavlin/editor/organ_page.hpp"

#include "kelvar_dsp/shared_values.hpp"
#include "kelvar_ui/shell/panel_builders.hpp"
#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/theme/ui_scale.hpp"
#include "kelvar_ui/widgets/knob.hpp"
#include "kelvar_ui/widgets/rotary_view/rotary_view.hpp"
#include "kelvar_ui/widgets/segmented.hpp"
#include "platform/gui_toolkit/elements/container.hpp"
#include "platform/gui_toolkit/elements/linear.hpp"
#include "platform/gui_toolkit/elements/space.hpp"
#include "platform/gui_toolkit/elements/text.hpp"
#include "tavlin/editor/tavlin_gui.hpp"
#include "tavlin/editor/zone_bar_view.hpp"
#include "tavlin/widgets/drawbar_slider.hpp"
#include "tavlin/widgets/toggle_switch.hpp"

#include <algorithm>
#include <cmath>

namespace tavlin::editor {
namespace {

using namespace platform::gui;
using namespace kelvar_ui::theme;
using kelvar_ui::shell::badge;
using kelvar_ui::shell::section_caption;
using kelvar_ui::shell::titled_panel;
using kelvar_ui::widgets::Knob;
using kelvar_ui::widgets::ParamHandle;
using kelvar_ui::widgets::SegmentCell;
using kelvar_ui::widgets::SegmentedSelector;
using params::OrganParams;
using tavlin::widgets::DrawbarSlider;
using tavlin::widgets::TogglePill;
using tavlin::widgets::ToggleSwitch;
using E = Element<GuiMessage>;

// Drawbar handle colours: brown, ivory and black handles, chosen per footage in kFootages.
constexpr Colour kIvory{0.93f, 0.92f, 0.89f, 1.0f};
constexpr Colour kBrown{0.48f, 0.29f, 0.17f, 1.0f};
constexpr Colour kBlack{0.14f, 0.14f, 0.15f, 1.0f};
// Used for hints and for the lower manual's readout when it is dimmed.
constexpr Colour kHintGrey = GREY_MID;

constexpr float kPageSpacing = 3.0f;
// Fixed height of the percussion, character and output row; the drawbars panel takes the rest of
// the left column.
constexpr float kBottomRowHeight = 112.0f;
constexpr float kCharacterWidth = 184.0f;
constexpr float kOutputWidth = 120.0f;
constexpr float kLeslieWidth = 260.0f;
constexpr float kDrawbarWidth = 26.0f;
constexpr float kKnobSize = 36.0f;

// Caption and handle colour for one drawbar position.
struct Footage {
    const char* caption;
    Colour colour;
};
// Indexed by drawbar position in the upper and lower rows, so position 0 is 16' and position 8 is
// 1'. The two pedal bars pass their own captions and do not use this table.
constexpr std::array<Footage, 9> kFootages{{{"16'", kBrown},
                                            {"5\u2153'", kBrown},
                                            {"8'", kIvory},
                                            {"4'", kIvory},
                                            {"2\u2154'", kBlack},
                                            {"2'", kIvory},
                                            {"1\u2157'", kBlack},
                                            {"1\u2153'", kBlack},
                                            {"1'", kIvory}}};

// Every control on the page sends plain parameter edits, with no modulation wrapping.
GuiMessage wrap_param(ParamEdit edit) {
    return GuiMessage::param(edit);
}

// Converts the widget's ParamEdits into GuiMessages through wrap_param.
template <class W>
E param_element(W widget) {
    return Element<ParamEdit>(std::move(widget)).map<GuiMessage>(wrap_param);
}

// A fixed 26 pixel wide, inverted drawbar filling the row height. muted is passed through to the
// slider and is used for the upper manual's last bar while percussion is on.
E drawbar_control(platform::params::IntegerParameter& param, const char* caption, Colour colour,
                  bool muted) {
    return param_element(DrawbarSlider(ParamHandle(param))
                             .width(SizeRule::fixed(kDrawbarWidth))
                             .height(SizeRule::fill())
                             .label(std::string(caption))
                             .text_size(11.0f)
                             .font(FONT_UI)
                             .colour(ACCENT)
                             .handle_colour(colour)
                             .inverted()
                             .muted(muted));
}

// share is the block's fill portion of the row: upper and lower get 9 and the pedal 3, matching
// their bar counts so all bars get similar room.
E manual_drawbar_block(std::string readout, std::string_view title, bool dimmed, E drawbars,
                       std::uint16_t share) {
    return column<GuiMessage>()
        .width(SizeRule::fill_portion(share))
        .height(SizeRule::fill())
        .spacing(scaled_8())
        .push(section_caption<GuiMessage>(title))
        .push(badge<GuiMessage>(Text(std::move(readout))
                                    .font(FONT_MONO)
                                    .size(16.0f)
                                    .line_height(LINE_HEIGHT)
                                    .colour(dimmed ? kHintGrey : ACCENT)))
        .push(Container<GuiMessage>(std::move(drawbars))
                  .width(SizeRule::fill())
                  .height(SizeRule::fill())
                  .centre_x());
}

// Position i takes its caption and colour from kFootages[i], so bars may hold at most nine
// entries. With mute_last set, only the final bar is muted, for example the 1' bar of a nine-bar
// row.
E drawbar_row(std::span<params::DrawbarParams> bars, bool mute_last) {
    auto bar_row = row<GuiMessage>().spacing(0.0f).height(SizeRule::fill());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const Footage& f = kFootages[i];
        bar_row.push(
            drawbar_control(bars[i].level, f.caption, f.colour, mute_last && i + 1 == bars.size()));
    }
    return bar_row;
}

// Base values are copied into arrays because registration_readout takes exactly nine levels. The
// lower block's title and dimming come from the split, lower split and lower channel values.
E drawbars_panel(OrganParams& p) {
    std::array<std::int32_t, 9> upper{};
    std::array<std::int32_t, 9> lower{};
    for (std::size_t i = 0; i < 9; ++i) {
        upper[i] = p.upper[i].level.base_value();
        lower[i] = p.lower[i].level.base_value();
    }
    const LowerManualState lower_state =
        LowerManualState::of(p.split.base_value(), p.lsplit.base_value(), p.lower_ch.base_value());
    auto pedal_row = row<GuiMessage>().spacing(0.0f).height(SizeRule::fill());
    pedal_row.push(drawbar_control(p.pedal[0].level, "16'", kBrown, false));
    pedal_row.push(drawbar_control(p.pedal[1].level, "8'", kBrown, false));
    auto manuals =
        row<GuiMessage>()
            .spacing(ui_scaled(14.0f))
            .width(SizeRule::fill())
            .height(SizeRule::fill())
            .push(manual_drawbar_block(registration_readout(upper), "Upper", false,
                                       drawbar_row(p.upper, p.perc_on.base_value()), 9))
            .push(manual_drawbar_block(
                pedal_readout(p.pedal[0].level.base_value(), p.pedal[1].level.base_value()),
                "Pedal", false, std::move(pedal_row), 3))
            .push(manual_drawbar_block(registration_readout(lower), lower_state.title,
                                       lower_state.dimmed, drawbar_row(p.lower, false), 9));
    return titled_panel<GuiMessage>(std::string("Drawbars"), std::nullopt, std::move(manuals));
}

// A 36 pixel knob; bipolar is set only for Balance on this page.
E knob(platform::params::ContinuousParameter& param, const char* label, bool bipolar = false) {
    return param_element(Knob(ParamHandle(param))
                             .size(kKnobSize)
                             .text_size(11.0f)
                             .font(FONT_UI)
                             .accent(ACCENT)
                             .label(std::string(label))
                             .bipolar(bipolar));
}

// The hint stands in the panel's title row: beside the four switches the
// row has no room for it at the editor's width.
E percussion_panel(OrganParams& p) {
    // on is read once; Soft, Fast and 3rd are disabled while percussion is off, and the hint text
    // depends on it.
    const bool on = p.perc_on.base_value();
    auto body =
        row<GuiMessage>()
            .spacing(scaled_6())
            .align_items(Alignment::Centre)
            .push(param_element(ToggleSwitch(ParamHandle(p.perc_on), "Perc", kIvory)))
            .push(
                param_element(ToggleSwitch(ParamHandle(p.perc_soft), "Soft", kIvory).disabled(!on)))
            .push(
                param_element(ToggleSwitch(ParamHandle(p.perc_fast), "Fast", kIvory).disabled(!on)))
            .push(param_element(
                ToggleSwitch(ParamHandle(p.perc_third), "3rd", kIvory).disabled(!on)));
    // The longer text appears only while percussion is on, when the upper manual's last drawbar is
    // muted.
    E hint = Text(on ? "Upper manual only. 1' is silent." : "Upper manual only.")
                 .size(11.0f)
                 .line_height(LINE_HEIGHT)
                 .colour(kHintGrey);
    return titled_panel<GuiMessage>(std::string("Percussion"), std::move(hint), std::move(body));
}

// Fixed 184 pixels wide, filling the bottom row's height.
E character_panel(OrganParams& p) {
    auto body = row<GuiMessage>()
                    .spacing(scaled_8())
                    .align_items(Alignment::Centre)
                    .push(param_element(ToggleSwitch(ParamHandle(p.vintage), "Vintage", kIvory)))
                    .push(param_element(ToggleSwitch(ParamHandle(p.keycomp), "Key Comp", kIvory)))
                    .push(knob(p.click, "Click"));
    return Container<GuiMessage>(
               titled_panel<GuiMessage>(std::string("Character"), std::nullopt, std::move(body)))
        .width(SizeRule::fixed(kCharacterWidth))
        .height(SizeRule::fill());
}

// Fixed 120 pixels wide, so the percussion panel gets the rest of the bottom row.
E output_panel(OrganParams& p) {
    auto body = row<GuiMessage>()
                    .spacing(scaled_6())
                    .align_items(Alignment::Centre)
                    .push(knob(p.tuning, "Tuning"))
                    .push(knob(p.gain, "Gain"));
    return Container<GuiMessage>(
               titled_panel<GuiMessage>(std::string("Output"), std::nullopt, std::move(body)))
        .width(SizeRule::fixed(kOutputWidth))
        .height(SizeRule::fill());
}

// Distance and spread set the view's geometry from their base values. Rotor phases and the shown
// speed cell are used only when rotary_values is present; otherwise speed_cell stays empty and the
// selector gets no shown index.
E leslie_panel(const TavlinGui& gui) {
    OrganParams& p = *gui.handles.params;
    auto& rotary = p.fx.rotary;
    kelvar_ui::widgets::rotary_view::RotaryView::Options view;
    view.colour = ACCENT;
    view.distance_m = rotary.dist.base_value();
    view.spread_deg = rotary.spread.base_value();
    std::optional<std::size_t> speed_cell;
    if (gui.handles.rotary_values) {
        view.rotor_phases =
            kelvar_ui::widgets::rotary_view::published_rotor_phases(*gui.handles.rotary_values);
        speed_cell = published_speed_cell(*gui.handles.rotary_values);
    }
    auto knobs = row<GuiMessage>()
                     .width(SizeRule::fill())
                     .align_items(Alignment::Centre)
                     .push(knob(rotary.mix, "Mix"))
                     .push(Space(SizeRule::fill(), SizeRule::shrink()))
                     .push(knob(rotary.dist, "Distance"))
                     .push(Space(SizeRule::fill(), SizeRule::shrink()))
                     .push(knob(rotary.spread, "Spread"))
                     .push(Space(SizeRule::fill(), SizeRule::shrink()))
                     .push(knob(rotary.bal, "Balance", true));
    auto body = column<GuiMessage>()
                    .spacing(scaled_12())
                    .width(SizeRule::fill())
                    .height(SizeRule::fill())
                    .push(param_element(kelvar_ui::widgets::rotary_view::RotaryView(view)))
                    .push(param_element(
                        SegmentedSelector(ParamHandle(rotary.speed),
                                          {SegmentCell::text("Stop"), SegmentCell::text("Slow"),
                                           SegmentCell::text("Fast")})
                            .raised()
                            .captions({"coast", "chorale", "tremolo"})
                            .cell_height(40.0f)
                            .text_size(12.0f)
                            .font(FONT_UI)
                            .accent(ACCENT)
                            .width(SizeRule::fill())
                            .shown_index(speed_cell)))
                    .push(row<GuiMessage>()
                              .width(SizeRule::fill())
                              .push(param_element(SegmentedSelector(ParamHandle(rotary.brake),
                                                                    {SegmentCell::text("Run"),
                                                                     SegmentCell::text("Brake")})
                                                      .width(SizeRule::fixed(104.0f))
                                                      .text_size(11.0f)
                                                      .font(FONT_UI)
                                                      .accent(ACCENT)))
                              .push(Space(SizeRule::fill(), SizeRule::shrink())))
                    .push(std::move(knobs));
    // The cabinet on/off pill sits in the panel's title row, in its compact form.
    E cabinet = param_element(TogglePill(ParamHandle(rotary.on), "Cabinet", ACCENT).compact());
    return Container<GuiMessage>(
               titled_panel<GuiMessage>(std::string("Leslie"), std::move(cabinet), std::move(body)))
        .width(SizeRule::fixed(kLeslieWidth))
        .height(SizeRule::fill());
}

} // namespace

// Each level is clamped to 0..8 and written as one digit, with a space before positions 3 and 6.
// For example, {8,8,8,0,0,0,0,0,0} gives "888 000 000", and levels -1 and 12 give '0' and '8'.
std::string registration_readout(std::span<const std::int32_t, 9> levels) {
    std::string text;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (i > 0 && i % 3 == 0) {
            text += ' ';
        }
        text += static_cast<char>('0' + std::min(std::max(levels[i], 0), 8));
    }
    return text;
}

// Two clamped digits with no space, 16' first: (5, 12) gives "58".
std::string pedal_readout(std::int32_t sixteen, std::int32_t eight) {
    std::string text;
    text += static_cast<char>('0' + std::min(std::max(sixteen, 0), 8));
    text += static_cast<char>('0' + std::min(std::max(eight, 0), 8));
    return text;
}

// Lower is dimmed only when ManualZones gives the lower manual no zone and the lower channel is 0.
LowerManualState LowerManualState::of(int split, int lower_split, int lower_channel) {
    if (ManualZones::of(split, lower_split).lower || lower_channel != 0) {
        return {"Lower", false};
    }
    return {"Lower \u00B7 no keys or channel", true};
}

// The state is value index 2, so fewer than three values yields no cell.
std::optional<std::size_t> published_speed_cell(const kelvar_dsp::SharedValues& rotary) {
    if (rotary.length() < 3) {
        return std::nullopt;
    }
    const float state = rotary.get(2);
    // The negated test also catches NaN, which compares false with everything.
    if (!(state > 0.0f)) {
        return 0; // negative, zero or not a number
    }
    // Positive states round to the nearest cell and are capped at 2: 0.4 gives 0, 1.6 gives 2, 7.0
    // gives 2.
    return static_cast<std::size_t>(std::min(std::round(state), 2.0f));
}

// The left column fills the remaining width beside the fixed 260 pixel Leslie panel, with 3 pixels
// between every panel.
E organ_page(const TavlinGui& gui) {
    OrganParams& p = *gui.handles.params;
    auto bottom = row<GuiMessage>()
                      .spacing(kPageSpacing)
                      .width(SizeRule::fill())
                      .height(SizeRule::fixed(kBottomRowHeight))
                      .push(percussion_panel(p))
                      .push(character_panel(p))
                      .push(output_panel(p));
    auto left = column<GuiMessage>()
                    .spacing(kPageSpacing)
                    .width(SizeRule::fill())
                    .height(SizeRule::fill())
                    .push(drawbars_panel(p))
                    .push(std::move(bottom));
    return row<GuiMessage>()
        .spacing(kPageSpacing)
        .width(SizeRule::fill())
        .height(SizeRule::fill())
        .push(std::move(left))
        .push(leslie_panel(gui));
}

} // namespace tavlin::editor
