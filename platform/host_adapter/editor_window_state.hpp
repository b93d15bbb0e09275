#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace platform::host {

// The editor window's logical size and scale factor, shared by the plug-in and the editor
// adapter. Atomic cells: the adapter writes them, anyone may read them.
class EditorWindowState {
public:
    static constexpr std::uint32_t default_width = 900;
    static constexpr std::uint32_t default_height = 580;

    std::uint32_t width() const { return width_.load(std::memory_order_relaxed); }
    std::uint32_t height() const { return height_.load(std::memory_order_relaxed); }
    float scale_factor() const { return scale_factor_.load(std::memory_order_relaxed); }

    // Copies the open window's logical size and scale factor.
    void store_window_size(std::uint32_t width, std::uint32_t height, float scale_factor);
    // Rejects (returns false for) values that are not above 0, NaN included.
    bool set_scale_factor(float scale_factor);

private:
    std::atomic<std::uint32_t> width_{default_width};
    std::atomic<std::uint32_t> height_{default_height};
    std::atomic<float> scale_factor_{1.0f};
};

// A new shared window state of 900 x 580 logical pixels at scale 1.
std::shared_ptr<EditorWindowState> default_window_state();

} // namespace platform::host
