#include "platform/gui_toolkit/testing/picture_check.hpp"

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

} // namespace platform::gui
