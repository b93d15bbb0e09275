#pragma once

// The editor application outside a window, for its picture tests and
// benchmarks: a session of stand-in services and the plug-in's own shared
// objects, and a frame of it painted at a scale.

#include "kelvar_ui/theme/theme_gallery.hpp"
#include "platform/gui_toolkit/software/software_renderer.hpp"
#include "platform/gui_toolkit/x11/editor_program.hpp"
#include "tavlin/editor/editor_root.hpp"
#include "tavlin/organ_plugin.hpp"
#include "tavlin/testing_editor_context.hpp"

#include <cmath>
#include <memory>

namespace tavlin::testing {

// One editor application of a fresh plug-in, in a window of the base size,
// painted into device pixels at `scale`.
struct EditorRootFrame {
    explicit EditorRootFrame(float scale)
        : scale(scale), image(static_cast<int>(std::lround(900.0f * scale)),
                              static_cast<int>(std::lround(580.0f * scale))) {}

    void repaint() {
        platform::gui::SoftwarePainter painter(renderer, image, scale);
        painter.clear(platform::gui::BLACK);
        runtime.paint(painter);
    }

    float scale;
    OrganPlugin plugin;
    RecordingEditorContext context;
    platform::host::EditorWindowState window_state;
    platform::gui::NoClipboard clipboard;
    platform::gui::NoPointerControl pointer;
    platform::gui::x11::EditorSession session{
        context, window_state, clipboard, pointer, {900.0f, 580.0f}};
    platform::gui::Runtime<EditorRoot> runtime{
        std::make_unique<EditorRoot>(EditorHandles{plugin.params, plugin.note_state, plugin.scope,
                                                   plugin.rotary_values, plugin.source_values,
                                                   plugin.offset_values},
                                     session),
        kelvar_ui::theme::editor_settings(), session.logical_size};
    platform::gui::SoftwareRenderer renderer{runtime.text()};
    platform::gui::PixelImage image;
};

} // namespace tavlin::testing
