#pragma once

// Puts the software painter's frames on a window. The presenter keeps the
// last frame it put in its image (in shared memory when the server offers
// MIT-SHM and can attach it, a plain XImage otherwise): a new frame goes out
// only as the band of rows that differ from it, and an exposed area is put
// again from it without painting.

#include "platform/gui_toolkit/software/pixel_image.hpp"
#include "platform/gui_toolkit/x11/xlib_types.hpp"

#include <memory>
#include <span>
#include <vector>

struct _XImage;
struct _XGC;

namespace platform::gui::x11 {

class FramePresenter {
public:
    // The window must have the screen's default visual, and that one must
    // be usable (`usable_visual`).
    FramePresenter(XDisplay* display, XWindow window);
    ~FramePresenter();
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;

    // 24- or 32-bit TrueColor with 8-bit red, green and blue channels in
    // the positions of our ARGB pixels.
    static bool usable_visual(XDisplay* display);

    // Brings the window up to `frame`; returns the number of rows sent.
    int present(const PixelImage& frame);
    // The same where the frame may differ from the last one only inside
    // `areas`: just those are compared and sent. Returns the rows sent.
    int present(const PixelImage& frame, std::span<const PixelRect> areas);
    // Puts an area of the last frame again (device pixels).
    void put_again(int x, int y, int width, int height);

    bool uses_shared_memory() const { return shared_; }
    bool has_frame() const { return image_ != nullptr; }

private:
    bool make_image(int width, int height);
    bool make_shared_image(int width, int height);
    void drop_image();
    void put(int x, int y, int width, int height);
    std::uint32_t* row(int y) const;

    struct SharedSegment;

    XDisplay* display_;
    XWindow window_;
    _XGC* gc_;
    bool server_has_shm_ = false;
    bool shared_ = false;
    bool put_pending_ = false; // the server may still be reading shared memory
    _XImage* image_ = nullptr;
    std::unique_ptr<SharedSegment> segment_;
    std::vector<char> plain_pixels_;
};

} // namespace platform::gui::x11
