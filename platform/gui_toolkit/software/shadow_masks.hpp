#pragma once

// Blurred rounded-rectangle masks for box shadows, kept by size, radii and
// blur so that a shadow is blurred once and then only composited.

#include "platform/gui_toolkit/painter.hpp"

#include <cstdint>
#include <map>
#include <tuple>

typedef struct _cairo_surface cairo_surface_t;

namespace platform::gui {

struct ShadowMask {
    cairo_surface_t* surface = nullptr; // A8, device pixels
    int margin = 0;                     // pixels of blur around the box on every side
};

class ShadowMasks {
public:
    ShadowMasks() = default;
    ~ShadowMasks();
    ShadowMasks(const ShadowMasks&) = delete;
    ShadowMasks& operator=(const ShadowMasks&) = delete;

    // The mask for a box of device size w x h with device radii and a device
    // blur radius (the Gaussian's sigma is half the blur radius).
    const ShadowMask& mask(int w, int h, const CornerRadii& radii, float blur);

private:
    using Key = std::tuple<int, int, int, int, int, int, int>;
    std::map<Key, ShadowMask> masks_;
};

} // namespace platform::gui
