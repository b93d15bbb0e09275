#pragma once

// The host side of the test host: the host record with the extensions a plug-in
// may ask for (latency, parameters, state, log, thread check, and the timer
// and file-descriptor support an editor runs on, served by the host's own run
// loop), counting every request the plug-in makes, and one hosted plug-in
// instance with helpers for its lifecycle, parameters, state, process calls
// and editor.
//
// The host checks the threads of the plug-in's calls as the interface names
// them: the thread that made the host is its main thread; latency notices come
// only from it while an activation is under way, parameter rescans, clears and
// dirty marks only from it, flush requests never from the audio thread, and
// nothing at all while the plug-in is being created.

#include "platform/gui_toolkit/testing/poll_loop.hpp"
#include "platform/host_adapter/clap/abi_core.hpp"
#include "platform/host_adapter/clap/abi_events.hpp"
#include "platform/host_adapter/clap/abi_extensions.hpp"
#include "platform/host_adapter/clap/abi_gui.hpp"
#include "tools/clap_host/plugin_library.hpp"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tools::clap_host {

class TestHost {
public:
    TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    const abi::Host* record() const { return &host_; }

    // Requests the plug-in made of the host.
    std::atomic<int> restart_requests{0};
    std::atomic<int> callback_requests{0};
    std::atomic<int> process_requests{0};
    std::atomic<int> flush_requests{0};
    std::atomic<int> latency_changes{0};
    std::atomic<int> rescans{0};
    std::atomic<std::uint32_t> rescan_flags{0}; // of every rescan, together
    std::atomic<int> dirty_marks{0};
    std::vector<std::string> log_lines;

    // Calls the plug-in made on a thread or at a time the interface forbids,
    // and the name of the last such call.
    std::atomic<int> thread_violations{0};
    std::atomic<const char*> last_violation{""};

    // Set by HostedPlugin around the calls they name.
    std::atomic<bool> creating{false};
    std::atomic<bool> activating{false};

    // The main thread's run loop. Timers and file descriptors the plug-in
    // registers call it back from here; `offers_run_loop` (read when the
    // plug-in initializes) withholds the two extensions, `offers_timers` the
    // timer support alone.
    platform::gui::PollLoop loop;
    bool offers_run_loop = true;
    bool offers_timers = true;
    // False for a host as some scan plug-ins with: it answers no extension at all.
    bool offers_extensions = true;
    // The plug-in the run loop calls back (set by HostedPlugin).
    const abi::Plugin* plugin = nullptr;

    // Counts a violation unless the call is allowed here and now. Every thread
    // but the main one is an audio thread to this host.
    void check_call(const char* name, bool main_thread_only, bool while_activating_only = false,
                    bool not_from_audio_thread = false);
    bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }

private:
    abi::Host host_{};
    const std::thread::id main_thread_ = std::this_thread::get_id();
};

struct ParamDescription {
    std::uint32_t index = 0;
    abi::Id id = 0;
    std::uint32_t flags = 0;
    std::string name;
    std::string module;
    double min_value = 0.0;
    double max_value = 0.0;
    double default_value = 0.0;
};

class HostedPlugin {
public:
    // Creates and initializes the plug-in of the given id (the factory's first
    // when empty); throws std::runtime_error when the factory refuses.
    HostedPlugin(const PluginLibrary& library, TestHost& host, const std::string& id = {});
    ~HostedPlugin();
    HostedPlugin(const HostedPlugin&) = delete;
    HostedPlugin& operator=(const HostedPlugin&) = delete;

    const abi::Plugin* raw() const { return plugin_; }

    bool activate(double sample_rate, std::uint32_t max_frames = 8192);
    void deactivate();
    bool start_processing();
    void stop_processing();
    void reset();
    std::int32_t process(const abi::Process& process);
    // Answers the main-thread callback the plug-in asked for, if it did.
    void run_main_thread_callback();
    bool active() const { return active_; }

    // Extensions; null when the plug-in does not offer one.
    const abi::PluginParams* params() const;
    const abi::PluginState* state() const;
    const abi::PluginLatency* latency() const;
    const abi::PluginAudioPorts* audio_ports() const;
    const abi::PluginNotePorts* note_ports() const;
    const abi::PluginGui* gui() const;

    std::vector<ParamDescription> describe_parameters() const;
    std::optional<double> param_value(abi::Id id) const;
    std::string param_text(abi::Id id, double value) const;
    std::uint32_t latency_samples() const;

    // State through memory streams that move at most `chunk` bytes a call, as
    // a host's buffered streams may.
    std::optional<std::string> save_state(std::size_t chunk = SIZE_MAX) const;
    bool load_state(const std::string& bytes, std::size_t chunk = 7) const;

private:
    const abi::Plugin* plugin_ = nullptr;
    TestHost& host_;
    bool active_ = false;
    bool processing_ = false;
};

} // namespace tools::clap_host
