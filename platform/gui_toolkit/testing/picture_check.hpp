#pragma once

// Compares a rendered picture with its committed reference PNG. With the
// environment variable TAVLIN_UPDATE_PICTURES set to 1 the reference is
// written instead. A mismatch leaves the rendered picture next to the
// reference as <name>.actual.png for a look.

#include "platform/gui_toolkit/software/pixel_image.hpp"

#include <string>

namespace platform::gui {

struct PictureCheck {
    bool passed = false;
    std::string message;
};

// A pixel differs when a channel is off by more than `tolerance` (0..255);
// the picture passes while at most `max_differing` pixels differ.
PictureCheck check_picture(const PixelImage& image, const std::string& reference_path,
                           int tolerance = 24, std::size_t max_differing = 200);

} // namespace platform::gui
