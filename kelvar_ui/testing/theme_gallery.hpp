#pragma once

// A view of every look of the editor's theme: the box and stroke painters,
// text placement in every font, and every container and button style (the
// button styles in all four states). The reference pictures and the
// benchmarks are drawn from it.

#include "platform/gui_toolkit/runtime.hpp"

namespace kelvar_ui::theme {

class ThemeGallery {
public:
    using Message = int;

    platform::gui::UiTask<Message> update(Message) {
        return platform::gui::UiTask<Message>::none();
    }
    platform::gui::Element<Message> view() const;
    platform::gui::Subscription<Message> subscription() const {
        return platform::gui::Subscription<Message>::none();
    }
};

inline constexpr platform::gui::Size THEME_GALLERY_SIZE{900.0f, 580.0f};

} // namespace kelvar_ui::theme
