#pragma once

// A view of every built-in element and every painter operation: the
// reference pictures, the benchmarks and the first window are drawn from it.

#include "platform/gui_toolkit/element.hpp"
#include "platform/gui_toolkit/runtime.hpp"
#include "platform/gui_toolkit/settings.hpp"
#include "platform/gui_toolkit/subscription.hpp"
#include "platform/gui_toolkit/task.hpp"

#include <cstddef>
#include <optional>
#include <string>

namespace platform::gui {

struct GalleryMessage {
    enum class Kind { Pressed, Selected, Input, Submitted, Entered, Exited };
    Kind kind = Kind::Pressed;
    std::size_t index = 0;
    std::string text;
};

inline constexpr Size GALLERY_SIZE{900.0f, 580.0f};
inline constexpr const char* GALLERY_FIELD_ID = "gallery-field";

// Window points the pictures interact with (logical pixels).
inline constexpr Point GALLERY_SCROLL_POINT{554.0f, 284.0f};
inline constexpr Point GALLERY_DROPDOWN_POINT{803.0f, 87.0f};
inline constexpr Point GALLERY_TOOLTIP_BUTTON_POINT{504.0f, 60.0f};

class Gallery {
public:
    using Message = GalleryMessage;

    UiTask<Message> update(Message message);
    Element<Message> view() const;
    Subscription<Message> subscription() const { return Subscription<Message>::none(); }

    std::size_t presses = 0;
    std::optional<std::size_t> selected = 2;
    std::string query = "Drawbar organ";
    bool area_hovered = false;
};

Settings gallery_settings();

} // namespace platform::gui

namespace platform::gui {

// Brings a gallery runtime into the state its reference pictures show: the
// scroll view scrolled one line, the second dropdown open, the named field
// focused with its last word selected, the pointer on the tooltip's button.
void pose_gallery(Runtime<Gallery>& runtime, TimePoint start);

} // namespace platform::gui
