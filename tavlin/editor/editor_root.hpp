#pragma once

// The editor application as it stands before its pages: the editor's body in
// its own look (the window's near-black ground, the header with the "Tavlin"
// title, an empty panel below), scaled with the window. It takes the refresh
// event as a Tick, as the full editor will, so every audio block and host
// parameter change costs it one update and one frame.

#include "platform/gui_toolkit/runtime.hpp"
#include "platform/gui_toolkit/x11/editor_program.hpp"
#include "tavlin/editor/editor_handles.hpp"

#include <cstdint>

namespace tavlin {

enum class EditorRootMessage : std::uint8_t { Tick };

class EditorRoot {
public:
    using Message = EditorRootMessage;

    // The session lends the window's services (the host's gesture context,
    // the clipboard); the pages that use them are still to come.
    EditorRoot(EditorHandles handles, const platform::gui::x11::EditorSession& session);

    platform::gui::UiTask<Message> update(Message message);
    platform::gui::Element<Message> view() const;
    platform::gui::Subscription<Message> subscription() const;

private:
    EditorHandles handles_;
};

} // namespace tavlin
