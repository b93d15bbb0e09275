/*
 * Drives an `EditorAdapter` in a private X display, embedded in a test parent window and served by
 * a poll-based run loop, while `xdotool` and `xclip` play the user and other programs. A probe
 * widget logs every toolkit event it gets and counts its paints, so the tests can check several
 * things: idle windows stay still, input arrives in logical pixels, fine drags hide and pin the
 * pointer, the clipboard outlives the window, windows open and close repeatedly, and host sizes
 * map to content scales. The last test needs no display, only the size arithmetic.
 */
#include "platform/gui_toolkit/testing/child_process.hpp"
#include "platform/gui_toolkit/testing/parent_window.hpp"
#include "platform/gui_toolkit/testing/poll_editor_run_loop.hpp"
#include "platform/gui_toolkit/testing/poll_loop.hpp"
#include "platform/gui_toolkit/testing/private_display.hpp"
#include "platform/gui_toolkit/testing/scripted_app.hpp"
#include "platform/gui_toolkit/x11/editor_adapter.hpp"
#include "platform/gui_toolkit/x11/xlib.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace platform::gui::x11 {
namespace {

using namespace std::chrono_literals;

// What the probe saw, and how often it was painted.
struct ProbeLog {
    std::vector<std::string> events;
    int paints = 0;
    Size laid_out; // the room the probe was last laid out in

    // True when any logged event starts with `prefix`: `rfind` anchored at position 0 can only
    // match at the start.
    bool has(const std::string& prefix) const {
        return std::any_of(events.begin(), events.end(),
                           [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    }
    // One event per line, for failure messages.
    std::string joined() const {
        std::string all;
        for (const std::string& e : events) {
            all += e + "\n";
        }
        return all;
    }
};

std::string point_text(Point p) {
    std::ostringstream out;
    // Rounded to whole pixels, so a logical 200.0 and a 199.9999 from a division by the scale both
    // read "200".
    out << std::lround(p.x) << "," << std::lround(p.y);
    return out.str();
}

// A widget that fills the window, writes down every event it gets, and
// drags finely with Shift held: the pointer hidden, put back on its screen
// position after every move, shown again at the release or when the widget's
// state goes.
class InputProbe final : public UiWidget<std::string> {
public:
    explicit InputProbe(std::shared_ptr<ProbeLog> log) : log_(std::move(log)) {}

    struct DragState final : StateBase {
        PointerControl* pointer = nullptr;
        bool pressed = false;
        bool warped = false;
        Point anchor;
        ScreenPoint screen_anchor;
        Modifiers modifiers;
        // Covers a widget state dropped mid-drag, e.g. by closing the window: the window destroys
        // its program before its cursor, so this `show` still reaches a live pointer control.
        ~DragState() override {
            if (warped) {
                pointer->show();
            }
        }
    };

    SizeRules measure() const override { return {SizeRule::fill(), SizeRule::fill()}; }
    // Records the room it was given so the size tests can check that the layout stays at the base
    // size whatever the window's size.
    LayoutNode arrange(WidgetState&, const LayoutLimits& limits, LayoutContext&) override {
        log_->laid_out = limits.max;
        return LayoutNode::leaf(limits.max);
    }
    void paint(const WidgetState&, Painter& painter, const PaintContext&, Layout layout,
               PointerState) const override {
        painter.fill_box({layout.bounds()}, Colour::rgb8(30, 60, 90));
        ++log_->paints;
    }
    StateType state_type() const override { return StateType::of<DragState>(); }
    std::unique_ptr<StateBase> new_state() const override { return std::make_unique<DragState>(); }
    CursorShape cursor_shape(const WidgetState&, Layout, PointerState) const override {
        return CursorShape::PointingHand;
    }

    void handle_event(WidgetState& state, const UiEvent& event, Layout, PointerState pointer,
                      EventSink<std::string>& sink) override {
        // A pointer outside the window logs as "-1,-1".
        DragState& drag = state.as<DragState>();
        const Point at = pointer.position.value_or(Point{-1, -1});
        switch (event.kind) {
        case EventKind::ModifiersChanged:
            drag.modifiers = event.modifiers;
            log_->events.push_back(std::string("modifiers") +
                                   (event.modifiers.shift ? " shift" : "") +
                                   (event.modifiers.control ? " control" : ""));
            break;
        case EventKind::ButtonPressed:
            log_->events.push_back("press " + std::to_string(int(event.button)) + " " +
                                   point_text(at));
            drag.pressed = true;
            drag.pointer = &sink.pointer_control();
            // Only a Shift press with a known screen position starts a fine drag; otherwise this
            // is a plain drag that logs absolute positions.
            if (drag.modifiers.shift) {
                if (auto screen = drag.pointer->global_position()) {
                    drag.pointer->hide();
                    drag.warped = true;
                    drag.anchor = at;
                    drag.screen_anchor = *screen;
                }
            }
            // Captures the pointer so moves and the release keep coming here during the drag.
            sink.capture();
            break;
        case EventKind::PointerMoved:
            if (drag.warped) {
                // The offset from the press point; after each warp the pointer is back at the
                // anchor, so every move yields one step relative to it.
                const Point d{at.x - drag.anchor.x, at.y - drag.anchor.y};
                // A zero offset is the motion caused by the warp itself (or none at all), and is
                // not logged.
                if (d.x != 0.0f || d.y != 0.0f) {
                    log_->events.push_back("fine " + point_text(d));
                    // Puts the pointer back on its screen anchor, so the next move is again
                    // measured from the same place.
                    drag.pointer->warp_to(drag.screen_anchor);
                }
            } else if (drag.pressed) {
                log_->events.push_back("drag " + point_text(at));
            }
            break;
        case EventKind::ButtonReleased:
            log_->events.push_back("release " + std::to_string(int(event.button)));
            if (drag.warped) {
                drag.pointer->show();
                drag.warped = false;
            }
            drag.pressed = false;
            break;
        case EventKind::WheelScrolled:
            log_->events.push_back("wheel " + point_text({event.wheel.x, event.wheel.y}));
            break;
        case EventKind::KeyPressed:
            log_->events.push_back("key " +
                                   (event.key.key.named == NamedKey::Character
                                        ? event.key.key.character
                                        : std::to_string(int(event.key.key.named))) +
                                   " text=" + event.key.text + (event.key.repeat ? " repeat" : ""));
            // Ctrl+C writes the clipboard; the Control state comes from the last modifiers event,
            // not from the key event.
            if (event.key.key.is_character("c") && drag.modifiers.control) {
                sink.clipboard().write_text("copied from the editor");
            }
            break;
        case EventKind::KeyReleased:
            log_->events.push_back("key up");
            break;
        case EventKind::PointerLeft:
            log_->events.push_back("left");
            break;
        case EventKind::WindowFocused:
            log_->events.push_back("focused");
            break;
        case EventKind::WindowUnfocused:
            log_->events.push_back("unfocused");
            break;
        default:
            break;
        }
    }

private:
    std::shared_ptr<ProbeLog> log_;
};

class RecordingContext final : public host::EditorContext {
public:
    // Claims to be a CLAP host and drops every parameter edit; the tests only need a context to
    // hand to `open`.
    host::HostApiKind host_api() const override { return host::HostApiKind::Clap; }
    void begin_set_parameter(const params::ParamHandle&) override {}
    void set_parameter_normalized(const params::ParamHandle&, double) override {}
    void end_set_parameter(const params::ParamHandle&) override {}
};

// The fit rule the settings use: the content scale is the smaller ratio of available to base size,
// clamped to the default range 1..1.75. Example: 2000x1000 gives min(2.22, 1.724) = 1.724;
// 4000x4000 gives 1.75; 100x100 gives 1. A NaN input gives 1.
float fit(Size available) {
    const float ratio = std::min(available.width / 900.0f, available.height / 580.0f);
    return std::isfinite(ratio) ? std::min(std::max(ratio, 1.0f), 1.75f) : 1.0f;
}

EditorWindowSettings settings() {
    EditorWindowSettings s;
    // A set `fit_scale` is what makes the editor resizable.
    s.fit_scale = &fit;
    s.background = Colour::rgb8(8, 9, 10);
    return s;
}

class EditorAdapterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Needs the private X server plus both command-line tools; without them every fixture test
        // is skipped, not failed.
        if (!display.started() || !have_program("xdotool") || !have_program("xclip")) {
            GTEST_SKIP() << "needs Xvfb, xdotool and xclip";
        }
        std::string error;
        // 1600x1100 is large enough for the biggest editor tested, 1575x1015.
        parent = ParentWindow::open(1600, 1100, error);
        ASSERT_TRUE(parent) << error;
        editor = std::make_unique<EditorAdapter>(
            settings(), host::default_window_state(), refresh,
            runtime_program<ScriptedApp>(
                [this](const EditorSession&) {
                    auto app = std::make_unique<ScriptedApp>();
                    // Each opened window builds a new app, but all of them write to the fixture's
                    // one log, so counts carry across `open`/`close`.
                    app->build = [log = log](const ScriptedApp&) -> Element<std::string> {
                        return InputProbe(log);
                    };
                    app->listen = [this](const ScriptedApp&) {
                        // Only with `listen_to_refresh` does the app turn the toolkit's Refresh
                        // event into a "tick" message, which is what makes a raised refresh flag
                        // cause an update and a frame.
                        return listen_to_refresh
                                   ? Subscription<std::string>::listen(
                                         [](const UiEvent& e,
                                            EventStatus) -> std::optional<std::string> {
                                             if (e.kind == EventKind::Refresh) {
                                                 return "tick";
                                             }
                                             return std::nullopt;
                                         })
                                   : Subscription<std::string>::none();
                    };
                    return app;
                },
                scripted_settings()));
        run_loop = std::make_unique<PollEditorRunLoop>(loop, *editor);
        // Hands the run loop to the editor before any `open`, so `show` can register its
        // descriptor and timer.
        editor->use_run_loop(run_loop.get());
    }
    void TearDown() override {
        if (editor) {
            // `run_loop` is declared after `editor`, so it is destroyed first; detaching here
            // keeps the editor's destructor from reaching a run loop that is gone.
            editor->use_run_loop(nullptr);
        }
    }

    void open_shown() {
        ASSERT_TRUE(editor->open(parent->id(), context));
        ASSERT_TRUE(editor->show());
        // The first paint shows the window is mapped and has drawn; tests measure from there.
        ASSERT_TRUE(loop.run_until([&] { return log->paints > 0; }, 5s));
    }
    // Runs an xdotool command, then lets the editor take what it caused.
    void xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        // While the command runs, the loop keeps turning every 2 ms, so the editor (and its
        // clipboard) can answer X requests the command waits on.
        ASSERT_EQ(run_command(arguments, [&] { loop.run_for(2ms); }).exit_code, 0);
        // Flushes what the command caused to the server, then gives the editor 60 ms to read and
        // handle it.
        XSync(parent->display(), False);
        loop.run_for(60ms);
    }
    // Screen coordinates of a point of the editor window in device pixels.
    std::vector<std::string> at(int x, int y) {
        // Device-pixel offsets within the editor are made screen positions through the parent's
        // position, because the editor sits at the parent's origin.
        const auto [left, top] = parent->screen_position();
        return {std::to_string(left + x), std::to_string(top + y)};
    }
    void map_spare_key(KeySym symbol) {
        Display* display = parent->display();
        int first = 0;
        int last = 0;
        XDisplayKeycodes(display, &first, &last);
        int per_code = 0;
        KeySym* map =
            XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &per_code);
        // Searches from the highest key code down for one with no symbols at all; if none is free,
        // nothing is mapped and the later key press has nothing to type.
        for (int code = last; code >= first; --code) {
            const KeySym* syms = map + (code - first) * per_code;
            if (std::all_of(syms, syms + per_code, [](KeySym s) { return s == NoSymbol; })) {
                KeySym both[2] = {symbol, symbol};
                // The same symbol in both the plain and shifted slot of that one code.
                XChangeKeyboardMapping(display, code, 2, both, 1);
                break;
            }
        }
        XFree(map);
        XSync(display, False);
        // Lets the editor handle the MappingNotify before any key is sent, so its lookup uses the
        // new layout.
        loop.run_for(50ms);
    }
    std::pair<int, int> pointer_on_screen() {
        Window root = 0;
        Window child = 0;
        int x = 0;
        int y = 0;
        int wx = 0;
        int wy = 0;
        unsigned int mask = 0;
        // The root position only; the other outputs are needed by the call but unused.
        XQueryPointer(parent->display(), DefaultRootWindow(parent->display()), &root, &child, &x,
                      &y, &wx, &wy, &mask);
        return {x, y};
    }

    PrivateDisplay display;
    std::unique_ptr<ParentWindow> parent;
    PollLoop loop;
    RecordingContext context;
    std::shared_ptr<host::EditorRefreshFlag> refresh = std::make_shared<host::EditorRefreshFlag>();
    std::shared_ptr<ProbeLog> log = std::make_shared<ProbeLog>();
    bool listen_to_refresh = false;
    std::unique_ptr<EditorAdapter> editor;
    std::unique_ptr<PollEditorRunLoop> run_loop;
};

TEST_F(EditorAdapterTest, AnIdleWindowPaintsNothingAndTheRefreshFlagRepaintsAListeningOne) {
    listen_to_refresh = true;
    open_shown();
    EXPECT_EQ(parent->child_count(), 1);
    // One watch for the window connection's descriptor; the clipboard is not watched yet because
    // nothing was copied.
    EXPECT_EQ(loop.watch_count(), 1u);
    EXPECT_EQ(loop.timer_count(), 1u);
    // Lets the first frames and events settle before the paint count is taken as the baseline.
    loop.run_for(200ms);
    const int settled = log->paints;

    // Ten seconds with nothing happening: not one frame.
    loop.run_for(10s);
    EXPECT_EQ(log->paints, settled);

    // A raised flag is one refresh event, one update and one frame.
    refresh->raise();
    loop.run_for(100ms);
    EXPECT_EQ(log->paints, settled + 1);
    // The pass that posted the refresh also took the flag down.
    EXPECT_FALSE(refresh->is_raised());

    editor->hide();
    EXPECT_EQ(loop.watch_count(), 0u) << "the window's connection is no longer watched";
    EXPECT_EQ(loop.timer_count(), 0u);
    editor->close();
    XSync(parent->display(), False);
    EXPECT_EQ(parent->child_count(), 0);
}

TEST_F(EditorAdapterTest, PointerWheelAndKeysReachTheToolkitInLogicalPixels) {
    // Scale 1.5 before opening, so device coordinates below divide by 1.5: device 300,150 is
    // logical 200,100 and 450,300 is logical 300,200.
    ASSERT_TRUE(editor->set_scale(1.5));
    open_shown();
    xdotool({"mousemove", "--sync", at(300, 150)[0], at(300, 150)[1]});
    xdotool({"click", "1"});
    // X button 1 arrives as toolkit button 0.
    EXPECT_TRUE(log->has("press 0 200,100")) << log->joined();
    EXPECT_TRUE(log->has("release 0"));
    EXPECT_TRUE(log->has("focused")) << "a click takes the keyboard focus";

    xdotool({"mousedown", "1"});
    xdotool({"mousemove", "--sync", at(450, 300)[0], at(450, 300)[1]});
    xdotool({"mouseup", "1"});
    EXPECT_TRUE(log->has("drag 300,200")) << log->joined();

    // Buttons 4 and 5 are wheel steps, turned into wheel lines (up +1, down -1) on press only.
    xdotool({"click", "4"});
    xdotool({"click", "5"});
    EXPECT_TRUE(log->has("wheel 0,1")) << log->joined();
    EXPECT_TRUE(log->has("wheel 0,-1"));
    EXPECT_FALSE(log->has("press 3")) << "wheel steps are no button presses";

    xdotool({"key", "a", "Return"});
    // A key of the layout that types a letter beyond ASCII: mapped on a
    // spare key code first, as a layout switch would (the window hears of
    // the new mapping before the key).
    map_spare_key(XK_udiaeresis);
    xdotool({"key", "udiaeresis"});
    xdotool({"type", "Hi!"});
    EXPECT_TRUE(log->has("key H text=H")) << "typed with Shift";
    EXPECT_TRUE(log->has("key i text=i"));
    EXPECT_TRUE(log->has("key ! text=!"));
    EXPECT_TRUE(log->has("key a text=a")) << log->joined();
    // Return is a named key, logged as its enum's integer with no text.
    EXPECT_TRUE(log->has("key 1 text=")) << "Enter";
    EXPECT_TRUE(log->has("key \u00fc text=\u00fc")) << log->joined();

    // Held: the repeats say so.
    xdotool({"keydown", "b"});
    // Long enough for the server's auto-repeat to start, so at least one press is marked as a
    // repeat.
    loop.run_for(800ms);
    xdotool({"keyup", "b"});
    EXPECT_TRUE(log->has("key b text=b repeat")) << log->joined();

    // Modifiers also come from the pointer's events.
    xdotool({"keydown", "shift"});
    // The click's state carries Shift, so the modifiers change is seen even without keyboard focus
    // on the key press.
    xdotool({"click", "1"});
    xdotool({"keyup", "shift"});
    EXPECT_TRUE(log->has("modifiers shift")) << log->joined();

    // The screen corner lies outside the editor, so the window sends a leave.
    xdotool({"mousemove", "--sync", "0", "0"});
    EXPECT_TRUE(log->has("left"));
}

TEST_F(EditorAdapterTest, AFineDragHidesThePointerKeepsItInPlaceAndShowsItAfter) {
    open_shown();
    xdotool({"mousemove", "--sync", at(400, 300)[0], at(400, 300)[1]});
    // Taken at scale 1, where device and logical pixels match, so each relative move of 7,-3 is a
    // fine step of 7,-3.
    const std::pair<int, int> anchor = pointer_on_screen();
    xdotool({"keydown", "shift"});
    xdotool({"mousedown", "1"});
    ASSERT_NE(editor->window(), nullptr);
    // The press with Shift held started a fine drag, which hides the cursor.
    EXPECT_TRUE(editor->window()->cursor_hidden());
    for (int step = 0; step < 5; ++step) {
        xdotool({"mousemove_relative", "--", "7", "-3"});
    }
    // After five moves the pointer still stands on the press point.
    EXPECT_EQ(pointer_on_screen(), anchor) << "warped back after every move";
    // Every move is seen once from the anchor: no stale motion from before a
    // warp makes the value jump.
    int fine_moves = 0;
    for (const std::string& e : log->events) {
        if (e.rfind("fine ", 0) == 0) {
            ++fine_moves;
            EXPECT_EQ(e, "fine 7,-3");
        }
    }
    EXPECT_EQ(fine_moves, 5) << log->joined();
    xdotool({"mouseup", "1"});
    xdotool({"keyup", "shift"});
    EXPECT_FALSE(editor->window()->cursor_hidden());

    // Closing in the middle of a fine drag shows the pointer again.
    xdotool({"keydown", "shift"});
    xdotool({"mousedown", "1"});
    EXPECT_TRUE(editor->window()->cursor_hidden());
    // Closing destroys the program while the drag is live; the drag state's destructor shows the
    // pointer again.
    editor->close();
    xdotool({"mouseup", "1"});
    xdotool({"keyup", "shift"});
    ASSERT_TRUE(editor->open(parent->id(), context));
    // The new window starts with a visible cursor: the close left no hidden state behind.
    EXPECT_FALSE(editor->window()->cursor_hidden());
}

TEST_F(EditorAdapterTest, ACopiedTextCanBePastedAfterTheWindowClosed) {
    open_shown();
    xdotool({"mousemove", "--sync", at(100, 100)[0], at(100, 100)[1]});
    // The click gives the window keyboard focus so Ctrl+C reaches the probe.
    xdotool({"click", "1"});
    xdotool({"key", "ctrl+c"});
    EXPECT_TRUE(editor->clipboard().owns_selection()) << log->joined();
    editor->hide();
    editor->close();
    // After `close` the clipboard keeps its own connection watched, so it can still serve the
    // selection.
    EXPECT_EQ(loop.watch_count(), 1u) << "only the clipboard's connection";
    const CommandResult pasted =
        run_command({"xclip", "-selection", "clipboard", "-o"}, [&] { loop.run_for(2ms); });
    EXPECT_EQ(pasted.output, "copied from the editor");
}

TEST_F(EditorAdapterTest, OpensAndClosesAnyNumberOfTimes) {
    for (int round = 0; round < 12; ++round) {
        ASSERT_TRUE(editor->open(parent->id(), context)) << round;
        ASSERT_TRUE(editor->show());
        loop.run_for(20ms);
        // Every third round also hides and shows, so watch and timer registrations are taken and
        // given back more than once per window.
        if (round % 3 == 0) {
            editor->hide();
            ASSERT_TRUE(editor->show());
        }
        editor->close();
    }
    XSync(parent->display(), False);
    EXPECT_EQ(parent->child_count(), 0);
    EXPECT_EQ(loop.watch_count(), 0u);
    EXPECT_EQ(loop.timer_count(), 0u);
    // A zero parent handle cannot take a child window, so `open` fails.
    EXPECT_FALSE(editor->open(0, context)) << "no parent";
}

// Whatever size the host sets, at whatever scale of its own, the program
// lays out at the base size and the window draws it at the scale that fits.
TEST_F(EditorAdapterTest, EverySizeTheHostSetsDrawsTheBaseLayoutAtTheScaleOfTheSize) {
    struct Case {
        double host_scale;
        host::PixelSize wanted;
        host::PixelSize size;
        float window_scale;
    };
    // Each case: host scale, wanted size, expected size, expected window scale. Traces: 1170x760
    // at scale 1 gives a fit of min(1.3, 1.310) = 1.3, so 900x580 times 1.3 is 1170x754; at host
    // scale 1.5, 1800x1160 is logical 1200x773.3, fit 1.333, window scale 1.5 x 1.333 = 2.0; at
    // host scale 1.25, 900x580 is logical 720x464, the fit 0.8 is clamped to 1, so 1125x725 at
    // scale 1.25.
    const Case cases[] = {
        {1.0, {1350, 870}, {1350, 870}, 1.5f},
        {1.0, {1125, 725}, {1125, 725}, 1.25f},
        {1.0, {1170, 760}, {1170, 754}, 1.3f},
        {1.0, {2000, 1000}, {1552, 1000}, 1000.0f / 580.0f},
        {1.0, {4000, 4000}, {1575, 1015}, 1.75f},
        {1.0, {100, 100}, {900, 580}, 1.0f},
        {1.5, {1800, 1160}, {1800, 1160}, 2.0f},
        {1.25, {900, 580}, {1125, 725}, 1.25f},
    };
    open_shown();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wanted.width) + "x" + std::to_string(c.wanted.height) +
                     " at host scale " + std::to_string(c.host_scale));
        // The scale is set before the size, because `adjust_size` divides by the current host
        // scale.
        ASSERT_TRUE(editor->set_scale(c.host_scale));
        const host::PixelSize adjusted = editor->adjust_size(c.wanted);
        EXPECT_EQ(adjusted, c.size);
        ASSERT_TRUE(editor->set_size(adjusted));
        EXPECT_EQ(editor->size(), c.size);
        ASSERT_NE(editor->window(), nullptr);
        EXPECT_EQ(editor->window()->size(), c.size);
        EXPECT_NEAR(editor->window()->scale(), c.window_scale, 1e-5f);
        loop.run_for(50ms);
        // The program's layout stays 900x580 whatever the window's size or scale.
        EXPECT_NEAR(log->laid_out.width, 900.0f, 0.5f);
        EXPECT_NEAR(log->laid_out.height, 580.0f, 0.5f);
        // The server's own view of the window confirms the resize reached X, not only the
        // adapter's record.
        XWindowAttributes attributes{};
        XGetWindowAttributes(parent->display(), editor->window()->window(), &attributes);
        EXPECT_EQ(attributes.width, int(c.size.width));
        EXPECT_EQ(attributes.height, int(c.size.height));
    }
}

TEST(EditorAdapterSizes, ScaleAndResizeKeepTheProportionsWithinTheirRanges) {
    auto state = host::default_window_state();
    // No run loop or program factory: only the size arithmetic is used, which needs no display.
    EditorAdapter editor(settings(), state, std::make_shared<host::EditorRefreshFlag>(), {});
    EXPECT_EQ(editor.size(), (host::PixelSize{900, 580}));
    EXPECT_TRUE(editor.can_resize());

    EXPECT_TRUE(editor.set_scale(1.5));
    EXPECT_EQ(editor.size(), (host::PixelSize{1350, 870}));
    EXPECT_TRUE(editor.set_scale(3.0)) << "taken, within the range";
    // 3.0 is clamped to the host-scale maximum 1.75: 900 x 1.75 = 1575, 580 x 1.75 = 1015.
    EXPECT_EQ(editor.size(), (host::PixelSize{1575, 1015}));
    EXPECT_FALSE(editor.set_scale(0.0));
    EXPECT_FALSE(editor.set_scale(std::nan("")));
    EXPECT_TRUE(editor.set_scale(1.0));

    // The nearest size keeps 900 : 580 and the content scale within 1..1.75.
    EXPECT_EQ(editor.adjust_size({1800, 1000}), (host::PixelSize{1552, 1000}));
    EXPECT_EQ(editor.adjust_size({400, 300}), (host::PixelSize{900, 580}));
    EXPECT_EQ(editor.adjust_size({4000, 4000}), (host::PixelSize{1575, 1015}));
    EXPECT_TRUE(editor.set_size({1350, 870}));
    EXPECT_EQ(editor.size(), (host::PixelSize{1350, 870}));
    EXPECT_EQ(state->width(), 1350u);
    EXPECT_EQ(state->height(), 870u);
    EXPECT_TRUE(editor.set_scale(1.25));
    // Logical 1350x870 times 1.25 is 1687.5x1087.5, rounded up to 1688x1088.
    EXPECT_EQ(editor.size(), (host::PixelSize{1688, 1088}));
    EXPECT_EQ(state->width(), 1350u) << "the logical size stays";
    EXPECT_FLOAT_EQ(state->scale_factor(), 1.25f);
}

} // namespace
} // namespace platform::gui::x11
