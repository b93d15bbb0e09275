#pragma once

// One CLAP plug-in instance: the record the host calls, wrapped around the
// plug-in object. Each host call is checked at the boundary and forwarded:
// activation resets the smoothers and initializes the plug-in for the rate,
// start of processing and reset reset it, and the process call decodes the
// host's events, runs the block through the plug-in split at the samples
// where parameter values change (as the VST3 adapter does), and hands the
// editor's gestures back to the host.
//
// Editor: the plug-in's editor object lives as long as the instance. The gui
// extension opens its window in the host's X11 window (embedded only) and
// runs it on the host's timer and file-descriptor support; the window closes
// on destroy, and the run loop is taken back before the instance goes.
//
// State: a loaded state changed the values behind the host's back, so the
// host is asked to rescan them.
//
// Latency: the plug-in exchanges its latency into a cell during each block.
// CLAP allows telling the host about a change only while activating, so a
// change seen while active asks the host for a main-thread callback, which
// asks it to restart (deactivate and activate) the plug-in; the activation
// then reports the new latency.

#include "platform/host_adapter/block_runner.hpp"
#include "platform/host_adapter/clap/abi_core.hpp"
#include "platform/host_adapter/clap/abi_extensions.hpp"
#include "platform/host_adapter/clap/abi_gui.hpp"
#include "platform/host_adapter/clap/descriptor.hpp"
#include "platform/host_adapter/clap/editor_gestures.hpp"
#include "platform/host_adapter/clap/editor_run_loop.hpp"
#include "platform/host_adapter/clap/entry.hpp"
#include "platform/host_adapter/clap/event_decoder.hpp"
#include "platform/host_adapter/clap/param_table.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::host::clap {

class PluginInstance {
public:
    // Builds the plug-in object, its parameter tables and its editor object;
    // returns the record for the host (its plugin_data is the instance).
    static const abi::Plugin* create(const abi::Host* host, const PluginRecipe& recipe);

    // The instance behind a host's plug-in pointer, or null for a pointer
    // that is not one of ours.
    static PluginInstance* from(const abi::Plugin* plugin);

    PluginInstance(const abi::Host* host, const PluginRecipe& recipe);
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    bool init();
    bool activate(double sample_rate);
    void deactivate();
    bool start_processing();
    void stop_processing();
    void reset();
    std::int32_t process(const abi::Process* process);
    void on_main_thread();

    // Extensions.
    const ParamTable& params() const { return table_; }
    bool param_value(abi::Id number, double* out) const;
    bool param_value_to_text(abi::Id number, double value, char* buffer,
                             std::uint32_t capacity) const;
    bool param_text_to_value(abi::Id number, const char* text, double* out) const;
    void params_flush(const abi::InputEvents* in, const abi::OutputEvents* out);
    bool save_state(const abi::OutputStream* stream) const;
    bool load_state(const abi::InputStream* stream);
    std::uint32_t latency() const { return latency_cell_.load(std::memory_order_relaxed); }

    ClapEditorContext& editor_context() { return editor_context_; }
    const std::shared_ptr<Editor>& editor() const { return editor_; }

    // The gui extension (plugin_gui.cpp). Main thread.
    bool gui_is_api_supported(const char* api, bool is_floating) const;
    bool gui_create(const char* api, bool is_floating);
    void gui_destroy();
    bool gui_set_scale(double scale);
    bool gui_get_size(std::uint32_t* width, std::uint32_t* height) const;
    bool gui_can_resize() const;
    bool gui_get_resize_hints(abi::GuiResizeHints* hints) const;
    bool gui_adjust_size(std::uint32_t* width, std::uint32_t* height) const;
    bool gui_set_size(std::uint32_t width, std::uint32_t height);
    bool gui_set_parent(const abi::Window* window);
    bool gui_show();
    bool gui_hide();
    // The host's run loop calling back.
    void on_timer(abi::Id timer_id);
    void on_fd(int fd, std::uint32_t flags);

private:
    // The decoded parameter values as points of the block (or of a flush).
    std::span<const ParameterPoint> parameter_points();
    void check_latency();
    // Any thread: when editor gestures wait for room, ask for the main-thread
    // call that moves them on.
    void ask_to_move_gestures();

    abi::Plugin record_{};
    const abi::Host* host_;
    DescriptorRecord descriptor_;
    std::string version_;
    std::unique_ptr<PluginInterface> plugin_;
    std::shared_ptr<params::ParameterSet> parameter_set_;
    ParamTable table_;
    std::shared_ptr<Editor> editor_;
    GestureQueue gestures_;
    ClapEditorContext editor_context_;
    EventDecoder decoder_;
    std::vector<ParameterPoint> points_;

    // Host extensions, asked for in init.
    const abi::HostLatency* host_latency_ = nullptr;
    const abi::HostParams* host_params_ = nullptr;
    ClapRunLoop run_loop_;
    bool gui_created_ = false;

    // Written on the main thread, read by the process call.
    std::atomic<bool> active_{false};

    // Written by the plug-in in every block; what the host was last told.
    std::atomic<std::uint32_t> latency_cell_{0};
    std::atomic<std::uint32_t> reported_latency_{0};
    // Set by the audio thread when the latency changed while active.
    std::atomic<bool> restart_wanted_{false};
};

// The extension record for an id, or null for extensions we do not offer.
const void* find_extension(const char* id);

} // namespace platform::host::clap
