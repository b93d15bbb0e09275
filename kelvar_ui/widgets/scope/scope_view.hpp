#pragma once

// A small oscilloscope of the organ's output for the editor's header: the
// 1024-sample window the audio thread keeps in the `OscBuffer`, read anew on
// every paint, as one min/max bar per pixel column. It only draws: no state,
// no events, the default cursor.

#include "kelvar_dsp/osc_buffer.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/widgets/effect_view/view_widget.hpp"
#include "platform/gui_toolkit/widget.hpp"

#include <memory>

namespace kelvar_ui::widgets::scope {

class ScopeView final : public effect_view::ViewWidget<platform::gui::WidgetBase> {
public:
    struct Options {
        platform::gui::SizeRule width = platform::gui::SizeRule::fixed(112);
        platform::gui::SizeRule height = platform::gui::SizeRule::fixed(32);
        // The ring the audio thread fills; without it only the panel is drawn.
        std::shared_ptr<const kelvar_dsp::OscBuffer> scope;
        platform::gui::Colour colour = theme::ACCENT;
    };

    explicit ScopeView(Options options)
        : ViewWidget({options.width, options.height}), options_(std::move(options)) {}

    void paint(const platform::gui::WidgetState& state, platform::gui::Painter& painter,
               const platform::gui::PaintContext& context, platform::gui::Layout layout,
               platform::gui::PointerState pointer) const override;

private:
    Options options_;
};

} // namespace kelvar_ui::widgets::scope
