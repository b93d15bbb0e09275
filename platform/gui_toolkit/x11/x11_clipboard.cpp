/*
 * Serves the X11 CLIPBOARD selection from its own display connection and an unmapped input-only
 * window. write_text claims ownership stamped with a server time and keeps the text in memory.
 * service() and every wait drain events through handle(), which answers SelectionRequest, drops
 * ownership on SelectionClear, and advances outgoing incremental transfers on property deletions.
 * read_text asks the owner for UTF8_STRING, STRING and TEXT in turn through convert(), which
 * blocks in wait_for up to kReadTimeout and reassembles INCR answers.
 */
#include "platform/gui_toolkit/x11/x11_clipboard.hpp"

#include "platform/gui_toolkit/text/utf8.hpp"
#include "platform/gui_toolkit/x11/error_trap.hpp"
#include "platform/gui_toolkit/x11/xlib.hpp"
#include "platform/host_adapter/utf8.hpp"

#include <algorithm>
#include <cstring>
#include <poll.h>
#include <utility>

namespace platform::gui::x11 {
namespace {

using Clock = std::chrono::steady_clock;

// An incremental answer the requestor stopped taking is dropped after this.
constexpr std::chrono::seconds kStaleTransfer{5};
// Properties are read in pieces of this many 32-bit units.
constexpr long kReadPieceUnits = 256 * 1024;

} // namespace

// Each byte is its own code point, so 0xE9 becomes U+00E9 and is written as two UTF-8 bytes. The
// output is never shorter than the input.
std::string latin1_to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        host::append_utf8(out, static_cast<char32_t>(static_cast<unsigned char>(c)));
    }
    return out;
}

// Code points above 0xFF have no Latin-1 byte and become '?'. Stepping by at least one byte keeps
// the loop moving even if a decode reports length zero.
std::string utf8_to_latin1(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const DecodedCodePoint decoded = decode_utf8(text, offset);
        out.push_back(decoded.code_point <= 0xFF ? static_cast<char>(decoded.code_point) : '?');
        offset += std::max<std::size_t>(decoded.length, 1);
    }
    return out;
}

X11Clipboard::X11Clipboard(std::function<void(int)> connected) : connected_(std::move(connected)) {}

X11Clipboard::~X11Clipboard() {
    if (connection_) {
        // The trap is held across XSync, so the server has processed the destroy, and any error it
        // raises, while the trap is still in scope.
        ErrorTrap trap;
        XDestroyWindow(connection_->display(), window_);
        XSync(connection_->display(), False);
    }
}

bool X11Clipboard::connect(std::string& error) {
    // Later calls return true at once, so the window, the atoms and the connected callback are set
    // up only by the first successful call.
    if (connection_) {
        return true;
    }
    connection_ = DisplayConnection::open(error);
    if (!connection_) {
        return false;
    }
    Display* display = connection_->display();
    // Never mapped: it only owns the selection and receives the answers.
    XSetWindowAttributes attributes{};
    // PropertyChangeMask on our own window delivers the PropertyNotify events that server_time and
    // incremental reads wait for.
    attributes.event_mask = PropertyChangeMask;
    window_ = XCreateWindow(display, connection_->root(), -10, -10, 1, 1, 0, CopyFromParent,
                            InputOnly, CopyFromParent, CWEventMask, &attributes);
    atoms_.clipboard = connection_->atom("CLIPBOARD");
    atoms_.targets = connection_->atom("TARGETS");
    atoms_.timestamp = connection_->atom("TIMESTAMP");
    atoms_.utf8_string = connection_->atom("UTF8_STRING");
    atoms_.text = connection_->atom("TEXT");
    atoms_.incr = connection_->atom("INCR");
    atoms_.transfer = connection_->atom("TAVLIN_CLIPBOARD");
    atoms_.clock = connection_->atom("TAVLIN_CLOCK");
    XFlush(display);
    if (connected_) {
        connected_(connection_->fd());
    }
    return true;
}

ClipboardResult X11Clipboard::write_text(std::string_view text) {
    ErrorTrap trap;
    std::string error;
    if (!connect(error)) {
        return {false, error, true};
    }
    Display* display = connection_->display();
    // Ownership is claimed with a real server time so that answer() can refuse requests older than
    // the claim. If the time query times out, CurrentTime is used and that check is skipped.
    const Time now = server_time();
    XSetSelectionOwner(display, atoms_.clipboard, window_, now);
    // Asking for the owner again is how a refused or lost claim is detected.
    if (XGetSelectionOwner(display, atoms_.clipboard) != window_) {
        owning_ = false;
        text_.clear();
        return {false, "the X server did not hand over the clipboard"};
    }
    // text_ is kept only while owning_ is true; a failed claim and SelectionClear both clear it.
    text_.assign(text);
    owning_ = true;
    owned_since_ = now;
    XFlush(display);
    return {true, {}};
}

ClipboardResult X11Clipboard::read_text() {
    ErrorTrap trap;
    std::string error;
    if (!connect(error)) {
        return {false, error, true};
    }
    // Pending events are handled first, so an already queued SelectionClear updates owning_ before
    // the ownership check below.
    service();
    const ::Window owner = XGetSelectionOwner(connection_->display(), atoms_.clipboard);
    if (owner == kNone) {
        return {true, {}}; // nobody holds anything: the clipboard is empty
    }
    // While this window still owns the clipboard, the stored text is returned without asking the
    // server.
    if (owner == window_ && owning_) {
        return {true, text_};
    }
    // A refused conversion moves on to the next target, while a timeout ends the read at once.
    for (const Atom target : {atoms_.utf8_string, XA_STRING, atoms_.text}) {
        bool timed_out = false;
        std::optional<std::pair<Atom, std::string>> answer = convert(target, timed_out);
        if (timed_out) {
            return {false, "the program holding the clipboard did not answer within a second"};
        }
        if (!answer) {
            continue;
        }
        // The answer's type decides the decoding, not the requested target. So TEXT answered as
        // UTF8_STRING or STRING is accepted too.
        if (answer->first == atoms_.utf8_string) {
            return {true, std::move(answer->second)};
        }
        if (answer->first == XA_STRING) {
            return {true, latin1_to_utf8(answer->second)};
        }
        // Another encoding (COMPOUND_TEXT for TEXT): not one we read.
    }
    return {false, "the clipboard holds no text"};
}

void X11Clipboard::service(bool read_connection) {
    if (!connection_) {
        return;
    }
    ErrorTrap trap;
    Display* display = connection_->display();
    // QueuedAfterFlush flushes and reads the socket for new events. QueuedAlready only drains what
    // Xlib has already queued, without I/O.
    while (XEventsQueued(display, read_connection ? QueuedAfterFlush : QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
    }
    // Stale transfers are checked on every service call, so a requestor that stopped deleting
    // properties is forgotten after kStaleTransfer.
    drop_stale_transfers();
    XFlush(display);
}

void X11Clipboard::handle(XEvent& event) {
    switch (event.type) {
    case SelectionRequest:
        answer(event);
        break;
    case SelectionClear:
        if (event.xselectionclear.selection == atoms_.clipboard &&
            event.xselectionclear.window == window_) {
            owning_ = false;
            text_.clear();
        }
        break;
    case PropertyNotify:
        // Deletions on our own window come from our own reads. Only deletions on requestor
        // windows, which send_data subscribed to, step an outgoing transfer.
        if (event.xproperty.state == PropertyDelete && event.xproperty.window != window_) {
            continue_transfer(event);
        }
        break;
    default:
        break;
    }
}

void X11Clipboard::answer(const XEvent& event_in) {
    const XSelectionRequestEvent& request = event_in.xselectionrequest;
    Display* display = connection_->display();
    // The reply always goes out; a property of None tells the requestor the conversion was
    // refused.
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = kNone;
    // Clients of the oldest convention name no property: the target is used.
    const Atom property = request.property != kNone ? request.property : request.target;
    // A request counts only while we own the clipboard, names CLIPBOARD and this window, and is
    // not stamped before the ownership time. CurrentTime on either side skips the time check.
    const bool ours = owning_ && request.selection == atoms_.clipboard &&
                      request.owner == window_ &&
                      (request.time == CurrentTime || owned_since_ == CurrentTime ||
                       request.time >= owned_since_);
    if (ours) {
        if (request.target == atoms_.targets) {
            // TARGETS lists the conversions handled below. Format 32 data is handed to Xlib as an
            // array of long.
            const Atom targets[] = {atoms_.targets, atoms_.timestamp, atoms_.utf8_string,
                                    atoms_.text, XA_STRING};
            XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(targets),
                            static_cast<int>(std::size(targets)));
            reply.property = property;
        } else if (request.target == atoms_.timestamp) {
            // Format 32 property data is read from longs, so the time is widened to long first.
            const long time = static_cast<long>(owned_since_);
            XChangeProperty(display, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&time), 1);
            reply.property = property;
        } else if (request.target == atoms_.utf8_string || request.target == atoms_.text) {
            // TEXT is answered with UTF8_STRING data, and the property's type says so.
            if (send_data(request.requestor, property, atoms_.utf8_string, text_)) {
                reply.property = property;
            }
        } else if (request.target == XA_STRING) {
            if (send_data(request.requestor, property, XA_STRING, utf8_to_latin1(text_))) {
                reply.property = property;
            }
        }
    }
    XEvent event{};
    event.xselection = reply;
    XSendEvent(display, request.requestor, False, NoEventMask, &event);
}

// Returns false only when an incremental transfer to the same requestor and property is already
// running. The data is taken by value and moved into the transfer list.
bool X11Clipboard::send_data(::Window requestor, Atom property, Atom type, std::string data) {
    Display* display = connection_->display();
    // Data of up to kChunkBytes goes out as one format-8 property.
    if (data.size() <= kChunkBytes) {
        XChangeProperty(display, requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size()));
        return true;
    }
    // Incremental: the requestor deletes the property after each piece and
    // we put the next one, ending with an empty piece.
    for (const Outgoing& transfer : transfers_) {
        if (transfer.requestor == requestor && transfer.property == property) {
            return false; // one transfer per property at a time
        }
    }
    // Listening to the requestor's property changes is what delivers the deletions that drive
    // continue_transfer.
    XSelectInput(display, requestor, PropertyChangeMask);
    const long size = static_cast<long>(data.size());
    // The INCR value carries the total byte count; the data itself follows piece by piece.
    XChangeProperty(display, requestor, property, atoms_.incr, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    transfers_.push_back({requestor, property, type, std::move(data), 0, Clock::now()});
    return true;
}

void X11Clipboard::continue_transfer(const XEvent& notice) {
    const XPropertyEvent& event = notice.xproperty;
    auto found = std::find_if(transfers_.begin(), transfers_.end(), [&](const Outgoing& t) {
        return t.requestor == event.window && t.property == event.atom;
    });
    if (found == transfers_.end()) {
        return;
    }
    Display* display = connection_->display();
    // Example with 2.5 chunks of data: deletions yield pieces of kChunkBytes, kChunkBytes, then
    // half a chunk. The fourth deletion finds nothing left, so count is 0 and the empty piece ends
    // the transfer.
    const std::size_t count = std::min(kChunkBytes, found->data.size() - found->sent);
    XChangeProperty(display, found->requestor, found->property, found->type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(found->data.data() + found->sent),
                    static_cast<int>(count));
    // last_step is refreshed on every piece, so only a transfer idle for longer than
    // kStaleTransfer gets dropped.
    found->last_step = Clock::now();
    if (count > 0) {
        found->sent += count;
        return;
    }
    // The empty piece went out: done.
    const ::Window requestor = found->requestor;
    transfers_.erase(found);
    // The requestor's event mask is reset only when no other transfer still needs its deletions.
    const bool more = std::any_of(transfers_.begin(), transfers_.end(),
                                  [&](const Outgoing& t) { return t.requestor == requestor; });
    if (!more) {
        XSelectInput(display, requestor, NoEventMask);
    }
}

void X11Clipboard::drop_stale_transfers() {
    const Clock::time_point now = Clock::now();
    std::erase_if(transfers_,
                  [&](const Outgoing& t) { return now - t.last_step > kStaleTransfer; });
}

// Unwanted events are handled normally, so requests from other clients keep being answered while a
// read waits.
X11Clipboard::Wait X11Clipboard::wait_for(const std::function<bool(const XEvent&)>& wanted,
                                          XEvent& out) {
    Display* display = connection_->display();
    Clock::time_point deadline = Clock::now() + kReadTimeout;
    for (;;) {
        while (XPending(display) > 0) {
            XNextEvent(display, &out);
            if (wanted(out)) {
                return Wait::Got;
            }
            handle(out);
        }
        // duration_cast truncates, so one millisecond is added to the poll timeout to avoid waking
        // just before the deadline and looping.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return Wait::TimedOut;
        }
        pollfd watch{connection_->fd(), POLLIN, 0};
        // poll only waits for bytes on the socket; the XPending loop above then pulls them into
        // Xlib's queue.
        poll(&watch, 1, static_cast<int>(left.count()) + 1);
    }
}

Time X11Clipboard::server_time() {
    // Appending nothing to a property of our own window makes the server send
    // a notice stamped with its time, which the selection owner must give.
    Display* display = connection_->display();
    XChangeProperty(display, window_, atoms_.clock, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    const Wait wait = wait_for(
        [&](const XEvent& e) {
            return e.type == PropertyNotify && e.xproperty.window == window_ &&
                   e.xproperty.atom == atoms_.clock;
        },
        event);
    // CurrentTime is returned when no notice arrives before kReadTimeout.
    return wait == Wait::Got ? event.xproperty.time : CurrentTime;
}

// Reads our transfer property in pieces until no bytes remain. It returns nullopt when the read
// fails or the property does not exist, and an empty string for an existing empty value.
std::optional<std::pair<Atom, std::string>> X11Clipboard::read_property(bool delete_it) {
    Display* display = connection_->display();
    std::string bytes;
    Atom type = kNone;
    long offset = 0;
    for (;;) {
        Atom piece_type = kNone;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window_, atoms_.transfer, offset, kReadPieceUnits,
                               delete_it ? True : False, AnyPropertyType, &piece_type, &format,
                               &count, &after, &data) != Success) {
            return std::nullopt;
        }
        type = piece_type;
        // Xlib returns format-32 items as longs, so each takes sizeof(long) bytes in data, while
        // formats 8 and 16 take 1 and 2 bytes.
        const std::size_t unit = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
        if (data != nullptr) {
            bytes.append(reinterpret_cast<const char*>(data), count * unit);
            XFree(data);
        }
        // With delete requested, the server deletes the property only on the read that leaves no
        // bytes after it, which is the last piece.
        if (after == 0 || piece_type == kNone) {
            break;
        }
        // The offset counts 32-bit units, so 1000 format-8 items advance it by 250.
        offset += static_cast<long>(count * static_cast<unsigned long>(format) / 32);
    }
    if (type == kNone) {
        return std::nullopt;
    }
    return std::make_pair(type, std::move(bytes));
}

std::optional<std::pair<Atom, std::string>> X11Clipboard::convert(Atom target, bool& timed_out) {
    Display* display = connection_->display();
    // Deleting first keeps an old value from being mistaken for this answer.
    XDeleteProperty(display, window_, atoms_.transfer);
    XConvertSelection(display, atoms_.clipboard, target, atoms_.transfer, window_, CurrentTime);
    XEvent event;
    if (wait_for(
            [&](const XEvent& e) {
                return e.type == SelectionNotify && e.xselection.requestor == window_ &&
                       e.xselection.selection == atoms_.clipboard;
            },
            event) == Wait::TimedOut) {
        timed_out = true;
        return std::nullopt;
    }
    // A property of None in the notice means the owner refused this target.
    if (event.xselection.property == kNone) {
        return std::nullopt;
    }
    std::optional<std::pair<Atom, std::string>> answer = read_property(true);
    // Answers that are not incremental, and failed reads, are returned unchanged.
    if (!answer || answer->first != atoms_.incr) {
        return answer;
    }
    // Incremental: deleting the property (done by the read) asks for the
    // first piece; each new value is one more, the empty one ends it.
    std::pair<Atom, std::string> whole{kNone, {}};
    for (;;) {
        if (wait_for(
                [&](const XEvent& e) {
                    return e.type == PropertyNotify && e.xproperty.window == window_ &&
                           e.xproperty.atom == atoms_.transfer &&
                           e.xproperty.state == PropertyNewValue;
                },
                event) == Wait::TimedOut) {
            timed_out = true;
            return std::nullopt;
        }
        std::optional<std::pair<Atom, std::string>> piece = read_property(true);
        if (!piece) {
            continue; // a notice for a value already taken
        }
        // An empty piece ends the transfer, and the type of that final piece is the one reported.
        if (piece->second.empty()) {
            whole.first = piece->first;
            return whole;
        }
        whole.first = piece->first;
        whole.second += piece->second;
    }
}

} // namespace platform::gui::x11
