/*
 * Builds the theme gallery's view from two halves: a fixed-size canvas that calls the box, stroke,
 * path and text painters directly, and a column of container styles, button-style swatches and
 * text elements built from the toolkit's elements. Each helper is a free function that either
 * paints into rectangles offset from the origin its caller passes or returns an element; none
 * keeps state between calls. ThemeGallery::view stacks a full-size dark background, the canvas and
 * the column in one layer stack. The only element given a message is each sync button, with 0, and
 * the gallery's update answers every message with no task.
 */
#include "kelvar_ui/testing/theme_gallery.hpp"

#include "kelvar_ui/theme/box_painters.hpp"
#include "kelvar_ui/theme/button_styles.hpp"
#include "kelvar_ui/theme/container_styles.hpp"
#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/theme/stroke_painters.hpp"
#include "kelvar_ui/theme/sync_button.hpp"
#include "kelvar_ui/theme/text.hpp"
#include "platform/gui_toolkit/elements/container.hpp"
#include "platform/gui_toolkit/elements/layer_stack.hpp"
#include "platform/gui_toolkit/elements/linear.hpp"
#include "platform/gui_toolkit/elements/pin.hpp"
#include "platform/gui_toolkit/elements/space.hpp"

#include <cmath>
#include <string>

namespace kelvar_ui::theme {

using namespace platform::gui;

namespace {

using M = ThemeGallery::Message;

// Float pi, used to turn the dial's degrees into radians and to set the wave's phase.
constexpr float pi = 3.14159265f;

// Small grey monospace captions, centred on x and clipped to the canvas bounds passed as `clip`.
void label(Painter& p, const Rect& clip, std::string_view s, float x, float y) {
    draw_text(p, s, FONT_MONO, Alignment::Centre, clip, 9, x, y, GREY_MID);
}

// The box painters in a row, each named below.
void paint_boxes(Painter& p, const Rect& clip, float x, float y) {
    // Seven 64×40 slots, 78 apart: the last ends at 6·78 + 64 = 532, so starting 16 in, the row
    // reaches 548 of the canvas's 560 width. Each caption sits 12 below its slot, centred on it.
    const float w = 64, h = 40, step = 78;
    fill_rect(p, {x, y, w, h}, ACCENT_BLUE);
    label(p, clip, "fill_rect", x + w / 2, y + h + 12);
    fill_rounded_rect(p, {x + step, y, w, h}, ACCENT_RED, 8);
    label(p, clip, "rounded", x + step + w / 2, y + h + 12);
    // The circle is centred in its slot with radius h/2 = 20, so it spans the slot's full height.
    fill_circle(p, ACCENT_CYAN, x + 2 * step + w / 2, y + h / 2, h / 2);
    label(p, clip, "circle", x + 2 * step + w / 2, y + h + 12);
    paint_raised_box(p, {x + 3 * step, y, w, h}, RAISED_TOP, RAISED_BOTTOM, 6, 1);
    label(p, clip, "raised", x + 3 * step + w / 2, y + h + 12);
    // The same raised box with both colours lightened by 0.08 and 0.5 as the last argument, the
    // case its caption names.
    paint_raised_box(p, {x + 4 * step, y, w, h}, lighten(RAISED_TOP, 0.08f),
                     lighten(RAISED_BOTTOM, 0.08f), 6, 0.5f);
    label(p, clip, "raised a.5", x + 4 * step + w / 2, y + h + 12);
    paint_pressed_box(p, {x + 5 * step, y, w, h}, RAISED_TOP, RAISED_BOTTOM, 6, 1);
    label(p, clip, "pressed", x + 5 * step + w / 2, y + h + 12);
    paint_recessed_box(p, {x + 6 * step, y, w, h}, 8, 1);
    label(p, clip, "recessed", x + 6 * step + w / 2, y + h + 12);
}

// A display panel with grid lines, low-pass responses and a polyline.
void paint_plot(Painter& p, const Rect& clip, const Rect& panel) {
    paint_display_panel(p, panel);
    // Three grid lines at the quarter heights, inset 8 from each side: for the 170-high panel they
    // fall 42.5, 85 and 127.5 below its top.
    for (int i = 1; i < 4; ++i) {
        float gy = panel.y + panel.height * float(i) / 4;
        stroke_line(p, SURFACE, {panel.x + 8, gy}, {panel.right() - 8, gy}, 1);
    }
    // The column count is the panel width less 12 (330 → 318). Each of the three responses is
    // drawn with this count and its own cutoff and colour.
    std::size_t columns = std::size_t(panel.width - 12);
    const float cutoffs[] = {400, 2000, 9000};
    const Colour colours[] = {ACCENT, ACCENT_CYAN, ACCENT_BLUE};
    for (int i = 0; i < 3; ++i) {
        log_response_path(p, colours[i],
                          {columns, cutoffs[i], panel.x, panel.y, panel.height, 0, columns + 1},
                          1.5f);
    }
    std::vector<Point> wave;
    for (int i = 0; i <= 120; ++i) {
        float t = float(i) / 120;
        wave.push_back({panel.x + 8 + t * (panel.width - 16),
                        panel.bottom() - 30 + 12 * std::sin(t * 4 * pi)});
    }
    polyline_path(p, TEXT_SECONDARY, std::move(wave), 1);
    label(p, clip, "display panel · log_response_path · polyline_path · stroke_line",
          panel.centre().x, panel.bottom() + 12);
}

// A knob-like dial: the track and value arcs, a polar curve, a pointer line.
void paint_dial(Painter& p, const Rect& clip, Point c) {
    // A 270° track from 225° to 495° (past one full turn), in radians. The value arc covers 65% of
    // it and ends at 225 + 0.65·270 = 400.5°.
    const float track_start = 225 * pi / 180, track_end = 495 * pi / 180;
    stroke_arc(p, SURFACE, c, 42, track_start, track_end, 3);
    stroke_arc(p, ACCENT, c, 42, track_start, track_start + 0.65f * (track_end - track_start), 3);
    polar_curve_path(p, ACCENT_CYAN, 0, 12, c, 30, 2);
    polar_curve_path(p, ACCENT_RED, 24, 30, c, 30, 2);
    // Filled after the curves, this dark disc covers their centre out to radius 20, and the
    // pointer is then drawn over it.
    fill_circle(p, SURFACE_DARK, c.x, c.y, 20);
    float a = track_start + 0.65f * (track_end - track_start);
    // x uses sin and y uses −cos, so angle 0 points straight up and larger angles turn clockwise
    // on a y-down screen. 400.5° is 40.5° past up, which puts the 14-long pointer up and to the
    // right.
    stroke_line(p, TEXT_PRIMARY, c, {c.x + 14 * std::sin(a), c.y - 14 * std::cos(a)}, 2);
    label(p, clip, "stroke_arc · polar_curve_path", c.x, c.y + 58);
}

// draw_text anchored at crosshairs: start, centre and end, centred vertically.
void paint_anchors(Painter& p, const Rect& clip, float x, float y) {
    // Three crosshairs, 100 wide and 24 tall, at x+60, x+230 and x+400. The text is anchored at
    // each centre with a different alignment, so its start, centre or end lands on the vertical
    // line.
    const Alignment kinds[] = {Alignment::Start, Alignment::Centre, Alignment::End};
    const char* names[] = {"start", "centre", "end"};
    for (int i = 0; i < 3; ++i) {
        float ax = x + 60 + float(i) * 170, ay = y;
        stroke_line(p, ACCENT_RED.with_alpha(0.6f), {ax, ay - 12}, {ax, ay + 12}, 1);
        stroke_line(p, ACCENT_RED.with_alpha(0.6f), {ax - 50, ay}, {ax + 50, ay}, 1);
        draw_text(p, std::string("Anchored ") + names[i], FONT_UI, kinds[i], clip, 12, ax, ay,
                  TEXT_PRIMARY);
    }
}

// Writes one line per sample, moving down by size·LINE_HEIGHT + 6 after each, so the gap follows
// the font size. An icon-font line follows 4 below the last sample.
void paint_fonts(Painter& p, const Rect& clip, float x, float y) {
    struct Sample {
        FontFace font;
        const char* text;
        float size;
    };
    const Sample samples[] = {
        {FONT_UI, "FONT_UI Geist 11 · Upper manual only. 1' is silent.", 11},
        {FONT_UI_MEDIUM, "FONT_UI_MEDIUM 12 · Stop Slow Fast", 12},
        {FONT_UI_SEMIBOLD, "FONT_UI_SEMIBOLD 16 · Tavlin", 16},
        {FONT_MONO, "FONT_MONO 11 · 888 000 000 · 440.0 Hz", 11},
        {FONT_MONO_MEDIUM, "FONT_MONO_MEDIUM 10.5 · MW PD PL", 10.5f},
        {FONT_UI, "Fallback: ⠿ ⅓ ⅔ ⅗ ‹ › → ± × · 5⅓' 1⅗'", 12},
    };
    for (const Sample& s : samples) {
        draw_text(p, s.text, s.font, Alignment::Start, clip, s.size, x, y, TEXT_PRIMARY);
        y += s.size * LINE_HEIGHT + 6;
    }
    draw_text(p, "\uE1CA  \uE198  \uE136", FONT_ICONS, Alignment::Start, clip, 14, x, y + 4,
              TEXT_SECONDARY);
}

// Lays itself out at a fixed 560×556 in both measure and arrange, whatever room it is given. It
// ignores widget state and pointer, and passes its bounds as the clip to every helper.
class PainterCanvas final : public WidgetBase {
public:
    SizeRules measure() const override { return {SizeRule::fixed(560), SizeRule::fixed(556)}; }
    LayoutNode arrange(WidgetState&, const LayoutLimits& limits, LayoutContext&) override {
        return LayoutNode::leaf(limits.resolve(SizeRule::fixed(560), SizeRule::fixed(556), {}));
    }
    void paint(const WidgetState&, Painter& p, const PaintContext&, Layout layout,
               PointerState) const override {
        Rect b = layout.bounds();
        fill_rounded_rect(p, b, PANEL_LOW, 6);
        // Fixed offsets stack the sections top to bottom: boxes with captions at 16, plot panel
        // from 100 to 270, anchors at 310, fonts from 350. The dial sits right of the plot at
        // (450, 175).
        paint_boxes(p, b, b.x + 16, b.y + 16);
        paint_plot(p, b, {b.x + 16, b.y + 100, 330, 170});
        paint_dial(p, b, {b.x + 450, b.y + 175});
        paint_anchors(p, b, b.x + 16, b.y + 310);
        paint_fonts(p, b, b.x + 16, b.y + 350);
    }
};

// A button style painted in one state, without a button: all four states
// can then be seen side by side.
class StyleSwatch final : public WidgetBase {
public:
    // Paints one button look at a fixed 50×18 without any button behind it. Its text is clipped to
    // the context's viewport rather than its own bounds.
    StyleSwatch(ButtonStyle style, std::string text)
        : style_(std::move(style)), text_(std::move(text)) {}

    SizeRules measure() const override { return {SizeRule::fixed(50), SizeRule::fixed(18)}; }
    LayoutNode arrange(WidgetState&, const LayoutLimits& limits, LayoutContext&) override {
        return LayoutNode::leaf(limits.resolve(SizeRule::fixed(50), SizeRule::fixed(18), {}));
    }
    void paint(const WidgetState&, Painter& p, const PaintContext& context, Layout layout,
               PointerState) const override {
        Rect b = layout.bounds();
        paint_style_box(p, b, style_.background, style_.border, style_.shadow);
        draw_text(p, text_, FONT_UI, Alignment::Centre, context.viewport, 9, b.centre().x,
                  b.centre().y, style_.text_colour);
    }

private:
    ButtonStyle style_;
    std::string text_;
};

// A 92-wide name, then four swatches made by calling `style` once per status, in the order of
// `names`. With 4 spacing the row is 92 + 4·50 + 4·4 = 308 wide.
Element<M> swatch_row(const char* name, const std::function<ButtonStyle(ButtonStatus)>& style) {
    auto r = row<M>().spacing(4).align_items(Alignment::Centre);
    r.push(Text(name).font(FONT_MONO).size(8.5f).colour(GREY_MID).width(SizeRule::fixed(92)));
    const ButtonStatus statuses[] = {ButtonStatus::Active, ButtonStatus::Hovered,
                                     ButtonStatus::Pressed, ButtonStatus::Disabled};
    const char* names[] = {"active", "hover", "pressed", "disabled"};
    for (int i = 0; i < 4; ++i) {
        r.push(StyleSwatch(style(statuses[i]), names[i]));
    }
    return r;
}

// The lambdas fix each style's extra arguments (selected, active or on, and the sync button's
// colour), so every style fits the one-argument swatch_row. Paired rows show the off and on forms.
Element<M> button_styles() {
    auto col = column<M>().spacing(3);
    col.push(swatch_row("fx_page_button", fx_page_button_style));
    col.push(swatch_row("list_button", list_button_style));
    col.push(
        swatch_row("browser_item", [](ButtonStatus s) { return browser_item_style(false, s); }));
    col.push(
        swatch_row("browser_item sel", [](ButtonStatus s) { return browser_item_style(true, s); }));
    col.push(swatch_row("filter_chip", [](ButtonStatus s) { return filter_chip_style(false, s); }));
    col.push(
        swatch_row("filter_chip sel", [](ButtonStatus s) { return filter_chip_style(true, s); }));
    col.push(swatch_row("icon_button", icon_button_style));
    col.push(swatch_row("browser_button",
                        [](ButtonStatus s) { return browser_button_style(false, s); }));
    col.push(swatch_row("browser_btn act",
                        [](ButtonStatus s) { return browser_button_style(true, s); }));
    col.push(swatch_row("tab", [](ButtonStatus s) { return tab_style(false, s); }));
    col.push(swatch_row("tab active", [](ButtonStatus s) { return tab_style(true, s); }));
    col.push(swatch_row("sync_button",
                        [](ButtonStatus s) { return sync_button_style(ACCENT, false, s); }));
    col.push(swatch_row("sync_button on",
                        [](ButtonStatus s) { return sync_button_style(ACCENT, true, s); }));
    return col;
}

// A 150×18 box with its name centred vertically, showing one container style.
Element<M> styled(const char* name, ContainerStyle style) {
    return Container<M>(Text(name).font(FONT_MONO).size(9))
        .width(SizeRule::fixed(150))
        .height(SizeRule::fixed(18))
        .padding(Padding::symmetric(0, 8))
        .centre_y()
        .style(std::move(style));
}

// Two columns of eight and eight 150-wide boxes with 8 between: 150 + 8 + 150 = 308, the same
// width as a swatch row.
Element<M> container_styles() {
    auto left = column<M>().spacing(4);
    auto right = column<M>().spacing(4);
    left.push(styled("fx_page_chip", fx_page_chip_style(ACCENT_CYAN, false)));
    left.push(styled("fx_page_chip off", fx_page_chip_style(ACCENT_CYAN, true)));
    left.push(styled("fx_page_panel", fx_page_panel_style(SURFACE)));
    left.push(styled("fx_page_flag on", fx_page_flag_style(true)));
    left.push(styled("fx_page_flag off", fx_page_flag_style(false)));
    left.push(styled("mod_source_chip", mod_source_chip_style(false, ACCENT)));
    left.push(styled("mod_source_chip hi", mod_source_chip_style(true, ACCENT)));
    left.push(styled("mod_knob_frame", mod_knob_frame_style()));
    right.push(styled("tooltip", tooltip_style()));
    right.push(styled("key_hint", key_hint_style()));
    right.push(styled("browser_row", browser_row_style(ACCENT.with_alpha(0.14f))));
    right.push(styled("panel_title", panel_title_style()));
    right.push(styled("solid_background", solid_background_style(ACCENT_RED)));
    right.push(styled("panel", panel_style()));
    right.push(styled("compact_button", compact_button_style()));
    right.push(styled("header / sync_toggle", header_style()));
    return row<M>().spacing(8).push(std::move(left)).push(std::move(right));
}

// Each sync button is given on_press(0) and wrapped in a sync_toggle_style container with padding
// 2, the off form first and then the on form.
Element<M> text_elements() {
    Element<M> sync_off =
        sync_button_style_box(sync_button<M>(Text("Sync").font(FONT_MONO).size(9.5f)), ACCENT,
                              false)
            .on_press(0);
    Element<M> sync_on =
        sync_button_style_box(sync_button<M>(Text("Sync").font(FONT_MONO).size(9.5f)), ACCENT, true)
            .on_press(0);
    return row<M>()
        .spacing(10)
        .align_items(Alignment::Centre)
        .push(panel_title_text("Reverb"))
        .push(mono_text(6, ACCENT))
        .push(mono_text(12, ACCENT_CYAN))
        .push(styled_text(Text("styled").size(11), ACCENT_RED))
        .push(Container<M>(std::move(sync_off)).padding(Padding::all(2)).style(sync_toggle_style()))
        .push(Container<M>(std::move(sync_on)).padding(Padding::all(2)).style(sync_toggle_style()));
}

} // namespace

// The canvas is pinned at (12, 12) and the column at (584, 12): 12 + 560 + 12, leaving a 12 gap to
// the right of the canvas. The background layer fills in both directions and sits behind both.
Element<int> ThemeGallery::view() const {
    return LayerStack<M>()
        .push(Container<M>(Space(SizeRule::fill(), SizeRule::fill()))
                  .width(SizeRule::fill())
                  .height(SizeRule::fill())
                  .style(solid_background_style(Colour::rgb8(8, 9, 10))))
        .push(Pin<M>(PainterCanvas(), {12, 12}))
        .push(Pin<M>(Container<M>(column<M>()
                                      .spacing(12)
                                      .push(container_styles())
                                      .push(button_styles())
                                      .push(text_elements()))
                         .style(ContainerStyle{TEXT_PRIMARY, std::nullopt, {}, {}}),
                     {584, 12}));
}

} // namespace kelvar_ui::theme
