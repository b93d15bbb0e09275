#pragma once

// A device-pixel image in premultiplied ARGB (32 bits per pixel, native byte
// order), the format the software painter draws into and the window presents.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::gui {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // row-major, width * height

    PixelImage() = default;
    PixelImage(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), 0u) {}

    std::uint32_t at(int x, int y) const {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

// A rectangle of device pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Writes a PNG; returns false when the file cannot be written.
bool write_png(const PixelImage& image, const std::string& path);
std::optional<PixelImage> read_png(const std::string& path);

struct ImageDifference {
    bool same_size = false;
    int max_channel_difference = 0;   // 0..255
    std::size_t differing_pixels = 0; // pixels with a channel off by more than the tolerance
};

ImageDifference compare_images(const PixelImage& a, const PixelImage& b, int tolerance);

} // namespace platform::gui
