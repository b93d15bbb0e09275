#pragma once

// One open editor window: a child of the host's X11 window on a connection of
// its own, the program it runs, the input it turns into toolkit events, the
// cursor and pointer control over it, and the frames it presents. It lives
// from the host's parent handle to the editor's close; destroying it closes
// the connection, which frees everything the server holds for it.

#include "platform/gui_toolkit/display_list.hpp"
#include "platform/gui_toolkit/software/pixel_image.hpp"
#include "platform/gui_toolkit/software/software_renderer.hpp"
#include "platform/gui_toolkit/x11/display_connection.hpp"
#include "platform/gui_toolkit/x11/editor_program.hpp"
#include "platform/gui_toolkit/x11/frame_presenter.hpp"
#include "platform/gui_toolkit/x11/key_positions.hpp"
#include "platform/gui_toolkit/x11/window_cursor.hpp"
#include "platform/gui_toolkit/x11/x11_pointer_control.hpp"
#include "platform/host_adapter/editor.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::gui::x11 {

struct EditorWindowOptions {
    std::uint64_t parent = 0;
    host::PixelSize size; // device pixels
    float scale = 1.0f;   // device pixels per logical pixel
    Colour background = BLACK;
};

// What a run-loop pass was woken by. Window events may come in bursts, so
// they repaint at most once a frame; the timer repaints whenever it is due.
// While the run loop watches the connection, a timer pass only takes events
// Xlib has already read, and costs no call into the kernel.
enum class PassCause : std::uint8_t { WindowEvents, Timer, TimerUnwatched };

class EditorWindow {
public:
    // Null with `error` set when no window could be made.
    static std::unique_ptr<EditorWindow> open(const EditorWindowOptions& options,
                                              const EditorProgramFactory& factory,
                                              host::EditorContext& context,
                                              host::EditorWindowState& window_state,
                                              Clipboard& clipboard, std::string& error);
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    int fd() const { return connection_->fd(); }
    XWindow window() const { return window_; }
    host::PixelSize size() const { return size_; }

    void map();
    void unmap();
    // Whether the pointer is hidden (a drag's hide, or the Hidden shape).
    bool cursor_hidden() const { return cursor_->hidden(); }
    // A new size (device pixels) and scale (device pixels per logical pixel);
    // the program lays out at the size over the scale.
    void resize(host::PixelSize size, float scale, TimePoint now);
    float scale() const { return scale_; }

    // Handles the events waiting on the connection, posts the refresh event
    // when `refresh` is set, and paints and presents when a redraw is due.
    void pass(bool refresh, PassCause cause, TimePoint now);

private:
    explicit EditorWindow(std::unique_ptr<DisplayConnection> connection);

    void handle(XEventRecord& event, TimePoint now);
    void dispatch(const UiEvent& event, TimePoint now);
    void move_pointer(Point position, TimePoint now);
    void follow_pointer_after_rescale(TimePoint now);
    void follow_modifiers(Modifiers modifiers, TimePoint now);
    void handle_key(XEventRecord& key, bool pressed, bool repeat, TimePoint now);
    bool next_is_repeat_of(const XEventRecord& release);
    Point logical(int x, int y) const;
    void paint(TimePoint now);

    std::unique_ptr<DisplayConnection> connection_;
    XWindow window_ = 0;
    host::PixelSize size_;
    // The size last asked of the server or told by it, and the serial of our
    // latest resize: a ConfigureNotify older than that one is stale.
    host::PixelSize size_of_window_;
    unsigned long last_resize_serial_ = 0;
    float scale_ = 1.0f;
    Colour background_ = BLACK;
    bool detectable_repeat_ = false;

    std::unique_ptr<WindowCursor> cursor_;
    std::unique_ptr<X11PointerControl> pointer_;
    std::unique_ptr<KeyPositions> keys_;
    std::unique_ptr<FramePresenter> presenter_;
    std::unique_ptr<EditorProgram> program_;
    std::unique_ptr<SoftwareRenderer> renderer_;
    PixelImage frame_;

    Modifiers modifiers_;
    std::optional<Point> pointer_at_; // last position the program was told
    std::array<bool, 256> keys_down_{};
    bool frame_stale_ = true; // the next pass paints all of it, whatever the program says
    // What the frame on the window was drawn from, to find what changed.
    std::optional<std::vector<DisplayList::Mark>> painted_marks_;
    std::size_t last_command_count_ = 0;
    bool events_seen_ = false; // the cursor shape may have changed
    TimePoint last_paint_{};
};

} // namespace platform::gui::x11
