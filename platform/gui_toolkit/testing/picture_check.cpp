/*
 * `check_picture` compares a rendered image with a PNG reference, or writes the reference instead
 * when TAVLIN_UPDATE_PICTURES is "1". On every failure it writes the rendered image beside the
 * reference as .actual.png and names both in the message; on success it removes any such file left
 * from earlier. The other helpers copy part of one image into another, count pixels near a colour,
 * and shrink an image by area averaging.
 */
#include "platform/gui_toolkit/testing/picture_check.hpp"

#include <algorithm>
#include <cmath>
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
    // For "pics/menu.png" this gives "pics/menu.actual.png".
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
    // A count equal to `max_differing` still passes.
    if (d.differing_pixels > max_differing) {
        write_png(image, actual);
        return {false, std::to_string(d.differing_pixels) +
                           " pixels differ (largest channel "
                           "difference " +
                           std::to_string(d.max_channel_difference) + ") from " + reference_path +
                           "; rendered: " + actual};
    }
    // Clears a file left by an earlier failing run; a missing file is not an error.
    std::filesystem::remove(actual);
    return {true, {}};
}

void copy_area(PixelImage& into, const PixelImage& from, const PixelRect& area) {
    // The copy is clipped to the area and to both images; a negative origin starts at 0, and
    // pixels keep their coordinates.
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
    // The area is clipped to the image, so parts outside it count nothing.
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, image.height); ++y) {
        for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, image.width); ++x) {
            const std::uint32_t p = image.at(x, y);
            // Pixels are read as ARGB: red from bits 16 to 23, green 8 to 15, blue 0 to 7; alpha
            // plays no part.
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

PixelImage scaled_down(const PixelImage& image, int width, int height) {
    // Sizes are clamped to [0, source size], so this only ever shrinks; a zero or negative size
    // gives an empty image.
    PixelImage out(std::clamp(width, 0, image.width), std::clamp(height, 0, image.height));
    if (out.width == 0 || out.height == 0) {
        return out;
    }
    // Each output pixel averages the source rectangle it covers, weighting source pixels by their
    // covered fraction. From 3 pixels wide to 2, the step is 1.5: output x = 1 spans [1.5, 3),
    // taking half of source pixel 1 and all of pixel 2, total weight 1.5.
    const double step_x = double(image.width) / out.width;
    const double step_y = double(image.height) / out.height;
    // How much of source pixel i (of n) the span [from, to) covers.
    const auto cover = [](int i, double from, double to) {
        return std::max(0.0, std::min(to, double(i + 1)) - std::max(from, double(i)));
    };
    for (int y = 0; y < out.height; ++y) {
        const double top = y * step_y;
        const double bottom = top + step_y;
        for (int x = 0; x < out.width; ++x) {
            const double left = x * step_x;
            const double right = left + step_x;
            double sums[4] = {0.0, 0.0, 0.0, 0.0};
            // The rows run from the floor of `top` to the ceiling of `bottom`, cut at the image
            // edge.
            for (int sy = int(top); sy < std::min(int(std::ceil(bottom)), image.height); ++sy) {
                const double wy = cover(sy, top, bottom);
                for (int sx = int(left); sx < std::min(int(std::ceil(right)), image.width); ++sx) {
                    const double w = wy * cover(sx, left, right);
                    const std::uint32_t p = image.at(sx, sy);
                    for (int c = 0; c < 4; ++c) {
                        // All four bytes, alpha included, are averaged on their own.
                        sums[c] += w * double((p >> (8 * c)) & 0xFFu);
                    }
                }
            }
            const double area = step_x * step_y;
            std::uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c) {
                // Dividing by the span's area turns the weighted sum back into a channel value;
                // the clamp at 255 guards against rounding past a byte.
                const auto v = static_cast<std::uint32_t>(std::lround(sums[c] / area));
                pixel |= std::min<std::uint32_t>(v, 255u) << (8 * c);
            }
            out.pixels[std::size_t(y) * std::size_t(out.width) + std::size_t(x)] = pixel;
        }
    }
    return out;
}

} // namespace platform::gui
