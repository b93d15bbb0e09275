// The gallery drawn by the software painter at scale 1 and 1.75, against the
// committed reference pictures.

#include "platform/gui_toolkit/gallery/gallery.hpp"
#include "platform/gui_toolkit/software/software_renderer.hpp"
#include "platform/gui_toolkit/testing/picture_check.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace platform::gui {
namespace {

// Starts each picture from a new runtime posed at time zero, then clears to black before painting.
// The output depends only on the scale.
PixelImage render_gallery(float scale) {
    Runtime<Gallery> runtime(std::make_unique<Gallery>(), gallery_settings(), GALLERY_SIZE);
    pose_gallery(runtime, TimePoint{});
    SoftwareRenderer renderer(runtime.text());
    PixelImage image(int(std::lround(GALLERY_SIZE.width * scale)),
                     int(std::lround(GALLERY_SIZE.height * scale)));
    SoftwarePainter painter(renderer, image, scale);
    painter.clear(BLACK);
    runtime.paint(painter);
    return image;
}

std::string reference(const char* name) {
    // TAVLIN_SOURCE_DIR must be defined at compile time. It is the root that the testdata path is
    // joined to.
    return std::string(TAVLIN_SOURCE_DIR) + "/platform/gui_toolkit/testdata/" + name;
}

TEST(GalleryPicture, MatchesReferenceAtScaleOne) {
    // On a mismatch, the check's message is added to the failure output.
    PictureCheck check = check_picture(render_gallery(1.0f), reference("gallery_1x.png"));
    EXPECT_TRUE(check.passed) << check.message;
}

TEST(GalleryPicture, MatchesReferenceAtScaleOnePointSevenFive) {
    PictureCheck check = check_picture(render_gallery(1.75f), reference("gallery_1.75x.png"));
    EXPECT_TRUE(check.passed) << check.message;
}

} // namespace
} // namespace platform::gui
