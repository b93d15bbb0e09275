/*
 * Declares the editor records. The host drives PluginGui through create, set_parent, show, hide
 * and destroy. The host-side records let the plug-in ask for a resize and register timers and file
 * descriptors. Each timer tick comes back through PluginTimerSupport::on_timer and each
 * file-descriptor event through PluginPosixFdSupport::on_fd.
 */
#pragma once

// Our own declarations of the CLAP editor extensions (version 1.2.2): the
// plug-in's gui record, the parent window, resize hints, the host's gui
// notices, and the timer and file-descriptor support an X11 editor runs on.

#include "platform/host_adapter/clap/abi_core.hpp"

#include <cstdint>

namespace platform::host::clap::abi {

inline constexpr char kExtGui[] = "clap.gui";
inline constexpr char kExtTimerSupport[] = "clap.timer-support";
inline constexpr char kExtPosixFdSupport[] = "clap.posix-fd-support";

inline constexpr char kWindowApiX11[] = "x11";

// api tells which union member holds the parent. For kWindowApiX11, x11 holds the window id as an
// unsigned long. All members share the same 8 bytes at offset 8.
struct Window {
    const char* api;
    union {
        void* cocoa;
        unsigned long x11;
        void* win32;
        void* ptr;
    };
};

// The three bools take bytes 0 to 2. After one byte of padding the two ratio fields sit at 4 and
// 8, for 12 bytes in all.
struct GuiResizeHints {
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    std::uint32_t aspect_ratio_width;
    std::uint32_t aspect_ratio_height;
};

struct PluginGui {
    bool (*is_api_supported)(const Plugin* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api)(const Plugin* plugin, const char** api, bool* is_floating);
    bool (*create)(const Plugin* plugin, const char* api, bool is_floating);
    void (*destroy)(const Plugin* plugin);
    bool (*set_scale)(const Plugin* plugin, double scale);
    bool (*get_size)(const Plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*can_resize)(const Plugin* plugin);
    bool (*get_resize_hints)(const Plugin* plugin, GuiResizeHints* hints);
    bool (*adjust_size)(const Plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*set_size)(const Plugin* plugin, std::uint32_t width, std::uint32_t height);
    bool (*set_parent)(const Plugin* plugin, const Window* window);
    bool (*set_transient)(const Plugin* plugin, const Window* window);
    void (*suggest_title)(const Plugin* plugin, const char* title);
    bool (*show)(const Plugin* plugin);
    bool (*hide)(const Plugin* plugin);
};

struct HostGui {
    void (*resize_hints_changed)(const Host* host);
    bool (*request_resize)(const Host* host, std::uint32_t width, std::uint32_t height);
    bool (*request_show)(const Host* host);
    bool (*request_hide)(const Host* host);
    void (*closed)(const Host* host, bool was_destroyed);
};

struct PluginTimerSupport {
    void (*on_timer)(const Plugin* plugin, Id timer_id);
};

struct HostTimerSupport {
    // The host writes the id it chose into timer_id, and on_timer receives that same id on each
    // tick. unregister_timer takes it back.
    bool (*register_timer)(const Host* host, std::uint32_t period_ms, Id* timer_id);
    bool (*unregister_timer)(const Host* host, Id timer_id);
};

// Posix file-descriptor event flags.
inline constexpr std::uint32_t kPosixFdRead = 1u << 0;
inline constexpr std::uint32_t kPosixFdWrite = 1u << 1;
inline constexpr std::uint32_t kPosixFdError = 1u << 2;

struct PluginPosixFdSupport {
    void (*on_fd)(const Plugin* plugin, int fd, std::uint32_t flags);
};

struct HostPosixFdSupport {
    bool (*register_fd)(const Host* host, int fd, std::uint32_t flags);
    bool (*modify_fd)(const Host* host, int fd, std::uint32_t flags);
    bool (*unregister_fd)(const Host* host, int fd);
};

} // namespace platform::host::clap::abi
