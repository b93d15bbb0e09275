#pragma once

namespace platform::host {

// The object a plug-in hands the adapter for its editor. It lives as long as the
// instance; its window exists only while the host shows the editor. The window
// operations are added with the X11 editor.
class Editor {
public:
    virtual ~Editor() = default;
};

} // namespace platform::host
