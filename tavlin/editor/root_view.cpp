/*
 * Builds the editor's element tree from the current TavlinGui state on each call to view. A
 * Responsive root works out the fit scale for the space it is given and holds that scale in a
 * UiScaleScope while root_view builds the header, the page or the preset browser, the zone bar and
 * the on-screen keyboard. Each child sends its own message type (browser messages, keyboard notes,
 * parameter edits), and the wrap helpers map it into GuiMessage, so TavlinGui::update receives a
 * single type. A LayerStack holds the body and, only while a modulation source is being dragged, a
 * chip pinned above it.
 */
#include "tavlin/editor/root_view.hpp"

#include "kelvar_ui/modulation/mod_source_chip.hpp"
#include "kelvar_ui/shell/panel_builders.hpp"
#include "kelvar_ui/shell/preset_views.hpp"
#include "kelvar_ui/theme/button_styles.hpp"
#include "kelvar_ui/theme/container_styles.hpp"
#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/theme/ui_scale.hpp"
#include "kelvar_ui/widgets/scope/scope_view.hpp"
#include "platform/gui_toolkit/elements/button.hpp"
#include "platform/gui_toolkit/elements/container.hpp"
#include "platform/gui_toolkit/elements/layer_stack.hpp"
#include "platform/gui_toolkit/elements/linear.hpp"
#include "platform/gui_toolkit/elements/pin.hpp"
#include "platform/gui_toolkit/elements/responsive.hpp"
#include "platform/gui_toolkit/elements/space.hpp"
#include "platform/gui_toolkit/elements/text.hpp"
#include "tavlin/editor/fx_page.hpp"
#include "tavlin/editor/organ_page.hpp"
#include "tavlin/editor/tavlin_gui.hpp"
#include "tavlin/editor/zone_bar_view.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace tavlin::editor {
namespace {

using namespace platform::gui;
using namespace kelvar_ui::theme;
using kelvar_dsp::presets::PresetBrowserMessage;
using kelvar_ui::widgets::KeyboardNote;
using E = Element<GuiMessage>;

// The size at which fit_scale treats the layout as unscaled; at exactly 900 x 580 the header title
// lands at x 12.
constexpr Size kBaseSize{900.0f, 580.0f};
constexpr Colour kBodyFill = Colour::rgb8(8, 9, 10);
constexpr float kHeaderHeight = 44.0f;
constexpr float kTitleWidth = 110.0f;
constexpr float kPresetGroupWidth = 360.0f;
constexpr float kTabsWidth = 130.0f;
// A tab's index is the page number it sends through select_page, so index 0 matches kOrganPage.
constexpr std::array<const char*, 2> kTabs{"Organ", "FX"};
// The dragged chip's corner sits this far right of and below the cursor.
constexpr Point kChipOffset{12.0f, 8.0f};

// Adapters handed to map<GuiMessage> so that every child element's message ends up as one
// GuiMessage alternative.
GuiMessage wrap_shell(ShellMessage m) {
    return GuiMessage::shell(std::move(m));
}

GuiMessage wrap_param(ParamEdit edit) {
    return GuiMessage::param(edit);
}

// Browser messages reach update nested inside a ShellMessage, not as a GuiMessage alternative of
// their own.
GuiMessage wrap_browser(PresetBrowserMessage m) {
    return wrap_shell(ShellMessage::browser(std::move(m)));
}

// A Press becomes play_note and any other kind becomes release_note, for the same note number.
GuiMessage keyboard_note(KeyboardNote note) {
    return wrap_shell(note.kind == KeyboardNote::Kind::Press
                          ? ShellMessage::play_note(note.note)
                          : ShellMessage::release_note(note.note));
}

// `selected` is gui.page, which is not range-checked, so a page past the last tab matches no index
// and leaves both tabs inactive while root_view shows the effects page.
E tab_strip(std::uint64_t selected) {
    auto tabs = row<GuiMessage>().spacing(2.0f).width(SizeRule::fill());
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        const bool active = i == selected;
        tabs.push(Button<GuiMessage>(Text(kTabs[i])
                                         .font(active ? FONT_UI_MEDIUM : FONT_UI)
                                         .size(12.0f)
                                         .line_height(LINE_HEIGHT))
                      .width(SizeRule::fill())
                      .height(SizeRule::fixed(24.0f))
                      .padding({5.0f, 8.0f, 5.0f, 8.0f})
                      .style([active](ButtonStatus s) { return tab_style(active, s); })
                      .on_press(GuiMessage::select_page(i)));
    }
    // The two fill-width buttons share the fixed 130 wide strip after the 2 of padding and the 2
    // of spacing between them.
    return Container<GuiMessage>(std::move(tabs))
        .width(SizeRule::fixed(kTabsWidth))
        .padding(Padding::all(2.0f))
        .style(header_style());
}

// `current` is the preset index from current_preset, passed on so the preset bar can label it.
E header_bar(const TavlinGui& gui, std::uint8_t current) {
    const kelvar_ui::shell::ShellState& shell = gui.shell;
    // The preset bar takes a pointer, so an empty optional notice becomes null.
    const kelvar_ui::shell::ShellNotice* notice = shell.notice ? &*shell.notice : nullptr;
    auto preset_group =
        row<GuiMessage>()
            .spacing(2.0f)
            .width(SizeRule::fill())
            .align_items(Alignment::Centre)
            .push(kelvar_ui::shell::preset_bar(shell.browser, current, gui.modified, notice)
                      .map<GuiMessage>(wrap_browser))
            .push(Container<GuiMessage>(Space(SizeRule::fixed(1.0f), SizeRule::fixed(18.0f)))
                      .style(solid_background_style(SURFACE)))
            .push(kelvar_ui::shell::icon_button<GuiMessage>(
                kelvar_ui::shell::kCopyIcon, "Copy preset", GuiMessage::copy_preset()))
            .push(kelvar_ui::shell::icon_button<GuiMessage>(
                kelvar_ui::shell::kPasteIcon, "Paste preset", GuiMessage::paste_preset()));
    kelvar_ui::widgets::scope::ScopeView::Options scope;
    scope.scope = gui.handles.scope;
    scope.colour = ACCENT;
    // With the body's left padding of 3, this side padding puts the title exactly scaled_12 from
    // the window edge.
    const float side = scaled_12() - 3.0f;
    return row<GuiMessage>()
        .width(SizeRule::fill())
        .height(SizeRule::fixed(kHeaderHeight))
        .spacing(scaled_12())
        .padding({0.0f, side, 0.0f, side})
        .align_items(Alignment::Centre)
        .push(Container<GuiMessage>(Text("Tavlin")
                                        .font(FONT_UI_SEMIBOLD)
                                        .size(16.0f)
                                        .line_height(LINE_HEIGHT)
                                        .colour(TEXT_PRIMARY))
                  .width(SizeRule::fixed(kTitleWidth)))
        .push(Container<GuiMessage>(
                  kelvar_ui::shell::compact_box_row<GuiMessage>(std::move(preset_group)))
                  .width(SizeRule::fixed(kPresetGroupWidth)))
        .push(Space(SizeRule::fill(), SizeRule::shrink()))
        .push(tab_strip(gui.page))
        .push(kelvar_ui::widgets::scope::ScopeView(std::move(scope)));
}

E keyboard(const kelvar_ui::shell::ShellState& shell) {
    kelvar_ui::widgets::OnScreenKeyboard keys;
    std::optional<kelvar_ui::widgets::KeyRange> range;
    // The stored range may hold its ends in either order, so the low end is the smaller value and
    // the high end the larger one capped at 127. For example, (96, 24) gives 24..96 and (200, 60)
    // gives 60..127. Without a stored range the keyboard gets none.
    if (shell.keyboard_range) {
        const auto [a, b] = *shell.keyboard_range;
        range = kelvar_ui::widgets::KeyRange{std::min(a, b),
                                             std::min(std::max(a, b), std::uint8_t{127})};
    }
    return Element<KeyboardNote>(std::move(keys)
                                     .width(SizeRule::fill())
                                     .height(SizeRule::fixed(shell.keyboard_height))
                                     .range(range)
                                     .held(shell.held_keys)
                                     .accent(ACCENT)
                                     .captions(computer_key_captions(shell.computer_keyboard)))
        .map<GuiMessage>(keyboard_note);
}

// The header and the keyboard are always shown. While the browser is open it replaces the page and
// the zone bar, and those two elements, already built by the caller, are dropped.
E main_body(const TavlinGui& gui, E header, E page, E zone_bar, std::uint8_t current) {
    auto body = column<GuiMessage>()
                    .spacing(3.0f)
                    .width(SizeRule::fill())
                    .height(SizeRule::fill())
                    .push(std::move(header));
    if (gui.shell.browser.open) {
        body.push(kelvar_ui::shell::preset_browser(gui.shell.browser, current)
                      .map<GuiMessage>(wrap_browser));
    } else {
        body.push(std::move(page));
        body.push(std::move(zone_bar));
    }
    body.push(keyboard(gui.shell));
    return Container<GuiMessage>(std::move(body))
        .padding({0.0f, 3.0f, 3.0f, 3.0f})
        .width(SizeRule::fill())
        .height(SizeRule::fill())
        .style(solid_background_style(kBodyFill));
}

} // namespace

// Notes rise by one for each key, starting an octave above octave * 12, so an octave of 4 puts 'a'
// on note 60. The loop stops at the first note past 127 because every later note would be higher
// still.
std::vector<kelvar_ui::widgets::KeyCaption>
computer_key_captions(const std::optional<kelvar_dsp::ComputerKeyboard>& keyboard) {
    static constexpr std::array<char32_t, kelvar_dsp::ComputerKeyboard::kPlayingKeys> keys{
        U'a', U'w', U's', U'e', U'd', U'f', U't', U'g', U'y',
        U'h', U'u', U'j', U'k', U'o', U'l', U'p', U';', U'\''};
    std::vector<kelvar_ui::widgets::KeyCaption> captions;
    if (!keyboard) {
        return captions;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int note = keyboard->octave() * 12 + static_cast<int>(i) + 12;
        if (note > 127) {
            break;
        }
        const char32_t c = keys[i];
        // Lower-case letters are shifted to upper case, and ';' and the apostrophe are kept as
        // they are.
        captions.push_back(
            {static_cast<std::uint8_t>(note), c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c});
    }
    return captions;
}

E root_view(const TavlinGui& gui) {
    const std::uint8_t current = gui.current_preset();
    // Any page value other than kOrganPage, including ones beyond the tab count, shows the effects
    // page.
    E page = gui.page != kOrganPage ? fx_page(gui) : organ_page(gui);
    E header = header_bar(gui, current);
    // The zone bar reads the parameters directly and reports in ParamEdit, which is wrapped as a
    // Param message.
    E zone_bar =
        Element<ParamEdit>(editor_zone_bar(*gui.handles.params)).map<GuiMessage>(wrap_param);
    E body = main_body(gui, std::move(header), std::move(page), std::move(zone_bar), current);
    auto layers = LayerStack<GuiMessage>().width(SizeRule::fill()).height(SizeRule::fill());
    layers.push(std::move(body));
    const std::uint8_t dragged = gui.mod.dragged_source;
    // The chip layer exists only while the dragged value names a source. For example, a cursor at
    // (300, 200) pins the chip at (312, 208).
    if (kelvar_ui::modulation::is_source(dragged)) {
        const Point at = gui.mod.cursor_position + kChipOffset;
        layers.push(
            Pin<GuiMessage>(kelvar_ui::modulation::mod_source_chip<GuiMessage>(dragged), at));
    }
    return layers;
}

// The scope sets the thread's UI scale for the duration of the build and restores the previous
// scale when it ends, so any scaled_* call made after root_view returns sees the old scale again.
E scaled_root_view(const TavlinGui& gui, Size available) {
    const UiScaleScope scale(
        fit_scale(available.width, available.height, kBaseSize.width, kBaseSize.height));
    return root_view(gui);
}

E build_scaled_interface(const TavlinGui& gui) {
    // The lambda captures gui by reference, so the returned element must not outlive the TavlinGui
    // it was built from.
    return Responsive<GuiMessage>(
        [&gui](Size available) { return scaled_root_view(gui, available); });
}

Element<GuiMessage> TavlinGui::view() const {
    return build_scaled_interface(*this);
}

} // namespace tavlin::editor
