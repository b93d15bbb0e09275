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
// Copies an area (clipped to both images) from one image into another: the
// parts of a picture that move by themselves are taken from the reference.
void copy_area(PixelImage& into, const PixelImage& from, const PixelRect& area);

// The pixels of an area (clipped to the image) whose red, green and blue are
// each within `tolerance` of the colour's.
std::size_t pixels_near(const PixelImage& image, const PixelRect& area, int red, int green,
                        int blue, int tolerance);

// The image shrunk to width x height (at most its own size), each pixel the
// average of the area of the image it covers: a picture drawn at a larger
// scale, brought down to compare with the one drawn at scale 1.
PixelImage scaled_down(const PixelImage& image, int width, int height);

PictureCheck check_picture(const PixelImage& image, const std::string& reference_path,
                           int tolerance = 24, std::size_t max_differing = 200);

} // namespace platform::gui
