/*
 * Implements the window state's writers: a size update stores width and height, then sends the
 * scale through the same check as set_scale_factor.
 */
#include "platform/host_adapter/editor_window_state.hpp"

#include <cmath>

namespace platform::host {

void EditorWindowState::store_window_size(std::uint32_t width, std::uint32_t height,
                                          float scale_factor) {
    width_.store(width, std::memory_order_relaxed);
    height_.store(height, std::memory_order_relaxed);
    // A rejected scale is dropped here without notice, leaving the previous scale beside the new
    // size.
    set_scale_factor(scale_factor);
}

bool EditorWindowState::set_scale_factor(float scale_factor) {
    // NaN fails the greater-than test, and isfinite rejects infinity.
    if (!(scale_factor > 0.0f) || !std::isfinite(scale_factor)) {
        return false;
    }
    scale_factor_.store(scale_factor, std::memory_order_relaxed);
    return true;
}

std::shared_ptr<EditorWindowState> default_window_state() {
    return std::make_shared<EditorWindowState>();
}

} // namespace platform::host
