/*
 * Declares the editor view a controller creates, the frame through which the view asks the host to
 * resize it, and the Linux run loop a host offers for file-descriptor and timer callbacks. The
 * view is attached to a parent window of a named platform type, sized through ViewRect and given a
 * frame. Handlers are registered with the run loop and called back through onFDIsSet or onTimer.
 */
#pragma once

// The editor view and the Linux run loop a host offers it.

#include "platform/host_adapter/vst3/abi_base.hpp"

namespace platform::host::vst3::abi {

// The platform type of an X11 parent window handed to IPlugView::attached.
inline constexpr char kPlatformTypeX11EmbedWindowID[] = "X11EmbedWindowID";
// The name createView is asked for.
inline constexpr char kViewTypeEditor[] = "editor";

// Edges, not a size: a 400 by 300 view at the origin is {0, 0, 400, 300}, and width is right minus
// left.
struct ViewRect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

// Declared ahead because setFrame takes it before its definition.
class IPlugFrame;

class IPlugView : public FUnknown {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

    virtual tresult isPlatformTypeSupported(FIDString type) = 0;
    // parent is untyped, and type says what it holds, such as kPlatformTypeX11EmbedWindowID for an
    // X11 window id.
    virtual tresult attached(void* parent, FIDString type) = 0;
    virtual tresult removed() = 0;
    virtual tresult onWheel(float distance) = 0;
    virtual tresult onKeyDown(char16 key, std::int16_t key_code, std::int16_t modifiers) = 0;
    virtual tresult onKeyUp(char16 key, std::int16_t key_code, std::int16_t modifiers) = 0;
    virtual tresult getSize(ViewRect* size) = 0;
    virtual tresult onSize(ViewRect* new_size) = 0;
    virtual tresult onFocus(TBool state) = 0;
    virtual tresult setFrame(IPlugFrame* frame) = 0;
    virtual tresult canResize() = 0;
    virtual tresult checkSizeConstraint(ViewRect* rect) = 0;

protected:
    ~IPlugView() = default;
};

class IPlugFrame : public FUnknown {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

    virtual tresult resizeView(IPlugView* view, ViewRect* new_size) = 0;

protected:
    ~IPlugFrame() = default;
};

class IPlugViewContentScaleSupport : public FUnknown {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);

    virtual tresult setContentScaleFactor(float factor) = 0;

protected:
    ~IPlugViewContentScaleSupport() = default;
};

// The Linux run loop, through which a plug-in on the host's main thread is
// called back for file descriptors and timers.
class IEventHandler : public FUnknown {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

    virtual void onFDIsSet(int fd) = 0;

protected:
    ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

    virtual void onTimer() = 0;

protected:
    ~ITimerHandler() = default;
};

class IRunLoop : public FUnknown {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

    virtual tresult registerEventHandler(IEventHandler* handler, int fd) = 0;
    virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
    // Intervals are in milliseconds. Unregistering takes only the handler, so the handler pointer
    // stands for its registration.
    virtual tresult registerTimer(ITimerHandler* handler, std::uint64_t interval_ms) = 0;
    virtual tresult unregisterTimer(ITimerHandler* handler) = 0;

protected:
    ~IRunLoop() = default;
};

} // namespace platform::host::vst3::abi
