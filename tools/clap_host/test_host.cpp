/*
 * Implements the host record a plug-in sees and one hosted instance driven through it. The host's
 * callbacks are free functions that find their TestHost through the record's host_data pointer, so
 * one static extension table serves every host. Each callback first runs check_call, which counts
 * calls made from the wrong thread or phase, then bumps its counter. HostedPlugin raises the
 * creating and activating flags around those calls and links itself as the host's plugin so
 * run-loop timers and descriptors reach it. It moves state through memory streams that transfer a
 * limited chunk per call.
 */
#include "tools/clap_host/test_host.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace tools::clap_host {

namespace {

// Recovers the TestHost the constructor stored in host_data.
TestHost& host_of(const abi::Host* host) {
    return *static_cast<TestHost*>(host->host_data);
}

// Restart, process and callback requests may come from any thread, so they are checked only
// against the creation phase; the renderer and run_main_thread_callback consume these counts.
void host_request_restart(const abi::Host* host) {
    host_of(host).check_call("request_restart", false);
    ++host_of(host).restart_requests;
}
void host_request_process(const abi::Host* host) {
    host_of(host).check_call("request_process", false);
    ++host_of(host).process_requests;
}
void host_request_callback(const abi::Host* host) {
    host_of(host).check_call("request_callback", false);
    ++host_of(host).callback_requests;
}
void latency_changed(const abi::Host* host) {
    // Allowed only from the main thread while HostedPlugin::activate is running.
    host_of(host).check_call("latency changed", true, true);
    ++host_of(host).latency_changes;
}
void params_rescan(const abi::Host* host, std::uint32_t flags) {
    host_of(host).check_call("params rescan", true);
    ++host_of(host).rescans;
    // Flags accumulate by OR, so the field holds every kind asked for since the host was made.
    host_of(host).rescan_flags |= flags;
}
void params_clear(const abi::Host* host, abi::Id, std::uint32_t) {
    host_of(host).check_call("params clear", true);
}
void params_request_flush(const abi::Host* host) {
    // Since every non-main thread counts as audio, the not_from_audio_thread check rejects the
    // same calls a main-thread check would.
    host_of(host).check_call("params request_flush", false, false, true);
    ++host_of(host).flush_requests;
}
void state_mark_dirty(const abi::Host* host) {
    host_of(host).check_call("state mark_dirty", true);
    ++host_of(host).dirty_marks;
}
void log_message(const abi::Host* host, std::int32_t, const char* message) {
    host_of(host).check_call("log", false);
    // Only main-thread messages are stored, because log_lines is a plain vector; others are
    // checked and dropped, and a null message becomes an empty line.
    if (host_of(host).on_main_thread()) {
        host_of(host).log_lines.emplace_back(message != nullptr ? message : "");
    }
}
bool is_main_thread(const abi::Host* host) {
    return host_of(host).on_main_thread();
}
bool is_audio_thread(const abi::Host* host) {
    return !host_of(host).on_main_thread();
}

// Gives null for a null plug-in, so run-loop callbacks after destruction do nothing.
template <typename Extension>
const Extension* extension_of(const abi::Plugin* plugin, const char* id) {
    return plugin != nullptr ? static_cast<const Extension*>(plugin->get_extension(plugin, id))
                             : nullptr;
}

// Adds a periodic loop timer that forwards each tick under the id the loop assigned; a null output
// pointer is refused before anything is added.
bool register_timer(const abi::Host* host, std::uint32_t period_ms, abi::Id* timer_id) {
    TestHost& self = host_of(host);
    self.check_call("register_timer", true);
    if (timer_id == nullptr) {
        return false;
    }
    // The tick needs the id the loop gives, which exists only once added.
    auto id = std::make_shared<abi::Id>(abi::kInvalidId);
    *id =
        static_cast<abi::Id>(self.loop.add_timer(std::chrono::milliseconds(period_ms), [&self, id] {
            // Looked up on every tick, so a tick with no plug-in linked, or one without timer
            // support, is skipped.
            if (const auto* timers =
                    extension_of<abi::PluginTimerSupport>(self.plugin, abi::kExtTimerSupport)) {
                timers->on_timer(self.plugin, *id);
            }
        }));
    *timer_id = *id;
    return true;
}

bool unregister_timer(const abi::Host* host, abi::Id timer_id) {
    host_of(host).check_call("unregister_timer", true);
    return host_of(host).loop.remove_timer(timer_id);
}

bool register_fd(const abi::Host* host, int fd, std::uint32_t flags) {
    TestHost& self = host_of(host);
    self.check_call("register_fd", true);
    // Only a plain read watch is accepted; read together with write returns false without
    // registering.
    if (flags != abi::kPosixFdRead) {
        return false; // all an editor needs
    }
    return self.loop.watch(fd, [&self](int ready) {
        if (const auto* fds =
                extension_of<abi::PluginPosixFdSupport>(self.plugin, abi::kExtPosixFdSupport)) {
            fds->on_fd(self.plugin, ready, abi::kPosixFdRead);
        }
    });
}

bool unregister_fd(const abi::Host* host, int fd) {
    host_of(host).check_call("unregister_fd", true);
    return host_of(host).loop.unwatch(fd);
}

struct MemoryWriter {
    std::string bytes;
    std::size_t chunk;
};

// Accepts at most chunk bytes and reports how many, so a plug-in must loop: with chunk 23 a
// 100-byte write takes 23.
std::int64_t write_memory(const abi::OutputStream* stream, const void* data, std::uint64_t size) {
    auto* writer = static_cast<MemoryWriter*>(stream->ctx);
    const std::size_t count = std::min<std::uint64_t>(size, writer->chunk);
    writer->bytes.append(static_cast<const char*>(data), count);
    return static_cast<std::int64_t>(count);
}

struct MemoryReader {
    // A reference to the caller's bytes, which must outlive the load.
    const std::string& bytes;
    std::size_t chunk;
    std::size_t position = 0;
};

std::int64_t read_memory(const abi::InputStream* stream, void* buffer, std::uint64_t size) {
    auto* reader = static_cast<MemoryReader*>(stream->ctx);
    const std::size_t left = reader->bytes.size() - reader->position;
    // The smallest of what is left, what was asked and chunk: with 10 bytes left, a 4096-byte
    // request and chunk 7 returns 7, then 3, then 0 at the end.
    const std::size_t count = std::min<std::size_t>({left, size, reader->chunk});
    std::memcpy(buffer, reader->bytes.data() + reader->position, count);
    reader->position += count;
    return static_cast<std::int64_t>(count);
}

const void* host_get_extension(const abi::Host* host, const char* id) {
    host_of(host).check_call("get_extension", false);
    // A null id, or a host with offers_extensions false, gets null for every query.
    if (id == nullptr || !host_of(host).offers_extensions) {
        return nullptr;
    }
    struct Extensions {
        abi::HostLatency latency;
        abi::HostParams params;
        abi::HostState state;
        abi::HostLog log;
        abi::HostThreadCheck thread_check;
        abi::HostTimerSupport timers;
        abi::HostPosixFdSupport fds;
    };
    static const Extensions kExtensions{{&latency_changed},
                                        {&params_rescan, &params_clear, &params_request_flush},
                                        {&state_mark_dirty},
                                        {&log_message},
                                        {&is_main_thread, &is_audio_thread},
                                        {&register_timer, &unregister_timer},
                                        {&register_fd, nullptr, &unregister_fd}};
    if (std::strcmp(id, abi::kExtLatency) == 0) {
        return &kExtensions.latency;
    }
    if (std::strcmp(id, abi::kExtParams) == 0) {
        return &kExtensions.params;
    }
    if (std::strcmp(id, abi::kExtState) == 0) {
        return &kExtensions.state;
    }
    if (std::strcmp(id, abi::kExtLog) == 0) {
        return &kExtensions.log;
    }
    if (std::strcmp(id, abi::kExtThreadCheck) == 0) {
        return &kExtensions.thread_check;
    }
    // Timers need both offers_run_loop and offers_timers; descriptors below need only the run
    // loop.
    if (std::strcmp(id, abi::kExtTimerSupport) == 0 && host_of(host).offers_run_loop &&
        host_of(host).offers_timers) {
        return &kExtensions.timers;
    }
    if (std::strcmp(id, abi::kExtPosixFdSupport) == 0 && host_of(host).offers_run_loop) {
        return &kExtensions.fds;
    }
    return nullptr;
}

} // namespace

void TestHost::check_call(const char* name, bool main_thread_only, bool while_activating_only,
                          bool not_from_audio_thread) {
    // Any call during creation is a violation. last_violation keeps the name pointer, not a copy,
    // so callers pass string literals.
    const bool wrong = creating.load() || (main_thread_only && !on_main_thread()) ||
                       (while_activating_only && !activating.load()) ||
                       (not_from_audio_thread && !on_main_thread());
    if (wrong) {
        ++thread_violations;
        last_violation.store(name);
    }
}

TestHost::TestHost() {
    host_.clap_version = abi::kVersion;
    // The callbacks reach this object through host_data, which is why a TestHost cannot be copied.
    host_.host_data = this;
    host_.name = "Tavlin test host";
    host_.vendor = "Quillmark";
    host_.url = "";
    host_.version = "0.1.0";
    host_.get_extension = &host_get_extension;
    host_.request_restart = &host_request_restart;
    host_.request_process = &host_request_process;
    host_.request_callback = &host_request_callback;
}

HostedPlugin::HostedPlugin(const PluginLibrary& library, TestHost& host, const std::string& id)
    : host_(host) {
    const abi::PluginFactory& factory = library.factory();
    std::string wanted = id;
    // An empty id picks the factory's first descriptor.
    if (wanted.empty()) {
        const abi::PluginDescriptor* first = factory.get_plugin_descriptor(&factory, 0);
        if (first == nullptr || first->id == nullptr) {
            throw std::runtime_error("the factory lists no plug-in");
        }
        wanted = first->id;
    }
    // A plug-in may not call its host while it is being created.
    host.creating.store(true);
    plugin_ = factory.create_plugin(&factory, host.record(), wanted.c_str());
    // creating is cleared before init, so host calls from init are not counted as violations.
    host.creating.store(false);
    if (plugin_ == nullptr) {
        throw std::runtime_error("the factory created no plug-in for " + wanted);
    }
    // Linked before init so timers or descriptors registered during init reach it; on init failure
    // the instance is destroyed and the link cleared.
    host.plugin = plugin_;
    if (!plugin_->init(plugin_)) {
        plugin_->destroy(plugin_);
        host.plugin = nullptr;
        throw std::runtime_error("plug-in init failed");
    }
}

HostedPlugin::~HostedPlugin() {
    // Processing stops before deactivation and destruction comes last; clearing host.plugin
    // afterwards makes later run-loop callbacks do nothing.
    if (processing_) {
        stop_processing();
    }
    if (active_) {
        deactivate();
    }
    plugin_->destroy(plugin_);
    host_.plugin = nullptr;
}

bool HostedPlugin::activate(double sample_rate, std::uint32_t max_frames) {
    // activating spans only the plug-in's activate, the window in which latency notices pass
    // check_call; 1 is passed as the minimum frame count.
    host_.activating.store(true);
    active_ = plugin_->activate(plugin_, sample_rate, 1, max_frames);
    host_.activating.store(false);
    return active_;
}

void HostedPlugin::deactivate() {
    plugin_->deactivate(plugin_);
    active_ = false;
}

bool HostedPlugin::start_processing() {
    processing_ = plugin_->start_processing(plugin_);
    return processing_;
}

void HostedPlugin::stop_processing() {
    plugin_->stop_processing(plugin_);
    processing_ = false;
}

void HostedPlugin::reset() {
    plugin_->reset(plugin_);
}

std::int32_t HostedPlugin::process(const abi::Process& process) {
    return plugin_->process(plugin_, &process);
}

void HostedPlugin::run_main_thread_callback() {
    // Folds any number of requests since the last call into one on_main_thread call.
    if (host_.callback_requests.exchange(0) > 0) {
        plugin_->on_main_thread(plugin_);
    }
}

const abi::PluginParams* HostedPlugin::params() const {
    return extension_of<abi::PluginParams>(plugin_, abi::kExtParams);
}
const abi::PluginState* HostedPlugin::state() const {
    return extension_of<abi::PluginState>(plugin_, abi::kExtState);
}
const abi::PluginLatency* HostedPlugin::latency() const {
    return extension_of<abi::PluginLatency>(plugin_, abi::kExtLatency);
}
const abi::PluginAudioPorts* HostedPlugin::audio_ports() const {
    return extension_of<abi::PluginAudioPorts>(plugin_, abi::kExtAudioPorts);
}
const abi::PluginNotePorts* HostedPlugin::note_ports() const {
    return extension_of<abi::PluginNotePorts>(plugin_, abi::kExtNotePorts);
}
const abi::PluginGui* HostedPlugin::gui() const {
    return extension_of<abi::PluginGui>(plugin_, abi::kExtGui);
}

std::vector<ParamDescription> HostedPlugin::describe_parameters() const {
    std::vector<ParamDescription> list;
    const abi::PluginParams* p = params();
    if (p == nullptr) {
        return list;
    }
    const std::uint32_t count = p->count(plugin_);
    for (std::uint32_t index = 0; index < count; ++index) {
        abi::ParamInfo info{};
        // Refused indexes are skipped, so the list may be shorter than count while each entry
        // keeps its real index.
        if (!p->get_info(plugin_, index, &info)) {
            continue;
        }
        list.push_back({index, info.id, info.flags,
                        std::string(info.name, strnlen(info.name, sizeof(info.name))),
                        std::string(info.module, strnlen(info.module, sizeof(info.module))),
                        info.min_value, info.max_value, info.default_value});
    }
    return list;
}

std::optional<double> HostedPlugin::param_value(abi::Id id) const {
    double value = 0.0;
    const abi::PluginParams* p = params();
    if (p == nullptr || !p->get_value(plugin_, id, &value)) {
        return std::nullopt;
    }
    return value;
}

std::string HostedPlugin::param_text(abi::Id id, double value) const {
    char text[256] = {};
    const abi::PluginParams* p = params();
    // Empty both when there is no params extension and when conversion fails.
    if (p == nullptr || !p->value_to_text(plugin_, id, value, text, sizeof(text))) {
        return {};
    }
    return std::string(text, strnlen(text, sizeof(text)));
}

std::uint32_t HostedPlugin::latency_samples() const {
    const abi::PluginLatency* l = latency();
    return l != nullptr ? l->get(plugin_) : 0;
}

std::optional<std::string> HostedPlugin::save_state(std::size_t chunk) const {
    const abi::PluginState* s = state();
    if (s == nullptr) {
        return std::nullopt;
    }
    MemoryWriter writer{{}, chunk};
    const abi::OutputStream stream{&writer, &write_memory};
    // A failed save gives nullopt even if some bytes were written.
    if (!s->save(plugin_, &stream)) {
        return std::nullopt;
    }
    return writer.bytes;
}

bool HostedPlugin::load_state(const std::string& bytes, std::size_t chunk) const {
    const abi::PluginState* s = state();
    if (s == nullptr) {
        return false;
    }
    // With the default chunk of 7, each read returns at most 7 bytes, so a plug-in must loop to
    // read any longer state.
    MemoryReader reader{bytes, chunk};
    const abi::InputStream stream{&reader, &read_memory};
    return s->load(plugin_, &stream);
}

} // namespace tools::clap_host
