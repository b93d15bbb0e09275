#pragma once

// The toolkit's clipboard over the X11 CLIPBOARD selection. X keeps no copy of
// a selection: its owner answers every program that asks for it. Ours is a
// hidden window on a connection of its own, made on first use and kept as
// long as this object (the editor object, which lives as long as the plug-in
// instance), so a copied text can still be pasted elsewhere after the editor
// window has closed, as long as the host's run loop lets `service` answer.
//
// Texts go out as UTF8_STRING (also for TEXT) and STRING (Latin-1), large
// ones incrementally (INCR). Reading asks for UTF8_STRING, then STRING, then
// TEXT, takes incremental answers too, and gives up with an error when the
// owner stays silent for a second. Main thread only.

#include "platform/gui_toolkit/clipboard.hpp"
#include "platform/gui_toolkit/x11/display_connection.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::gui::x11 {

class X11Clipboard final : public Clipboard {
public:
    // `connected` is told the connection's file descriptor once it is made,
    // so that the run loop can watch it.
    explicit X11Clipboard(std::function<void(int fd)> connected = {});
    ~X11Clipboard() override;
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    ClipboardResult read_text() override;
    ClipboardResult write_text(std::string_view text) override;

    // Answers what other programs asked for meanwhile. Never blocks; without
    // `read_connection` only what Xlib has already read is taken (for a
    // connection the run loop watches).
    void service(bool read_connection = true);

    // -1 before the first use.
    int fd() const { return connection_ ? connection_->fd() : -1; }
    bool owns_selection() const { return owning_; }

    // How long a read waits for each answer of the owner.
    static constexpr std::chrono::milliseconds kReadTimeout{1000};
    // Texts above this go out in pieces of this size.
    static constexpr std::size_t kChunkBytes = 64 * 1024;

private:
    struct Atoms {
        XAtom clipboard = 0;
        XAtom targets = 0;
        XAtom timestamp = 0;
        XAtom utf8_string = 0;
        XAtom text = 0;
        XAtom incr = 0;
        XAtom transfer = 0; // our property for what we receive
        XAtom clock = 0;    // our property for reading the server's time
    };
    // A large answer going out piece by piece to another program.
    struct Outgoing {
        XWindow requestor = 0;
        XAtom property = 0;
        XAtom type = 0;
        std::string data;
        std::size_t sent = 0;
        std::chrono::steady_clock::time_point last_step;
    };
    enum class Wait : std::uint8_t { Got, TimedOut };

    bool connect(std::string& error);
    void handle(XEventRecord& event);
    void answer(const XEventRecord& request);
    bool send_data(XWindow requestor, XAtom property, XAtom type, std::string data);
    void continue_transfer(const XEventRecord& event);
    void drop_stale_transfers();
    XTime server_time();
    // Waits for an event `wanted` accepts, handling every other one meanwhile.
    Wait wait_for(const std::function<bool(const XEventRecord&)>& wanted, XEventRecord& out);

    // Asks the owner for one target: the text's bytes and type, nullopt when
    // the owner refused it; `timed_out` when it never answered.
    std::optional<std::pair<XAtom, std::string>> convert(XAtom target, bool& timed_out);
    std::optional<std::pair<XAtom, std::string>> read_property(bool delete_it);

    std::function<void(int)> connected_;
    std::unique_ptr<DisplayConnection> connection_;
    XWindow window_ = 0;
    Atoms atoms_;
    std::string text_;
    bool owning_ = false;
    XTime owned_since_ = 0; // CurrentTime
    std::vector<Outgoing> transfers_;
};

// Latin-1 (STRING) to UTF-8, and back with '?' for what Latin-1 lacks.
std::string latin1_to_utf8(std::string_view text);
std::string utf8_to_latin1(std::string_view text);

} // namespace platform::gui::x11
