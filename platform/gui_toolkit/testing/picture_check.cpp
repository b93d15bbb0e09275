#include "platform/gui_toolkit/testing/picture_check.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace platform::gui {

PictureCheck check_picture(const PixelImage& image, const std::string& reference_path,
                           int tolerance, std::size_t max_differing) {
    const char* update = std::getenv("TAVLIN_UPDATE_PICTURES");
    if (update && std::string_view(update) == "1") {
        bool written = write_png(image, reference_path);
        return {written, written ? "reference written: " + reference_path
                                 : "cannot write " + reference_path};
    }
    std::string actual = std::filesystem::path(reference_path).replace_extension(".actual.png");
    std::optional<PixelImage> reference = read_png(reference_path);
    if (!reference) {
        write_png(image, actual);
        return {false, "no reference " + reference_path +
                           " (run with TAVLIN_UPDATE_PICTURES=1); "
                           "rendered: " +
                           actual};
    }
    ImageDifference d = compare_images(image, *reference, tolerance);
    if (!d.same_size) {
        write_png(image, actual);
        return {false, "size differs from " + reference_path + "; rendered: " + actual};
    }
    if (d.differing_pixels > max_differing) {
        write_png(image, actual);
        return {false, std::to_string(d.differing_pixels) +
                           " pixels differ (largest channel "
                           "difference " +
                           std::to_string(d.max_channel_difference) + ") from " + reference_path +
                           "; rendered: " + actual};
    }
    std::filesystem::remove(actual);
    return {true, {}};
}

void copy_area(PixelImage& into, const PixelImage& from, const PixelRect& area) {
    const int right = std::min({area.x + area.width, into.width, from.width});
    const int bottom = std::min({area.y + area.height, into.height, from.height});
    for (int y = std::max(area.y, 0); y < bottom; ++y) {
        for (int x = std::max(area.x, 0); x < right; ++x) {
            into.pixels[std::size_t(y) * std::size_t(into.width) + std::size_t(x)] = from.at(x, y);
        }
    }
}

std::size_t pixels_near(const PixelImage& image, const PixelRect& area, int red, int green,
                        int blue, int tolerance) {
    std::size_t count = 0;
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, image.height); ++y) {
        for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, image.width); ++x) {
            const std::uint32_t p = image.at(x, y);
            const int r = int((p >> 16) & 0xFFu);
            const int g = int((p >> 8) & 0xFFu);
            const int b = int(p & 0xFFu);
            if (std::abs(r - red) <= tolerance && std::abs(g - green) <= tolerance &&
                std::abs(b - blue) <= tolerance) {
                ++count;
            }
        }
    }
    return count;
}

} // namespace platform::gui
