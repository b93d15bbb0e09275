/*
 * Builds a demo view of the toolkit's elements, laid out as six fixed-size panels pinned at set
 * points in a layer stack over a full-window background. Gallery::update changes the fields that
 * view reads (presses, selected, query, area_hovered), and each message kind touches at most one
 * of them. view wraps everything in responsive, so the background follows the window size.
 * gallery_settings loads the embedded editor fonts. pose_gallery replays a fixed run of timed
 * events and one focus task. It scrolls, clicks the dropdown point, moves the text field's cursor
 * and ends with the pointer on the tooltip button.
 */
#include "platform/gui_toolkit/gallery/gallery.hpp"

#include "platform/gui_toolkit/elements/button.hpp"
#include "platform/gui_toolkit/elements/container.hpp"
#include "platform/gui_toolkit/elements/dropdown.hpp"
#include "platform/gui_toolkit/elements/layer_stack.hpp"
#include "platform/gui_toolkit/elements/linear.hpp"
#include "platform/gui_toolkit/elements/pin.hpp"
#include "platform/gui_toolkit/elements/pointer_area.hpp"
#include "platform/gui_toolkit/elements/responsive.hpp"
#include "platform/gui_toolkit/elements/scroll_view.hpp"
#include "platform/gui_toolkit/elements/space.hpp"
#include "platform/gui_toolkit/elements/text.hpp"
#include "platform/gui_toolkit/elements/text_field.hpp"
#include "platform/gui_toolkit/elements/tooltip.hpp"
#include "platform/gui_toolkit/gallery/painter_sampler.hpp"
#include "platform/gui_toolkit/text/embedded_fonts.hpp"

namespace platform::gui {
namespace {

using M = GalleryMessage;
using Kind = GalleryMessage::Kind;

// This palette and these font faces are shared by every panel below.
const Colour light = Colour::rgb8(233, 235, 238);
const Colour soft = Colour::rgb8(154, 160, 168);
const Colour accent = Colour::rgb8(255, 138, 61);
const FontFace geist_medium{"Geist", FontWeight::Medium};
const FontFace geist_semibold{"Geist", FontWeight::SemiBold};
const FontFace mono{"Geist Mono", FontWeight::Regular};
const FontFace mono_medium{"Geist Mono", FontWeight::Medium};
const FontFace icons{"Phosphor", FontWeight::Regular};

ContainerStyle panel_look() {
    ContainerStyle s;
    s.text_colour = light;
    s.background = Colour::rgb8(21, 23, 26);
    s.border = {Colour::rgb8(36, 40, 45), 1, CornerRadii::all(6)};
    return s;
}

ContainerStyle outline_look() {
    ContainerStyle s;
    s.border = {Colour::rgb8(58, 63, 70), 1, CornerRadii::all(3)};
    return s;
}

// The 10 padding on each side leaves the content 20 less than the given size in each direction.
Element<M> panel(Element<M> content, Size size) {
    return container<M>(std::move(content))
        .width(SizeRule::fixed(size.width))
        .height(SizeRule::fixed(size.height))
        .padding(Padding::all(10))
        .style(panel_look());
}

// The fixed height keeps every section heading 16 tall, whatever the font's metrics.
Element<M> caption(std::string s) {
    return text(std::move(s))
        .font(mono_medium)
        .size(10.5f)
        .colour(soft)
        .height(SizeRule::fixed(16));
}

Element<M> texts_panel() {
    return column<M>()
        .spacing(4)
        .push(caption("TEXT"))
        .push(text("Tavlin Geist SemiBold 16").font(geist_semibold).size(16))
        .push(text("Geist Medium 13 — selector labels").font(geist_medium).size(13))
        .push(text("Geist Regular 11: Upper manual only. 1' is silent.").size(11))
        .push(text("Geist Mono 11  888 000 000  C4–B5").font(mono).size(11))
        .push(text("Geist Mono Medium 10.5  MW PD PL").font(mono_medium).size(10.5f))
        .push(row<M>()
                  .spacing(10)
                  .push(text("\uE1CA \uE198 \uE136").font(icons).size(16).colour(accent))
                  .push(text("Fallback ⠿ ⅓ ⅔ ⅗ ‹ › → ± × ·").size(13)))
        .push(text("16'  5⅓'  8'  4'  2⅔'  2'  1⅗'  1⅓'  1'").font(mono).size(12).colour(soft));
}

// Returns a style function that the button calls with its current status. Only Hovered changes the
// border colour, to the accent, and only Disabled dims the text.
ButtonStyleFn chip_style() {
    return [](ButtonStatus status) {
        ButtonStyle s;
        s.border = {Colour::rgb8(36, 40, 45), 1, CornerRadii::all(6)};
        s.text_colour = status == ButtonStatus::Disabled ? Colour::rgb8(90, 96, 104) : light;
        switch (status) {
        case ButtonStatus::Active:
            s.background = Colour::rgb8(21, 23, 26);
            break;
        case ButtonStatus::Hovered:
            s.background = Colour::rgb8(28, 31, 35);
            s.border.colour = accent;
            break;
        case ButtonStatus::Pressed:
            s.background = Colour::rgb8(14, 15, 17);
            break;
        case ButtonStatus::Disabled:
            s.background = Colour::rgb8(21, 23, 26);
            break;
        }
        return s;
    };
}

// A nullopt message gives the button nothing to publish. The "Disabled" chip below is built that
// way.
Element<M> labelled_button(std::string label, std::optional<M> message) {
    return button<M>(text(std::move(label)).size(12))
        .on_press_maybe(std::move(message))
        .width(SizeRule::fixed(80))
        .height(SizeRule::fixed(28))
        .padding(Padding::all(0))
        .style(chip_style());
}

Element<M> tooltip_body(std::string s) {
    ContainerStyle look;
    look.background = Colour::rgb8(28, 31, 35);
    look.border = {Colour::rgb8(36, 40, 45), 1, CornerRadii::all(4)};
    return container<M>(text(std::move(s)).size(11).colour(light))
        .padding(Padding::symmetric(4, 8))
        .style(look);
}

// Starts from the default style for each status, then replaces the background with a vertical
// gradient and the corner radius. The border is a dark translucent colour when Active and the
// accent at 0.6 alpha in every other status.
DropdownStyleFn field_look() {
    return [](DropdownStatus status) {
        DropdownStyle s = default_dropdown_style(status);
        Gradient g = Gradient::top_to_bottom();
        g.add_stop(0, Colour::rgb8(38, 42, 48)).add_stop(1, Colour::rgb8(27, 30, 34));
        s.background = g;
        s.border.radius = CornerRadii::all(6);
        s.border.colour = status == DropdownStatus::Active ? Colour::rgba8(0, 0, 0, 0.45f)
                                                           : accent.with_alpha(0.6f);
        return s;
    };
}

MenuStyle menu_look() {
    MenuStyle s;
    s.background = Colour::rgb8(21, 23, 26);
    s.border = {Colour::rgb8(36, 40, 45), 1, CornerRadii::all(8)};
    s.text_colour = soft;
    s.selected_text_colour = light;
    s.selected_background = Colour::rgb8(36, 40, 45);
    return s;
}

// Each dropdown maps the chosen option index i to a Selected message carrying i. update stores
// that index in selected.
Element<M> choice(std::vector<std::string> options, std::optional<std::size_t> selected) {
    return dropdown<M>(std::move(options), selected,
                       [](std::size_t i) {
                           return M{Kind::Selected, i, {}};
                       })
        .placeholder("Choose…")
        .text_size(11)
        .width(SizeRule::fixed(150))
        .style(field_look())
        .menu_style(menu_look());
}

Element<M> controls_panel(const Gallery& g) {
    auto on_input = [](std::string s) { return M{Kind::Input, 0, std::move(s)}; };
    // The tooltip shows above the button, 2 away with padding 2. The button publishes Pressed with
    // index 1, and update counts it in presses like any other press.
    Element<M> hover_button = tooltip<M>(labelled_button("Hover me", M{Kind::Pressed, 1, {}}),
                                         tooltip_body("Above, centred"), TooltipPosition::Above)
                                  .gap(2)
                                  .padding(2);
    // The label reads area_hovered, which only the Entered and Exited messages change. The cursor
    // becomes a crosshair while the pointer is inside.
    Element<M> area =
        pointer_area<M>(
            container<M>(text(g.area_hovered ? "inside" : "pointer area").size(11).colour(soft))
                .width(SizeRule::fixed(88))
                .height(SizeRule::fixed(27.6f))
                .centre_x()
                .centre_y()
                .style(outline_look()))
            .on_enter(M{Kind::Entered, 0, {}})
            .on_exit(M{Kind::Exited, 0, {}})
            .cursor(CursorShape::Crosshair);
    Element<M> left = column<M>()
                          .width(SizeRule::fixed(256))
                          .spacing(8)
                          .push(row<M>()
                                    .spacing(8)
                                    .push(std::move(hover_button))
                                    .push(labelled_button("Press", M{Kind::Pressed, 0, {}}))
                                    .push(labelled_button("Disabled", std::nullopt)))
                          .push(text_field<M>("Search…", g.query)
                                    .id(GALLERY_FIELD_ID)
                                    .size(12)
                                    .padding(Padding::symmetric(6, 8))
                                    .width(SizeRule::fixed(256))
                                    .on_input(on_input)
                                    .on_submit(M{Kind::Submitted, 0, {}}))
                          .push(row<M>()
                                    .spacing(8)
                                    .push(text_field<M>("Search name, type or character…", "")
                                              .size(12)
                                              .padding(Padding::symmetric(6, 8))
                                              .width(SizeRule::fixed(160))
                                              .on_input(on_input))
                                    .push(std::move(area)));
    Element<M> right = column<M>()
                           .width(SizeRule::fixed(150))
                           .spacing(8)
                           .push(choice({"Digital", "Ping-Pong", "Tape", "BBD"}, std::nullopt))
                           .push(choice({"Room", "Hall", "Plate", "Spring"}, g.selected));
    // The filling space between the two columns takes whatever width they leave, so the right
    // column is pushed toward the panel's right edge.
    return column<M>()
        .spacing(8)
        .push(caption("CONTROLS"))
        .push(row<M>()
                  .spacing(8)
                  .push(std::move(left))
                  .push(horizontal_space(SizeRule::fill()))
                  .push(std::move(right)));
}

Element<M> boxes_panel() {
    ContainerStyle raised;
    Gradient g = Gradient::top_to_bottom();
    g.add_stop(0, Colour::rgb8(38, 42, 48)).add_stop(1, Colour::rgb8(27, 30, 34));
    raised.background = g;
    raised.border = {Colour::rgb8(58, 63, 70), 1, {12, 2, 12, 2}};
    raised.shadow = {Colour::rgba8(0, 0, 0, 0.45f), {0, 1}, 2};
    ContainerStyle glow;
    glow.background = Colour::rgb8(28, 31, 35);
    glow.border = {accent, 2, CornerRadii::all(8)};
    glow.shadow = {accent.with_alpha(0.35f), {0, 0}, 8};
    ContainerStyle badge;
    badge.background = accent;
    badge.border.radius = CornerRadii::all(8);
    ContainerStyle base;
    base.background = Colour::rgb8(14, 15, 17);
    base.border = {Colour::rgb8(58, 63, 70), 1, CornerRadii::all(4)};

    // The pinned badge is pushed after the base box, so it lies in a later layer of the stack at
    // (52, 34).
    Element<M> stack = layer_stack<M>()
                           .push(container<M>(text("layer stack").size(11).colour(soft))
                                     .width(SizeRule::fixed(120))
                                     .height(SizeRule::fixed(60))
                                     .padding(Padding::all(6))
                                     .style(base))
                           .push(pin<M>(container<M>(text("pinned").size(10).colour(BLACK))
                                            .padding(Padding::symmetric(1, 6))
                                            .style(badge),
                                        {52, 34}));
    return column<M>()
        .spacing(10)
        .push(caption("CONTAINERS"))
        .push(row<M>()
                  .spacing(14)
                  .push(container<M>(text("four radii").size(11))
                            .width(SizeRule::fixed(110))
                            .height(SizeRule::fixed(44))
                            .centre_x()
                            .centre_y()
                            .style(raised))
                  .push(container<M>(text("shadow blur 8").size(11))
                            .width(SizeRule::fixed(110))
                            .height(SizeRule::fixed(44))
                            .centre_x()
                            .centre_y()
                            .style(glow))
                  .push(std::move(stack)))
        .push(row<M>()
                  .spacing(6)
                  .align_items(Alignment::Centre)
                  .push(text("spacer").size(11).colour(soft))
                  .push(container<M>(space(SizeRule::fixed(60), SizeRule::fixed(4)))
                            .style(ContainerStyle{std::nullopt, accent, {}, {}}))
                  .push(horizontal_space(SizeRule::fill()))
                  .push(text("fill").size(11).colour(soft)));
}

// Twelve rows are built, and only odd-numbered ones get a faint tint. The scroll view fills the
// height the caption leaves inside the panel.
Element<M> scroll_panel() {
    auto rows = column<M>().spacing(2);
    for (int i = 1; i <= 12; ++i) {
        ContainerStyle look;
        look.background = i % 2 ? Colour::rgba8(255, 255, 255, 0.03f) : TRANSPARENT;
        rows.push(container<M>(text("Row " + std::to_string(i)).size(12))
                      .width(SizeRule::fill())
                      .padding(Padding::symmetric(3, 6))
                      .style(look));
    }
    return column<M>()
        .spacing(6)
        .push(caption("SCROLL VIEW"))
        .push(scroll_view<M>(std::move(rows)).height(SizeRule::fill()));
}

// The text fills the container's inner width, so align_x has room to place it at the start, centre
// or end of the 200-wide box.
Element<M> aligned(std::string s, Alignment a) {
    return container<M>(text(std::move(s)).size(12).width(SizeRule::fill()).align_x(a))
        .width(SizeRule::fixed(200))
        .padding(Padding::symmetric(3, 6))
        .style(outline_look());
}

Element<M> alignment_panel() {
    return column<M>()
        .spacing(6)
        .push(caption("ALIGNMENT"))
        .push(aligned("start", Alignment::Start))
        .push(aligned("centre", Alignment::Centre))
        .push(aligned("end", Alignment::End))
        .push(container<M>(text("Centred Hg").size(16).font(geist_medium))
                  .width(SizeRule::fixed(200))
                  .height(SizeRule::fixed(44))
                  .centre_x()
                  .centre_y()
                  .style(outline_look()));
}

Element<M> at(Element<M> content, Point where) {
    return pin<M>(std::move(content), where);
}

} // namespace

// Each message kind sets one field, and Submitted changes nothing. The view reads these fields on
// its next build. No follow-up task is ever returned.
UiTask<GalleryMessage> Gallery::update(GalleryMessage message) {
    switch (message.kind) {
    case Kind::Pressed:
        ++presses;
        break;
    case Kind::Selected:
        selected = message.index;
        break;
    case Kind::Input:
        query = std::move(message.text);
        break;
    case Kind::Submitted:
        break;
    case Kind::Entered:
        area_hovered = true;
        break;
    case Kind::Exited:
        area_hovered = false;
        break;
    }
    return UiTask<GalleryMessage>::none();
}

Element<GalleryMessage> Gallery::view() const {
    // The lambda captures this, so the element reads the Gallery's fields whenever it builds. The
    // Gallery must therefore outlive the element.
    return responsive<M>([this](Size window) -> Element<M> {
        ContainerStyle background;
        background.background = Colour::rgb8(8, 9, 10);
        // The panels are spaced 12 apart. The second column starts at 12 + 430 + 12 = 454 and the
        // second row at 12 + 170 + 12 = 194. The third row starts at 194 + 180 + 12 = 386, and the
        // last panel's 876 width ends at 888, like the controls panel (454 + 434).
        return layer_stack<M>()
            .push(container<M>(space(SizeRule::fill(), SizeRule::fill()))
                      .width(SizeRule::fixed(window.width))
                      .height(SizeRule::fixed(window.height))
                      .style(background))
            .push(at(panel(texts_panel(), {430, 170}), {12, 12}))
            .push(at(panel(controls_panel(*this), {434, 170}), {454, 12}))
            .push(at(panel(boxes_panel(), {430, 180}), {12, 194}))
            .push(at(panel(scroll_panel(), {200, 180}), {454, 194}))
            .push(at(panel(alignment_panel(), {222, 180}), {666, 194}))
            .push(at(panel(Element<M>(PainterSampler()), {876, 182}), {12, 386}));
    });
}

// Each embedded editor font is handed over as raw bytes, and light becomes the default text
// colour.
Settings gallery_settings() {
    Settings s;
    for (EmbeddedFontId id : editor_fonts()) {
        s.fonts.push_back(embedded_font(id).bytes);
    }
    s.default_text_colour = light;
    return s;
}

} // namespace platform::gui

namespace platform::gui {

// Each event is stamped 500 ms after the previous one, so the first one lands at start + 500 ms,
// not at start.
void pose_gallery(Runtime<Gallery>& runtime, TimePoint start) {
    using std::chrono::milliseconds;
    TimePoint t = start;
    // Advances the shared time point and returns the new value.
    auto next = [&] { return t += milliseconds(500); };
    runtime.dispatch(UiEvent::pointer_entered(), next());
    runtime.dispatch(UiEvent::pointer_moved(GALLERY_SCROLL_POINT), next());
    // A negative y scrolls toward the user, which pulls the scroll view's rows up.
    runtime.dispatch(UiEvent::wheel_lines(0, -1), next());
    runtime.dispatch(UiEvent::pointer_moved(GALLERY_DROPDOWN_POINT), next());
    // A press and release at the dropdown point make a full click there.
    runtime.dispatch(UiEvent::button_pressed(MouseButton::Left), next());
    runtime.dispatch(UiEvent::button_released(MouseButton::Left), next());
    // Focus is applied as a task on the runtime, not as an event, so it takes no timestamp.
    runtime.perform(UiTask<GalleryMessage>::focus(GALLERY_FIELD_ID));
    Modifiers shift{true, false, false, false};
    // The modifier change comes first, and each key event then carries the same shift state.
    runtime.dispatch(UiEvent::modifiers_changed(shift), next());
    for (int i = 0; i < 5; ++i) {
        // ArrowLeft types no character, so the text is empty.
        runtime.dispatch(UiEvent::key_pressed(Key::named_key(NamedKey::ArrowLeft),
                                              PhysicalKey::ArrowLeft, "", shift),
                         next());
    }
    // An empty Modifiers releases shift before the pointer moves.
    runtime.dispatch(UiEvent::modifiers_changed({}), next());
    // The run ends with the pointer resting on the tooltip button.
    runtime.dispatch(UiEvent::pointer_moved(GALLERY_TOOLTIP_BUTTON_POINT), next());
}

} // namespace platform::gui
