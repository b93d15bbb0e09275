#pragma once

// The small texts of the effect views: Geist Mono at size 9, anchored as
// draw_text anchors them, and the decade marks of the 20 Hz .. 20 kHz axis.

#include "platform/gui_toolkit/painter.hpp"

#include <string_view>

namespace kelvar_ui::widgets::effect_view {

inline constexpr float kLabelSize = 9.0f;

void view_label(platform::gui::Painter& painter, const platform::gui::Rect& clip,
                std::string_view text, platform::gui::Alignment alignment, float x, float y,
                platform::gui::Colour colour);

// 100 Hz, 1 kHz and 10 kHz: how far across the axis (log10(f / 20) / 3) and their labels.
struct DecadeMark {
    float at;
    const char* label;
};
inline constexpr DecadeMark kDecadeMarks[] = {
    {0.23299f, "100"}, {0.566323f, "1k"}, {0.899657f, "10k"}};

} // namespace kelvar_ui::widgets::effect_view
