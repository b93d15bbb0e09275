#pragma once

// The editor application outside a window, for its tests, pictures and
// benchmarks: a fresh plug-in's shared objects, an editor context that sets
// every value at once and records the gestures, a clipboard in memory, a
// clock the test moves, and a frame of it painted at a scale.

#include "platform/gui_toolkit/software/software_renderer.hpp"
#include "platform/gui_toolkit/testing/fake_clipboard.hpp"
#include "platform/gui_toolkit/testing/fake_pointer_control.hpp"
#include "platform/gui_toolkit/x11/editor_program.hpp"
#include "tavlin/editor/tavlin_gui.hpp"
#include "tavlin/organ_plugin.hpp"
#include "tavlin/testing/editor_context.hpp"

#include <chrono>
#include <cmath>
#include <memory>

namespace tavlin::testing {

// A recording context that reports the kind of host the test asks for.
class HostKindContext final : public platform::host::EditorContext {
public:
    explicit HostKindContext(platform::host::HostApiKind kind) : kind_(kind) {}
    platform::host::HostApiKind host_api() const override { return kind_; }
    void begin_set_parameter(const platform::params::ParamHandle& h) override {
        recorder.begin_set_parameter(h);
    }
    void set_parameter_normalized(const platform::params::ParamHandle& h, double v) override {
        recorder.set_parameter_normalized(h, v);
    }
    void end_set_parameter(const platform::params::ParamHandle& h) override {
        recorder.end_set_parameter(h);
    }
    RecordingEditorContext recorder;

private:
    platform::host::HostApiKind kind_;
};

inline editor::EditorHandles handles_of(const OrganPlugin& plugin) {
    return {plugin.params,        plugin.note_state,    plugin.scope,
            plugin.rotary_values, plugin.source_values, plugin.offset_values};
}

// The editor of a fresh plug-in in a window of the base size times `scale`.
struct EditorFrame {
    explicit EditorFrame(float scale = 1.0f,
                         platform::host::HostApiKind kind = platform::host::HostApiKind::Clap)
        : scale(scale), context(kind), image(static_cast<int>(std::lround(900.0f * scale)),
                                             static_cast<int>(std::lround(580.0f * scale))) {}

    editor::TavlinGui& gui() { return runtime.app(); }
    params::OrganParams& params() { return *plugin.params; }

    void repaint() {
        platform::gui::SoftwarePainter painter(renderer, image, scale);
        painter.clear(platform::gui::BLACK);
        runtime.paint(painter);
    }
    // A window of another logical size, painted at the same scale.
    void resize_window(platform::gui::Size logical) {
        image = platform::gui::PixelImage(static_cast<int>(std::lround(logical.width * scale)),
                                          static_cast<int>(std::lround(logical.height * scale)));
        now += std::chrono::milliseconds(16);
        runtime.resize(logical, now);
    }
    // The refresh event, `after` the previous event.
    void tick(std::chrono::milliseconds after = std::chrono::milliseconds(16)) {
        dispatch(platform::gui::UiEvent::of(platform::gui::EventKind::Refresh), after);
    }
    void dispatch(const platform::gui::UiEvent& event,
                  std::chrono::milliseconds after = std::chrono::milliseconds(16)) {
        now += after;
        runtime.dispatch(event, now);
    }
    void send(editor::GuiMessage message) {
        runtime.perform(platform::gui::UiTask<editor::GuiMessage>::done(std::move(message)));
    }

    float scale;
    OrganPlugin plugin;
    HostKindContext context;
    platform::host::EditorWindowState window_state;
    platform::gui::FakeClipboard clipboard;
    platform::gui::FakePointerControl pointer;
    platform::gui::x11::EditorSession session{
        context, window_state, clipboard, pointer, {900.0f, 580.0f}};
    platform::gui::TimePoint now{std::chrono::seconds(100)};
    platform::gui::Runtime<editor::TavlinGui> runtime{
        make_gui(), editor::TavlinGui::settings(), session.logical_size, {&pointer, &clipboard}};
    platform::gui::SoftwareRenderer renderer{runtime.text()};
    platform::gui::PixelImage image;

private:
    std::unique_ptr<editor::TavlinGui> make_gui() {
        auto gui = std::make_unique<editor::TavlinGui>(handles_of(plugin), session);
        gui->clock = [this] { return now; };
        return gui;
    }
};

} // namespace tavlin::testing
