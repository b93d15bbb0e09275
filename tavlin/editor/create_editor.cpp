/*
 * Holds the editor's window settings and builds the editor object the host adapter runs.
 * create_editor wraps a factory that makes a TavlinGui per session into an X11 runtime program. It
 * then gives that program, the window settings, the window state and the refresh flag to the X11
 * EditorAdapter.
 */
#include "tavlin/editor/create_editor.hpp"

#include "kelvar_ui/theme/ui_scale.hpp"
#include "tavlin/editor/tavlin_gui.hpp"

#include <utility>

namespace tavlin::editor {
namespace {

// Also the base size that fit_scale measures the available space against below.
constexpr platform::gui::Size kBaseSize{900.0f, 580.0f};

} // namespace

platform::gui::x11::EditorWindowSettings editor_window_settings() {
    platform::gui::x11::EditorWindowSettings settings;
    settings.base_size = kBaseSize;
    settings.min_host_scale = 1.0f;
    settings.max_host_scale = 1.75f;
    settings.fit_scale = [](platform::gui::Size available) {
        return kelvar_ui::theme::fit_scale(available.width, available.height, kBaseSize.width,
                                           kBaseSize.height);
    };
    settings.background = platform::gui::Colour::rgb8(8, 9, 10);
    return settings;
}

std::shared_ptr<platform::host::Editor>
create_editor(std::shared_ptr<platform::host::EditorWindowState> window_state,
              EditorHandles handles,
              std::shared_ptr<platform::host::EditorRefreshFlag> refresh_flag) {
    // Returns before touching the window state, so a failed call leaves the scale factor as it
    // was.
    if (!window_state || !refresh_flag) {
        return nullptr;
    }
    window_state->set_scale_factor(1.0f);
    auto program = platform::gui::x11::runtime_program<TavlinGui>(
        [handles = std::move(handles)](const platform::gui::x11::EditorSession& session) {
            return std::make_unique<TavlinGui>(handles, session);
        },
        TavlinGui::settings());
    return std::make_shared<platform::gui::x11::EditorAdapter>(
        editor_window_settings(), std::move(window_state), std::move(refresh_flag),
        std::move(program));
}

} // namespace tavlin::editor
