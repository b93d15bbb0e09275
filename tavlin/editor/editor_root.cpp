/*
 * Builds the editor's root view: a header row with the title over an empty panel on a near-black
 * body. The view is wrapped in Responsive, so it is rebuilt for the available size under a UI
 * scale fitted to it. The subscription turns each Refresh event into a Tick, and update returns no
 * task for it.
 */
#include "tavlin/editor/editor_root.hpp"

#include "kelvar_ui/theme/container_styles.hpp"
#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/theme/ui_scale.hpp"
#include "platform/gui_toolkit/elements/container.hpp"
#include "platform/gui_toolkit/elements/linear.hpp"
#include "platform/gui_toolkit/elements/responsive.hpp"
#include "platform/gui_toolkit/elements/space.hpp"
#include "platform/gui_toolkit/elements/text.hpp"

#include <utility>

namespace tavlin {
namespace {

using namespace platform::gui;
using namespace kelvar_ui::theme;
using M = EditorRootMessage;

// The window's ground behind the body.
constexpr Colour kBodyFill = Colour::rgb8(8, 9, 10);
// The same 900 x 580 used by create_editor's window settings, and the size fit_scale measures the
// available space against.
constexpr Size kBaseSize{900.0f, 580.0f};

Element<M> header() {
    return row<M>()
        .height(SizeRule::fixed(44.0f))
        .padding({0.0f, scaled_12() - 3.0f, 0.0f, scaled_12() - 3.0f})
        .align_items(Alignment::Centre)
        .push(Container<M>(Text("Tavlin")
                               .font(FONT_UI_SEMIBOLD)
                               .size(16.0f)
                               .line_height(LINE_HEIGHT)
                               .colour(TEXT_PRIMARY))
                  .width(SizeRule::fixed(110.0f)))
        .push(Space(SizeRule::fill(), SizeRule::shrink()));
}

Element<M> body() {
    // Header and panel are 3 apart, and the panel fills the height the header leaves.
    return Container<M>(column<M>().spacing(3.0f).push(header()).push(
                            Container<M>(Space(SizeRule::fill(), SizeRule::fill()))
                                .width(SizeRule::fill())
                                .height(SizeRule::fill())
                                .style(panel_style())))
        .padding({0.0f, 3.0f, 3.0f, 3.0f})
        .width(SizeRule::fill())
        .height(SizeRule::fill())
        .style(solid_background_style(kBodyFill));
}

} // namespace

EditorRoot::EditorRoot(EditorHandles handles, const platform::gui::x11::EditorSession&)
    : handles_(std::move(handles)) {}

UiTask<M> EditorRoot::update(Message) {
    // A Tick changes nothing yet; the runtime rebuilds and redraws after it.
    return UiTask<M>::none();
}

Element<M> EditorRoot::view() const {
    // Every size scaled while the body is built follows the window.
    return Responsive<M>([](Size available) {
        // The scope lasts until body() returns, so every scaled size read while the tree is built
        // uses this fit.
        const UiScaleScope scale(
            fit_scale(available.width, available.height, kBaseSize.width, kBaseSize.height));
        return body();
    });
}

Subscription<M> EditorRoot::subscription() const {
    return Subscription<M>::listen([](const UiEvent& event, EventStatus) -> std::optional<M> {
        // Events other than Refresh give no message and are ignored.
        if (event.kind == EventKind::Refresh) {
            return M::Tick;
        }
        return std::nullopt;
    });
}

} // namespace tavlin
