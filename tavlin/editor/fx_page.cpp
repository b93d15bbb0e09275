#include "tavlin/editor/fx_page.hpp"

#include "kelvar_ui/shell/panel_builders.hpp"
#include "platform/gui_toolkit/elements/space.hpp"
#include "tavlin/editor/tavlin_gui.hpp"

namespace tavlin::editor {

// Until the modulation strip and the rack are in, the page is an empty panel
// of the effects' frame.
platform::gui::Element<GuiMessage> fx_page(const TavlinGui&) {
    using namespace platform::gui;
    return kelvar_ui::shell::titled_panel<GuiMessage>(std::string("Effects"), std::nullopt,
                                                      Space(SizeRule::fill(), SizeRule::fill()));
}

} // namespace tavlin::editor
