/*
 * Keeps a copy of the last frame put on a window in an XImage, backed by an MIT-SHM segment when
 * the server can attach one and by a local vector otherwise, and sends only what changed. present
 * compares each frame row by row with that copy, copies the differing rows in and puts one band
 * from the first to the last of them; the area form does the same per clipped rectangle.
 * put_pending_ marks a shared put the server may still be reading, and each path that rewrites or
 * frees the shared pixels syncs first.
 */
#include "platform/gui_toolkit/x11/frame_presenter.hpp"

#include "platform/gui_toolkit/x11/error_trap.hpp"
#include "platform/gui_toolkit/x11/xlib.hpp"

#include <algorithm>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform::gui::x11 {

// Kept out of the header, which only forward-declares it; make_shared_image fills the segment's
// id, address and access flag, and drop_image zeroes them.
struct FramePresenter::SharedSegment {
    XShmSegmentInfo info{};
};

FramePresenter::FramePresenter(XDisplay* display, XWindow window)
    : display_(display), window_(window), gc_(XCreateGC(display, window, 0, nullptr)),
      segment_(std::make_unique<SharedSegment>()) {
    int major = 0;
    int minor = 0;
    int pixmaps = False;
    // Only whether the extension answers is kept; the version numbers and the pixmap flag are not
    // used.
    server_has_shm_ = XShmQueryVersion(display_, &major, &minor, &pixmaps) != 0;
}

FramePresenter::~FramePresenter() {
    drop_image();
    XFreeGC(display_, gc_);
}

bool FramePresenter::usable_visual(XDisplay* display) {
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    const int depth = DefaultDepth(display, DefaultScreen(display));
    // Frames are copied as 32-bit words straight into the image, so only a TrueColor visual with
    // 8-bit channels at exactly these masks shows them unconverted.
    return visual != nullptr && visual->c_class == TrueColor && (depth == 24 || depth == 32) &&
           visual->red_mask == 0xff0000 && visual->green_mask == 0x00ff00 &&
           visual->blue_mask == 0x0000ff;
}

// Rows are bytes_per_line apart, the stride Xlib gave the image, not necessarily width * 4.
std::uint32_t* FramePresenter::row(int y) const {
    return reinterpret_cast<std::uint32_t*>(image_->data + static_cast<std::ptrdiff_t>(y) *
                                                               image_->bytes_per_line);
}

void FramePresenter::drop_image() {
    if (image_ == nullptr) {
        return;
    }
    if (shared_) {
        // The server must finish reading an earlier put before the segment goes; the second sync
        // makes it detach before shmdt unmaps the memory on this side.
        if (put_pending_) {
            XSync(display_, False);
        }
        XShmDetach(display_, &segment_->info);
        XSync(display_, False);
        shmdt(segment_->info.shmaddr);
        segment_->info = {};
    }
    image_->data = nullptr; // the pixels are ours (shared memory or the vector)
    XDestroyImage(image_);
    image_ = nullptr;
    plain_pixels_.clear();
    shared_ = false;
    put_pending_ = false;
}

// Each failure destroys the image it made and marks for removal any segment it created, so
// make_image can fall back to a plain image.
bool FramePresenter::make_shared_image(int width, int height) {
    XShmSegmentInfo& segment = segment_->info;
    const int screen = DefaultScreen(display_);
    XImage* image = XShmCreateImage(display_, DefaultVisual(display_, screen),
                                    static_cast<unsigned int>(DefaultDepth(display_, screen)),
                                    ZPixmap, nullptr, &segment, static_cast<unsigned int>(width),
                                    static_cast<unsigned int>(height));
    if (image == nullptr) {
        return false;
    }
    const std::size_t bytes =
        static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
    segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(segment.shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        return false;
    }
    segment.readOnly = False;
    image->data = segment.shmaddr;
    // Zeroing starts the kept copy as all zero words, so the first present sends every row that
    // holds a nonzero pixel.
    std::memset(image->data, 0, bytes);
    // A server on another machine accepts the extension but cannot attach:
    // the error comes back asynchronously, so wait for it here.
    ErrorTrap trap;
    const bool attached = XShmAttach(display_, &segment) != 0 && !trap.sync_failed(display_);
    // Marked for removal now, the segment goes when both sides have detached,
    // even if this process dies.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        shmdt(segment.shmaddr);
        // Cleared first so XDestroyImage does not free memory that shmat mapped.
        image->data = nullptr;
        XDestroyImage(image);
        segment = {};
        return false;
    }
    image_ = image;
    shared_ = true;
    return true;
}

bool FramePresenter::make_image(int width, int height) {
    drop_image();
    if (width <= 0 || height <= 0) {
        return false;
    }
    if (server_has_shm_ && make_shared_image(width, height)) {
        return true;
    }
    server_has_shm_ = false; // one failure is enough to know
    // Four bytes a pixel with no padding, matching the 32-bit pad passed below: a width of 300
    // gives a 1200-byte stride.
    const int stride = width * 4;
    plain_pixels_.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
    const int screen = DefaultScreen(display_);
    image_ = XCreateImage(display_, DefaultVisual(display_, screen),
                          static_cast<unsigned int>(DefaultDepth(display_, screen)), ZPixmap, 0,
                          plain_pixels_.data(), static_cast<unsigned int>(width),
                          static_cast<unsigned int>(height), 32, stride);
    if (image_ == nullptr) {
        plain_pixels_.clear();
        return false;
    }
    // Our pixels are 32-bit words in this machine's order; Xlib swaps them
    // for a server of the other order.
    image_->byte_order = LSBFirst;
    return true;
}

// A shared put only asks the server to read the segment later, so it stays pending until a sync; a
// plain put carries the pixels in the request itself. No completion event is asked for, so the
// syncs elsewhere are what tell the put is done.
void FramePresenter::put(int x, int y, int width, int height) {
    if (shared_) {
        XShmPutImage(display_, window_, gc_, image_, x, y, x, y, static_cast<unsigned int>(width),
                     static_cast<unsigned int>(height), False);
        put_pending_ = true;
    } else {
        XPutImage(display_, window_, gc_, image_, x, y, x, y, static_cast<unsigned int>(width),
                  static_cast<unsigned int>(height));
    }
}

int FramePresenter::present(const PixelImage& frame) {
    // A missing or differently sized image is rebuilt with zeroed pixels, so the comparison below
    // sends the whole new frame apart from all-zero rows; if the rebuild fails nothing is sent.
    if (image_ == nullptr || image_->width != frame.width || image_->height != frame.height) {
        if (!make_image(frame.width, frame.height)) {
            return 0;
        }
    }
    if (put_pending_) {
        // The server reads shared memory while it carries out the put; the
        // last one must be done before the pixels change.
        XSync(display_, False);
        put_pending_ = false;
    }
    // Frame rows are packed at width words, while image rows follow the image stride.
    const std::size_t row_bytes = static_cast<std::size_t>(frame.width) * 4;
    int first = -1;
    int last = -1;
    for (int y = 0; y < frame.height; ++y) {
        const std::uint32_t* source =
            frame.pixels.data() +
            static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width);
        std::uint32_t* target = row(y);
        if (std::memcmp(source, target, row_bytes) != 0) {
            std::memcpy(target, source, row_bytes);
            if (first < 0) {
                first = y;
            }
            last = y;
        }
    }
    if (first < 0) {
        return 0;
    }
    // One put covers the whole band, unchanged rows in between included: changes on rows 10 and 40
    // send 31 rows.
    put(0, first, frame.width, last - first + 1);
    XFlush(display_);
    return last - first + 1;
}

int FramePresenter::present(const PixelImage& frame, std::span<const PixelRect> areas) {
    if (image_ == nullptr || image_->width != frame.width || image_->height != frame.height) {
        // Without a same-sized kept frame there is nothing to compare the areas against, so the
        // whole frame is done.
        return present(frame);
    }
    if (put_pending_) {
        XSync(display_, False);
        put_pending_ = false;
    }
    int sent = 0;
    for (const PixelRect& a : areas) {
        // Clipped to the frame: x −5 with width 20 on a frame 10 wide gives columns 0 to 10, and
        // an area wholly outside is skipped.
        const int left = std::max(a.x, 0);
        const int top = std::max(a.y, 0);
        const int right = std::min(a.x + a.width, frame.width);
        const int bottom = std::min(a.y + a.height, frame.height);
        if (right <= left || bottom <= top) {
            continue;
        }
        const std::size_t bytes = static_cast<std::size_t>(right - left) * 4;
        int first = -1;
        int last = -1;
        for (int y = top; y < bottom; ++y) {
            const std::uint32_t* source =
                frame.pixels.data() +
                static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                static_cast<std::size_t>(left);
            std::uint32_t* target = row(y) + left;
            if (std::memcmp(source, target, bytes) != 0) {
                std::memcpy(target, source, bytes);
                first = first < 0 ? y : first;
                last = y;
            }
        }
        if (first >= 0) {
            put(left, first, right - left, last - first + 1);
            sent += last - first + 1;
        }
    }
    if (sent > 0) {
        XFlush(display_);
    }
    return sent;
}

// Sends the kept pixels as they are, clipped to the image, without comparing or copying; before
// the first frame there is nothing to send.
void FramePresenter::put_again(int x, int y, int width, int height) {
    if (image_ == nullptr) {
        return;
    }
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + width, image_->width);
    const int bottom = std::min(y + height, image_->height);
    if (right > left && bottom > top) {
        put(left, top, right - left, bottom - top);
    }
}

} // namespace platform::gui::x11
