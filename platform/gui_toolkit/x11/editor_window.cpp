#include "platform/gui_toolkit/x11/editor_window.hpp"

#include "platform/gui_toolkit/x11/error_trap.hpp"
#include "platform/gui_toolkit/x11/input_translation.hpp"
#include "platform/gui_toolkit/x11/xlib.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform::gui::x11 {
namespace {

// Bursts of window events repaint at most this often; the timer catches up.
constexpr std::chrono::milliseconds kFramePeriod{15};

constexpr long kEventMask = ExposureMask | StructureNotifyMask | PointerMotionMask |
                            ButtonPressMask | ButtonReleaseMask | EnterWindowMask |
                            LeaveWindowMask | KeyPressMask | KeyReleaseMask | FocusChangeMask;

unsigned long pixel_of(Colour c) {
    auto channel = [](float v) {
        return static_cast<unsigned long>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

unsigned int positive(std::uint32_t v) {
    return std::max<std::uint32_t>(v, 1);
}

} // namespace

EditorWindow::EditorWindow(std::unique_ptr<DisplayConnection> connection)
    : connection_(std::move(connection)) {}

std::unique_ptr<EditorWindow> EditorWindow::open(const EditorWindowOptions& options,
                                                 const EditorProgramFactory& factory,
                                                 host::EditorContext& context,
                                                 host::EditorWindowState& window_state,
                                                 Clipboard& clipboard, std::string& error) {
    std::unique_ptr<DisplayConnection> connection = DisplayConnection::open(error);
    if (!connection) {
        return nullptr;
    }
    Display* display = connection->display();
    Visual* visual = DefaultVisual(display, connection->screen());
    const int depth = DefaultDepth(display, connection->screen());
    if (!FramePresenter::usable_visual(display)) {
        error = "the screen's visual is not 24-bit true colour";
        return nullptr;
    }
    std::unique_ptr<EditorWindow> self(new EditorWindow(std::move(connection)));
    self->size_ = options.size;
    self->size_of_window_ = options.size;
    self->scale_ = options.scale;
    self->background_ = options.background;

    ErrorTrap trap;
    // The screen's own visual, whatever the parent's: a host window of 32-bit
    // depth must not make ours one.
    XSetWindowAttributes attributes{};
    attributes.colormap = DefaultColormap(display, self->connection_->screen());
    attributes.border_pixel = 0;
    attributes.background_pixel = pixel_of(options.background);
    attributes.event_mask = kEventMask;
    self->window_ = XCreateWindow(
        display, static_cast<::Window>(options.parent), 0, 0, positive(options.size.width),
        positive(options.size.height), 0, depth, InputOutput, visual,
        CWColormap | CWBorderPixel | CWBackPixel | CWEventMask, &attributes);
    if (trap.sync_failed(display)) {
        error = "the host's parent window cannot take a child window";
        return nullptr; // the connection's close frees whatever was made
    }
    // Hosts that embed through XEmbed see a client that wants to be mapped.
    const long embed_info[2] = {0, 1};
    const Atom embed = self->connection_->atom("_XEMBED_INFO");
    XChangeProperty(display, self->window_, embed, embed, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(embed_info), 2);

    int supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);
    self->detectable_repeat_ = supported != False;

    self->cursor_ = std::make_unique<WindowCursor>(display, self->window_);
    self->pointer_ = std::make_unique<X11PointerControl>(display, *self->cursor_);
    self->keys_ = std::make_unique<KeyPositions>(display);
    self->presenter_ = std::make_unique<FramePresenter>(display, self->window_);
    const Size logical{static_cast<float>(options.size.width) / options.scale,
                       static_cast<float>(options.size.height) / options.scale};
    self->program_ =
        factory(EditorSession{context, window_state, clipboard, *self->pointer_, logical});
    if (!self->program_) {
        error = "the editor made no program";
        return nullptr;
    }
    self->renderer_ = std::make_unique<SoftwareRenderer>(self->program_->text());
    self->frame_ = PixelImage(static_cast<int>(positive(options.size.width)),
                              static_cast<int>(positive(options.size.height)));
    XFlush(display);
    return self;
}

EditorWindow::~EditorWindow() {
    ErrorTrap trap;
    // The program first: dropping its widget states may end a drag, which
    // shows the cursor through the pointer control.
    renderer_.reset();
    program_.reset();
    presenter_.reset();
    cursor_.reset();
    if (window_ != 0) {
        XDestroyWindow(connection_->display(), window_);
    }
    XSync(connection_->display(), False);
}

void EditorWindow::map() {
    ErrorTrap trap;
    XMapWindow(connection_->display(), window_);
    XFlush(connection_->display());
}

void EditorWindow::unmap() {
    ErrorTrap trap;
    XUnmapWindow(connection_->display(), window_);
    XFlush(connection_->display());
}

void EditorWindow::resize(host::PixelSize size, float scale, TimePoint now) {
    if (size == size_ && scale == scale_) {
        return;
    }
    const bool rescaled = scale != scale_;
    size_ = size;
    scale_ = scale;
    ErrorTrap trap;
    Display* display = connection_->display();
    if (!(size == size_of_window_)) {
        last_resize_serial_ = NextRequest(display);
        XResizeWindow(display, window_, positive(size.width), positive(size.height));
        size_of_window_ = size;
    }
    frame_ =
        PixelImage(static_cast<int>(positive(size.width)), static_cast<int>(positive(size.height)));
    dispatch(UiEvent::window_resized(
                 {static_cast<float>(size.width) / scale, static_cast<float>(size.height) / scale}),
             now);
    if (rescaled) {
        follow_pointer_after_rescale(now);
    }
    frame_stale_ = true;
    XFlush(display);
}

void EditorWindow::follow_pointer_after_rescale(TimePoint now) {
    // The pointer has not moved on the screen, but it stands on another
    // logical point now; X sends no event for that, so the program would go
    // on seeing it over whatever was under the old point.
    if (!pointer_at_) {
        return; // outside: an EnterNotify brings it if the window grew under it
    }
    ::Window root = 0;
    ::Window child = 0;
    int root_x = 0;
    int root_y = 0;
    int x = 0;
    int y = 0;
    unsigned int state = 0;
    if (XQueryPointer(connection_->display(), window_, &root, &child, &root_x, &root_y, &x, &y,
                      &state) == False) {
        pointer_at_.reset();
        dispatch(UiEvent::pointer_left(), now);
        return;
    }
    move_pointer(logical(x, y), now);
}

Point EditorWindow::logical(int x, int y) const {
    return {static_cast<float>(x) / scale_, static_cast<float>(y) / scale_};
}

void EditorWindow::dispatch(const UiEvent& event, TimePoint now) {
    program_->dispatch(event, now);
    events_seen_ = true;
}

void EditorWindow::move_pointer(Point position, TimePoint now) {
    // A button event repeats where the pointer is; the toolkit hears of a
    // position only when it changed.
    if (pointer_at_ && *pointer_at_ == position) {
        return;
    }
    pointer_at_ = position;
    dispatch(UiEvent::pointer_moved(position), now);
}

void EditorWindow::follow_modifiers(Modifiers modifiers, TimePoint now) {
    // An embedded window rarely holds the keyboard focus, so the modifiers
    // come from every pointer event's state as well as from the keys.
    if (modifiers != modifiers_) {
        modifiers_ = modifiers;
        dispatch(UiEvent::modifiers_changed(modifiers), now);
    }
}

bool EditorWindow::next_is_repeat_of(const XEvent& event) {
    const XKeyEvent& release = event.xkey;
    // Without detectable auto-repeat a held key sends a release and a press
    // with the same time.
    Display* display = connection_->display();
    if (XEventsQueued(display, QueuedAfterReading) == 0) {
        return false;
    }
    XEvent next;
    XPeekEvent(display, &next);
    return next.type == KeyPress && next.xkey.keycode == release.keycode &&
           next.xkey.time == release.time;
}

void EditorWindow::handle_key(XEvent& event, bool pressed, bool repeat, TimePoint now) {
    XKeyEvent& key = event.xkey;
    KeySym symbol = 0;
    char ignored[32];
    XLookupString(&key, ignored, sizeof(ignored), &symbol, nullptr);
    follow_modifiers(modifiers_after_key(key.state, symbol, pressed), now);
    const PhysicalKey physical = keys_->at(key.keycode);
    if (pressed) {
        dispatch(UiEvent::key_pressed(logical_key(symbol), physical, key_text(symbol), modifiers_,
                                      repeat),
                 now);
    } else {
        dispatch(UiEvent::key_released(logical_key(symbol), physical, modifiers_), now);
    }
}

void EditorWindow::handle(XEvent& event, TimePoint now) {
    Display* display = connection_->display();
    switch (event.type) {
    case MotionNotify: {
        if (pointer_->is_stale_motion(event.xmotion.serial)) {
            return;
        }
        // Only the latest of a run of motions matters.
        if (XEventsQueued(display, QueuedAlready) > 0) {
            XEvent next;
            XPeekEvent(display, &next);
            if (next.type == MotionNotify && next.xmotion.window == event.xmotion.window &&
                next.xmotion.state == event.xmotion.state) {
                return;
            }
        }
        follow_modifiers(modifiers_from_state(event.xmotion.state), now);
        move_pointer(logical(event.xmotion.x, event.xmotion.y), now);
        break;
    }
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent& b = event.xbutton;
        follow_modifiers(modifiers_from_state(b.state), now);
        move_pointer(logical(b.x, b.y), now);
        const ButtonAction action = button_action(b.button);
        if (action.kind == ButtonAction::Kind::Wheel) {
            if (event.type == ButtonPress) {
                dispatch(UiEvent::wheel_lines(action.wheel_x, action.wheel_y), now);
            }
            break;
        }
        if (event.type == ButtonPress) {
            // A click asks for the keyboard: text fields and keys need it.
            XSetInputFocus(display, window_, RevertToParent, b.time);
            dispatch(UiEvent::button_pressed(action.button), now);
        } else {
            dispatch(UiEvent::button_released(action.button), now);
        }
        break;
    }
    case EnterNotify:
        if (event.xcrossing.mode == NotifyNormal) {
            follow_modifiers(modifiers_from_state(event.xcrossing.state), now);
            dispatch(UiEvent::pointer_entered(), now);
            pointer_at_.reset();
            move_pointer(logical(event.xcrossing.x, event.xcrossing.y), now);
        }
        break;
    case LeaveNotify:
        if (event.xcrossing.mode == NotifyNormal) {
            pointer_at_.reset();
            dispatch(UiEvent::pointer_left(), now);
        }
        break;
    case KeyPress: {
        const unsigned int code = event.xkey.keycode;
        const bool repeat = code < keys_down_.size() && keys_down_[code];
        if (code < keys_down_.size()) {
            keys_down_[code] = true;
        }
        handle_key(event, true, repeat, now);
        break;
    }
    case KeyRelease: {
        if (!detectable_repeat_ && next_is_repeat_of(event)) {
            return; // the press that follows is marked as a repeat
        }
        const unsigned int code = event.xkey.keycode;
        if (code < keys_down_.size()) {
            keys_down_[code] = false;
        }
        handle_key(event, false, false, now);
        break;
    }
    case FocusIn:
        if ((event.xfocus.mode == NotifyNormal || event.xfocus.mode == NotifyWhileGrabbed) &&
            event.xfocus.detail != NotifyPointer) {
            dispatch(UiEvent::of(EventKind::WindowFocused), now);
        }
        break;
    case FocusOut:
        if ((event.xfocus.mode == NotifyNormal || event.xfocus.mode == NotifyWhileGrabbed) &&
            event.xfocus.detail != NotifyPointer) {
            keys_down_.fill(false);
            dispatch(UiEvent::of(EventKind::WindowUnfocused), now);
        }
        break;
    case Expose:
        if (presenter_->has_frame() && !frame_stale_) {
            presenter_->put_again(event.xexpose.x, event.xexpose.y, event.xexpose.width,
                                  event.xexpose.height);
        } else {
            frame_stale_ = true;
        }
        break;
    case MappingNotify:
        // The keyboard's layout changed (a layout switch, or a tool that
        // maps a spare key to type one character): look the keys up anew.
        if (event.xmapping.request == MappingKeyboard ||
            event.xmapping.request == MappingModifier) {
            XRefreshKeyboardMapping(&event.xmapping);
        }
        break;
    case ConfigureNotify: {
        // A host that sizes our window itself is followed.
        const host::PixelSize now_size{static_cast<std::uint32_t>(event.xconfigure.width),
                                       static_cast<std::uint32_t>(event.xconfigure.height)};
        // One that answers a resize of ours made before the latest is stale.
        if (event.xconfigure.window != window_ || event.xconfigure.serial < last_resize_serial_) {
            break;
        }
        size_of_window_ = now_size;
        if (!(now_size == size_)) {
            size_ = now_size;
            pointer_at_.reset();
            frame_ = PixelImage(static_cast<int>(positive(now_size.width)),
                                static_cast<int>(positive(now_size.height)));
            dispatch(UiEvent::window_resized({static_cast<float>(now_size.width) / scale_,
                                              static_cast<float>(now_size.height) / scale_}),
                     now);
            frame_stale_ = true;
        }
        break;
    }
    default:
        break;
    }
}

void EditorWindow::paint(TimePoint now) {
    // The frame is drawn as a list first; only what differs from the last
    // frame's list is rasterised and sent, so a running oscilloscope or a
    // held key costs its own pixels and not the whole window's.
    const Size logical{static_cast<float>(size_.width) / scale_,
                       static_cast<float>(size_.height) / scale_};
    DisplayList list(logical, &program_->text());
    list.reserve(last_command_count_);
    program_->paint(list);
    last_command_count_ = list.command_count();
    const bool whole = frame_stale_ || !painted_marks_;
    std::vector<Rect> damage;
    if (!whole) {
        damage = damaged_area(*painted_marks_, list.marks());
    }
    if (whole || !damage.empty()) {
        SoftwarePainter painter(*renderer_, frame_, scale_);
        if (!whole) {
            painter.limit_to(damage);
        }
        painter.clear(background_);
        list.replay(painter, damage);
    }
    if (whole) {
        presenter_->present(frame_);
    } else if (!damage.empty()) {
        std::vector<PixelRect> areas;
        for (const Rect& r : damage) {
            areas.push_back(device_pixels(r, scale_, frame_.width, frame_.height));
        }
        presenter_->present(frame_, areas);
    }
    painted_marks_ = list.marks();
    frame_stale_ = false;
    last_paint_ = now;
}

void EditorWindow::pass(bool refresh, PassCause cause, TimePoint now) {
    ErrorTrap trap;
    Display* display = connection_->display();
    const int mode = cause == PassCause::Timer ? QueuedAlready : QueuedAfterFlush;
    while (XEventsQueued(display, mode) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        handle(event, now);
    }
    if (refresh) {
        dispatch(UiEvent::of(EventKind::Refresh), now);
    }
    const std::optional<TimePoint> deadline = program_->redraw_deadline();
    const bool due = frame_stale_ || program_->redraw_requested() || (deadline && *deadline <= now);
    if (due && (cause == PassCause::Timer || now - last_paint_ >= kFramePeriod)) {
        paint(now);
    }
    if (events_seen_) {
        cursor_->set_shape(program_->cursor_shape());
        events_seen_ = false;
    }
    XFlush(display);
}

} // namespace platform::gui::x11
