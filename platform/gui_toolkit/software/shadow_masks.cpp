/*
 * Builds blurred A8 masks of rounded boxes and keeps them in a map keyed by size, quantised radii
 * and blur. A miss draws the box with rounded_box_path into a surface padded by a margin and
 * copies it to floats. It then runs three horizontal-and-vertical box-blur passes and writes the
 * result back. The map owns each surface until it is cleared or destroyed.
 */
#include "platform/gui_toolkit/software/shadow_masks.hpp"

#include "platform/gui_toolkit/software/rounded_box.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <vector>

namespace platform::gui {
namespace {

constexpr std::size_t max_masks = 256;
constexpr float max_blur = 256.0f; // device pixels

// One pass of a running-sum box blur of `radius` along rows (or columns).
void box_blur(std::vector<float>& data, int w, int h, int radius, bool along_rows) {
    if (radius <= 0) {
        return;
    }
    int length = along_rows ? w : h;
    int lines = along_rows ? h : w;
    // Each line is copied first, so the running sum reads unblurred values while results overwrite
    // `data`.
    std::vector<float> line(static_cast<std::size_t>(length));
    float scale = 1.0f / float(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        auto index = [&](int i) {
            return along_rows ? std::size_t(l) * std::size_t(w) + std::size_t(i)
                              : std::size_t(i) * std::size_t(w) + std::size_t(l);
        };
        for (int i = 0; i < length; ++i) {
            line[std::size_t(i)] = data[index(i)];
        }
        // Samples beyond the line count as zero while the divisor stays 2 * radius + 1, so edges
        // fade. E.g. a line of ones with radius 1 gives 2/3 at each end.
        float sum = 0.0f;
        for (int i = -radius; i <= radius; ++i) {
            if (i >= 0 && i < length) {
                sum += line[std::size_t(i)];
            }
        }
        for (int i = 0; i < length; ++i) {
            data[index(i)] = sum * scale;
            int out = i - radius;
            int in = i + radius + 1;
            if (out >= 0) {
                sum -= line[std::size_t(out)];
            }
            if (in < length) {
                sum += line[std::size_t(in)];
            }
        }
    }
}

} // namespace

ShadowMasks::~ShadowMasks() {
    for (auto& [key, mask] : masks_) {
        cairo_surface_destroy(mask.surface);
    }
}

const ShadowMask& ShadowMasks::mask(int w, int h, const CornerRadii& radii, float blur) {
    // A blur that is not a number blurs nothing; a huge one is capped.
    blur = std::isfinite(blur) ? std::clamp(blur, 0.0f, max_blur) : 0.0f;
    // Radii and blur are keyed in quarter pixels: 3.1 becomes lround(12.4) = 12, so values that
    // round to the same quarter pixel share a mask.
    auto q = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 65536.0f) * 4.0f)); };
    Key key{w,
            h,
            q(radii.top_left),
            q(radii.top_right),
            q(radii.bottom_right),
            q(radii.bottom_left),
            q(blur)};
    if (auto it = masks_.find(key); it != masks_.end()) {
        return it->second;
    }
    // At the limit every mask is destroyed and the map emptied before the new one is added.
    if (masks_.size() >= max_masks) {
        for (auto& [k, m] : masks_) {
            cairo_surface_destroy(m.surface);
        }
        masks_.clear();
    }

    // Three box blurs approximate a Gaussian; each box's radius follows from
    // sigma so that the three passes add up to its variance.
    float sigma = blur / 2.0f;
    // The radius solves r(r + 1) = sigma^2, since three passes each add variance r(r + 1)/3. E.g.
    // blur 8 gives sigma 4, r = round(3.53) = 4, and a margin of 13.
    int box = int(std::lround((std::sqrt(4.0f * sigma * sigma + 1.0f) - 1.0f) / 2.0f));
    box = std::max(box, 0);
    // Three passes spread the shape at most 3 * box pixels, and the margin holds that spread.
    int margin = 3 * box + 1;
    int mw = w + 2 * margin;
    int mh = h + 2 * margin;

    cairo_surface_t* shape = cairo_image_surface_create(CAIRO_FORMAT_A8, mw, mh);
    cairo_t* cr = cairo_create(shape);
    rounded_box_path(cr, {float(margin), float(margin), float(w), float(h)}, radii);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    // The surface is flushed before its raw bytes are read, and mark_dirty below tells cairo they
    // were written directly.
    cairo_surface_flush(shape);

    unsigned char* data = cairo_image_surface_get_data(shape);
    int stride = cairo_image_surface_get_stride(shape);
    std::vector<float> values(std::size_t(mw) * std::size_t(mh));
    for (int y = 0; y < mh; ++y) {
        for (int x = 0; x < mw; ++x) {
            values[std::size_t(y) * std::size_t(mw) + std::size_t(x)] =
                data[std::size_t(y) * std::size_t(stride) + std::size_t(x)];
        }
    }
    for (int pass = 0; pass < 3; ++pass) {
        box_blur(values, mw, mh, box, true);
        box_blur(values, mw, mh, box, false);
    }
    for (int y = 0; y < mh; ++y) {
        for (int x = 0; x < mw; ++x) {
            float v = values[std::size_t(y) * std::size_t(mw) + std::size_t(x)];
            data[std::size_t(y) * std::size_t(stride) + std::size_t(x)] =
                static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 255L));
        }
    }
    cairo_surface_mark_dirty(shape);
    return masks_.emplace(key, ShadowMask{shape, margin}).first->second;
}

} // namespace platform::gui
