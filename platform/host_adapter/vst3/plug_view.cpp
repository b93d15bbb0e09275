#include "platform/host_adapter/vst3/plug_view.hpp"

#include "platform/host_adapter/vst3/ref_ptr.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform::host::vst3 {
namespace {

bool is_x11_embedding(abi::FIDString type) {
    return type != nullptr && std::strcmp(type, abi::kPlatformTypeX11EmbedWindowID) == 0;
}

std::int32_t as_coordinate(std::uint32_t v) {
    return static_cast<std::int32_t>(std::min<std::uint32_t>(v, INT32_MAX));
}

PixelSize size_of(const abi::ViewRect& rect) {
    const std::int64_t width = std::int64_t{rect.right} - rect.left;
    const std::int64_t height = std::int64_t{rect.bottom} - rect.top;
    return {static_cast<std::uint32_t>(std::clamp<std::int64_t>(width, 0, INT32_MAX)),
            static_cast<std::uint32_t>(std::clamp<std::int64_t>(height, 0, INT32_MAX))};
}

} // namespace

Vst3PlugView::Vst3PlugView(abi::FUnknown* owner, std::shared_ptr<Editor> editor,
                           EditorContext& context, Vst3RunLoop& run_loop)
    : owner_(owner), editor_(std::move(editor)), context_(context), run_loop_(run_loop) {
    owner_->addRef();
}

Vst3PlugView::~Vst3PlugView() {
    // A host that lets go of an attached view without removing it first.
    if (attached_) {
        leave();
    }
    editor_.reset();
    owner_->release();
}

void Vst3PlugView::leave() {
    editor_->close();
    run_loop_.use_frame_loop(nullptr);
    attached_ = false;
}

abi::tresult Vst3PlugView::queryInterface(const abi::TUID iid, void** object) {
    return answer_query(this, iid, object, Offer<abi::FUnknown, abi::IPlugView>{},
                        Offer<abi::IPlugView>{}, Offer<abi::IPlugViewContentScaleSupport>{});
}

abi::tresult Vst3PlugView::isPlatformTypeSupported(abi::FIDString type) {
    return is_x11_embedding(type) ? abi::kResultTrue : abi::kResultFalse;
}

abi::tresult Vst3PlugView::attached(void* parent, abi::FIDString type) {
    if (parent == nullptr || !is_x11_embedding(type)) {
        return abi::kInvalidArgument;
    }
    if (attached_ || editor_->is_open()) {
        return abi::kResultFalse; // one window at a time
    }
    // The run loop comes with the frame; some hosts offer it on their context
    // only, which the instance's run loop falls back on.
    run_loop_.use_frame_loop(RefPtr<abi::IRunLoop>::query(frame_).get());
    attached_ = true;
    if (!run_loop_.has_host_loop()) {
        leave();
        return abi::kResultFalse; // nothing would ever draw
    }
    const auto window = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(parent));
    if (!editor_->open(window, context_) || !editor_->show()) {
        leave();
        return abi::kResultFalse;
    }
    return abi::kResultOk;
}

abi::tresult Vst3PlugView::removed() {
    if (!attached_) {
        return abi::kResultFalse;
    }
    leave();
    return abi::kResultOk;
}

abi::tresult Vst3PlugView::onWheel(float) {
    return abi::kResultFalse; // the window takes its input from X11 itself
}

abi::tresult Vst3PlugView::onKeyDown(abi::char16, std::int16_t, std::int16_t) {
    return abi::kResultFalse;
}

abi::tresult Vst3PlugView::onKeyUp(abi::char16, std::int16_t, std::int16_t) {
    return abi::kResultFalse;
}

abi::tresult Vst3PlugView::getSize(abi::ViewRect* size) {
    if (size == nullptr) {
        return abi::kInvalidArgument;
    }
    const PixelSize now = editor_->size();
    *size = {0, 0, as_coordinate(now.width), as_coordinate(now.height)};
    return abi::kResultOk;
}

abi::tresult Vst3PlugView::onSize(abi::ViewRect* new_size) {
    if (new_size == nullptr) {
        return abi::kInvalidArgument;
    }
    return editor_->set_size(size_of(*new_size)) ? abi::kResultOk : abi::kResultFalse;
}

abi::tresult Vst3PlugView::onFocus(abi::TBool) {
    return abi::kResultOk;
}

abi::tresult Vst3PlugView::setFrame(abi::IPlugFrame* frame) {
    // The frame left may go as soon as this returns: an attached view moves
    // the editor over to the new frame's run loop (or the context's) now.
    if (attached_ && frame != frame_) {
        run_loop_.use_frame_loop(RefPtr<abi::IRunLoop>::query(frame).get());
    }
    frame_ = frame;
    return abi::kResultOk;
}

abi::tresult Vst3PlugView::canResize() {
    return editor_->can_resize() ? abi::kResultTrue : abi::kResultFalse;
}

abi::tresult Vst3PlugView::checkSizeConstraint(abi::ViewRect* rect) {
    if (rect == nullptr) {
        return abi::kInvalidArgument;
    }
    const PixelSize adjusted = editor_->adjust_size(size_of(*rect));
    rect->right = rect->left + as_coordinate(adjusted.width);
    rect->bottom = rect->top + as_coordinate(adjusted.height);
    return abi::kResultTrue;
}

abi::tresult Vst3PlugView::setContentScaleFactor(float factor) {
    const PixelSize before = editor_->size();
    if (!editor_->set_scale(factor)) {
        return abi::kInvalidArgument;
    }
    const PixelSize after = editor_->size();
    // An attached view asks its frame for the room the new scale needs.
    if (attached_ && frame_ != nullptr && !(after == before)) {
        abi::ViewRect rect{0, 0, as_coordinate(after.width), as_coordinate(after.height)};
        frame_->resizeView(this, &rect);
    }
    return abi::kResultOk;
}

} // namespace platform::host::vst3
