#pragma once

// The editor's fonts: family and weight (normal stretch, upright).

#include "platform/gui_toolkit/text/font_face.hpp"

namespace kelvar_ui::theme {

using platform::gui::FontFace;
using platform::gui::FontWeight;

inline constexpr FontFace FONT_UI{"Geist", FontWeight::Regular};
inline constexpr FontFace FONT_UI_MEDIUM{"Geist", FontWeight::Medium};
inline constexpr FontFace FONT_UI_SEMIBOLD{"Geist", FontWeight::SemiBold};
inline constexpr FontFace FONT_MONO{"Geist Mono", FontWeight::Regular};
inline constexpr FontFace FONT_MONO_MEDIUM{"Geist Mono", FontWeight::Medium};
inline constexpr FontFace FONT_ICONS{"Phosphor", FontWeight::Regular};

// Text elements use a line height of this times the size.
inline constexpr float LINE_HEIGHT = 1.3f;

} // namespace kelvar_ui::theme
