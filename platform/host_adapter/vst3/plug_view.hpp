#pragma once

// The editor's view as a VST3 host on Linux sees it: IPlugView embedding the
// editor's window in the host's X11 window (X11EmbedWindowID), with content
// scaling and host-driven resizing. A view may be attached and removed any
// number of times and lives as long as the host holds it; the editor object
// behind it lives with the instance, which the view keeps alive. Only one
// view holds the window at a time. Main thread only.
//
// The host's frame is not held: the host owns it and may destroy it once the
// view is removed from it or set in another (or none). While attached, the
// view lends the frame's run loop to the editor and gives it back at removed,
// at a new setFrame and at its own release, whichever comes first.

#include "platform/host_adapter/editor.hpp"
#include "platform/host_adapter/vst3/abi_gui.hpp"
#include "platform/host_adapter/vst3/editor_run_loop.hpp"
#include "platform/host_adapter/vst3/ref_counted.hpp"

#include <memory>

namespace platform::host::vst3 {

class Vst3PlugView final
    : public RefCountedObject<abi::IPlugView, abi::IPlugViewContentScaleSupport> {
public:
    // `owner` is the instance (one reference is taken and kept); `run_loop` is
    // the instance's, which has the context's loop when the frame has none.
    Vst3PlugView(abi::FUnknown* owner, std::shared_ptr<Editor> editor, EditorContext& context,
                 Vst3RunLoop& run_loop);
    ~Vst3PlugView() override;

    abi::tresult queryInterface(const abi::TUID iid, void** object) override;

    // IPlugView
    abi::tresult isPlatformTypeSupported(abi::FIDString type) override;
    abi::tresult attached(void* parent, abi::FIDString type) override;
    abi::tresult removed() override;
    abi::tresult onWheel(float distance) override;
    abi::tresult onKeyDown(abi::char16 key, std::int16_t key_code, std::int16_t modifiers) override;
    abi::tresult onKeyUp(abi::char16 key, std::int16_t key_code, std::int16_t modifiers) override;
    abi::tresult getSize(abi::ViewRect* size) override;
    abi::tresult onSize(abi::ViewRect* new_size) override;
    abi::tresult onFocus(abi::TBool state) override;
    abi::tresult setFrame(abi::IPlugFrame* frame) override;
    abi::tresult canResize() override;
    abi::tresult checkSizeConstraint(abi::ViewRect* rect) override;

    // IPlugViewContentScaleSupport
    abi::tresult setContentScaleFactor(float factor) override;

private:
    // Closes the window and gives the frame's run loop back.
    void leave();

    abi::FUnknown* owner_;
    std::shared_ptr<Editor> editor_;
    EditorContext& context_;
    Vst3RunLoop& run_loop_;
    // Not held: the host owns its frame and keeps it while the view is set in it.
    abi::IPlugFrame* frame_ = nullptr;
    bool attached_ = false;
};

} // namespace platform::host::vst3
