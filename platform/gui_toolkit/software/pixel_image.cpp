/*
 * Converts PixelImage to and from PNG files through cairo image surfaces, and compares two images
 * channel by channel. Both PNG paths copy row by row, because cairo's stride may be wider than
 * width * 4 bytes while PixelImage rows are packed.
 */
#include "platform/gui_toolkit/software/pixel_image.hpp"

#include <algorithm>
#include <cairo.h>
#include <cstdlib>
#include <cstring>

namespace platform::gui {

bool write_png(const PixelImage& image, const std::string& path) {
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, image.width);
    std::vector<unsigned char> data(std::size_t(stride) * std::size_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(data.data() + std::size_t(y) * std::size_t(stride),
                    image.pixels.data() + std::size_t(y) * std::size_t(image.width),
                    std::size_t(image.width) * 4);
    }
    // The surface only wraps `data`, so it is destroyed before the buffer goes out of scope.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        data.data(), CAIRO_FORMAT_ARGB32, image.width, image.height, stride);
    cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS;
}

std::optional<PixelImage> read_png(const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    // Convert whatever format the file gave into ARGB32.
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    // Painting with SOURCE onto a fresh ARGB32 surface replaces its pixels with the file's,
    // whatever format cairo decoded it into.
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Flushing finishes cairo's drawing before the raw pixels are read.
    cairo_surface_flush(argb);
    PixelImage image(w, h);
    const unsigned char* data = cairo_image_surface_get_data(argb);
    int stride = cairo_image_surface_get_stride(argb);
    for (int y = 0; y < h; ++y) {
        std::memcpy(image.pixels.data() + std::size_t(y) * std::size_t(w),
                    data + std::size_t(y) * std::size_t(stride), std::size_t(w) * 4);
    }
    cairo_surface_destroy(argb);
    cairo_surface_destroy(surface);
    return image;
}

ImageDifference compare_images(const PixelImage& a, const PixelImage& b, int tolerance) {
    ImageDifference d;
    // Images of different sizes return at once with zero counts.
    d.same_size = a.width == b.width && a.height == b.height;
    if (!d.same_size) {
        return d;
    }
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        int worst = 0;
        // Each of the four bytes (alpha and three colours) is compared. E.g. 0xFF102030 against
        // 0xFF12201A differs by 22, 0, 2 and 0 from the low byte up, so worst is 22, and with
        // tolerance 20 the pixel counts as differing.
        for (int shift = 0; shift < 32; shift += 8) {
            int ca = int((a.pixels[i] >> shift) & 0xFF);
            int cb = int((b.pixels[i] >> shift) & 0xFF);
            worst = std::max(worst, std::abs(ca - cb));
        }
        d.max_channel_difference = std::max(d.max_channel_difference, worst);
        if (worst > tolerance) {
            ++d.differing_pixels;
        }
    }
    return d;
}

} // namespace platform::gui
