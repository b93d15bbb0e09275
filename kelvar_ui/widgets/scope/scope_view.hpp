#pragma once

// A small oscilloscope of the organ's output for the editor's header: the
// 1024-sample window the audio thread keeps in the `OscBuffer`, read anew on
// every paint, as one min/max bar per pixel column. It only draws: no state,
// no events, the default cursor.

#include "kelvar_dsp/osc_buffer.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "platform/gui_toolkit/widget.hpp"

#include <memory>

namespace kelvar_ui::widgets::scope {

class ScopeView final : public platform::gui::WidgetBase {
public:
    struct Options {
        platform::gui::SizeRule width = platform::gui::SizeRule::fixed(112);
        platform::gui::SizeRule height = platform::gui::SizeRule::fixed(32);
        // The ring the audio thread fills; without it only the panel is drawn.
        std::shared_ptr<const kelvar_dsp::OscBuffer> scope;
        platform::gui::Colour colour = theme::ACCENT;
    };

    explicit ScopeView(Options options) : options_(std::move(options)) {}

    platform::gui::SizeRules measure() const override { return {options_.width, options_.height}; }
    platform::gui::LayoutNode arrange(platform::gui::WidgetState& state,
                                      const platform::gui::LayoutLimits& limits,
                                      platform::gui::LayoutContext& context) override;
    void paint(const platform::gui::WidgetState& state, platform::gui::Painter& painter,
               const platform::gui::PaintContext& context, platform::gui::Layout layout,
               platform::gui::PointerState pointer) const override;

private:
    Options options_;
};

} // namespace kelvar_ui::widgets::scope
