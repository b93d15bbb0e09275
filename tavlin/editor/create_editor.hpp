#pragma once

// The plug-in's editor object, made once per instance right after the
// instance (no window opens here). The editor application is built afresh
// each time the host shows the editor, from the shared handles and the
// window's session: the host's gesture context, the clipboard and the
// pointer control. The application it runs is `TavlinGui`; the window, its
// run loop, sizes and services are the X11 editor adapter's.

#include "platform/gui_toolkit/x11/editor_adapter.hpp"
#include "platform/host_adapter/editor.hpp"
#include "platform/host_adapter/editor_refresh_flag.hpp"
#include "platform/host_adapter/editor_window_state.hpp"
#include "tavlin/editor/editor_handles.hpp"

#include <memory>

namespace tavlin::editor {

// The editor window: 900 x 580 logical pixels growing with the window up to
// 1.75 times, the host's scale taken within 1 .. 1.75.
platform::gui::x11::EditorWindowSettings editor_window_settings();

// Sets the window state's scale factor to 1 and gives the editor object that
// runs the editor application whenever the host shows it; null when none can
// be made.
std::shared_ptr<platform::host::Editor>
create_editor(std::shared_ptr<platform::host::EditorWindowState> window_state,
              EditorHandles handles,
              std::shared_ptr<platform::host::EditorRefreshFlag> refresh_flag);

} // namespace tavlin::editor
