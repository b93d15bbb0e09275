#pragma once

// The program an editor window runs: a toolkit `Runtime` of any application,
// seen through the few calls the window makes. `runtime_program` wraps an
// application type; the window never needs to know it.

#include "platform/gui_toolkit/clipboard.hpp"
#include "platform/gui_toolkit/pointer_control.hpp"
#include "platform/gui_toolkit/runtime.hpp"
#include "platform/host_adapter/editor_context.hpp"
#include "platform/host_adapter/editor_window_state.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace platform::gui::x11 {

// What the window lends the program it runs. Every reference outlives the
// program: the context and the window state live with the plug-in instance,
// the clipboard with the editor object, the pointer control with the window.
struct EditorSession {
    host::EditorContext& context;
    host::EditorWindowState& window_state;
    Clipboard& clipboard;
    PointerControl& pointer;
    Size logical_size;
};

class EditorProgram {
public:
    virtual ~EditorProgram() = default;

    virtual void dispatch(const UiEvent& event, TimePoint now) = 0;
    virtual void paint(Painter& painter) = 0;
    virtual CursorShape cursor_shape() = 0;
    virtual bool redraw_requested() const = 0;
    virtual std::optional<TimePoint> redraw_deadline() const = 0;
    virtual TextEngine& text() = 0;
};

using EditorProgramFactory = std::function<std::unique_ptr<EditorProgram>(const EditorSession&)>;

template <Application App>
class RuntimeProgram final : public EditorProgram {
public:
    RuntimeProgram(std::unique_ptr<App> app, const Settings& settings, const EditorSession& session)
        : runtime_(std::move(app), settings, session.logical_size,
                   RuntimeServices{&session.pointer, &session.clipboard}) {}

    void dispatch(const UiEvent& event, TimePoint now) override { runtime_.dispatch(event, now); }
    void paint(Painter& painter) override { runtime_.paint(painter); }
    CursorShape cursor_shape() override { return runtime_.cursor_shape(); }
    bool redraw_requested() const override { return runtime_.redraw_requested(); }
    std::optional<TimePoint> redraw_deadline() const override { return runtime_.redraw_deadline(); }
    TextEngine& text() override { return runtime_.text(); }

    Runtime<App>& runtime() { return runtime_; }

private:
    Runtime<App> runtime_;
};

// A factory that builds the application with `make_app` each time a window
// opens and runs it with `settings`.
template <Application App>
EditorProgramFactory
runtime_program(std::function<std::unique_ptr<App>(const EditorSession&)> make_app,
                Settings settings) {
    return [make_app = std::move(make_app),
            settings = std::move(settings)](const EditorSession& session) {
        return std::unique_ptr<EditorProgram>(
            std::make_unique<RuntimeProgram<App>>(make_app(session), settings, session));
    };
}

} // namespace platform::gui::x11
