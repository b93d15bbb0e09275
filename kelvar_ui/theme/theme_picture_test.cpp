// The theme's looks drawn by the software painter at scale 1 and 1.75,
// against the committed reference pictures.

#include "kelvar_ui/testing/theme_gallery.hpp"
#include "kelvar_ui/theme/editor_settings.hpp"
#include "platform/gui_toolkit/software/software_renderer.hpp"
#include "platform/gui_toolkit/testing/picture_check.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace kelvar_ui::theme {
namespace {

using namespace platform::gui;

// Builds a fresh runtime on each call, so the two scales share no state. The image is cleared to
// black first, so whatever the gallery leaves unpainted is black here as in the reference.
PixelImage render_theme(float scale) {
    Runtime<ThemeGallery> runtime(std::make_unique<ThemeGallery>(), editor_settings(),
                                  THEME_GALLERY_SIZE);
    SoftwareRenderer renderer(runtime.text());
    PixelImage image(int(std::lround(THEME_GALLERY_SIZE.width * scale)),
                     int(std::lround(THEME_GALLERY_SIZE.height * scale)));
    SoftwarePainter painter(renderer, image, scale);
    painter.clear(BLACK);
    runtime.paint(painter);
    return image;
}

std::string reference(const char* name) {
    // The reference pictures are read from kelvar_ui/testdata under the directory that
    // TAVLIN_SOURCE_DIR names.
    return std::string(TAVLIN_SOURCE_DIR) + "/kelvar_ui/testdata/" + name;
}

TEST(ThemePicture, MatchesReferenceAtScaleOne) {
    PictureCheck check = check_picture(render_theme(1.0f), reference("theme_1x.png"));
    // On a mismatch, the check's own message is printed with the failure.
    EXPECT_TRUE(check.passed) << check.message;
}

TEST(ThemePicture, MatchesReferenceAtScaleOnePointSevenFive) {
    // Same render as above but at 1.75, against its own reference, since pixels differ with the
    // scale's rounding.
    PictureCheck check = check_picture(render_theme(1.75f), reference("theme_1.75x.png"));
    EXPECT_TRUE(check.passed) << check.message;
}

} // namespace
} // namespace kelvar_ui::theme
