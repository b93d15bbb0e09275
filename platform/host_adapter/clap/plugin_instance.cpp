/*
 * Joins a CLAP plug-in record to one plug-in object: create allocates the instance and hands the
 * host only its record, and each callback finds the instance again through from before forwarding.
 * After init has fetched the host's extensions and connected the run loop, activate prepares the
 * plug-in for a sample rate; process then decodes the host's events, turns parameter events into
 * points, runs the block and hands gestures back. The audio side and the main thread share atomic
 * flags: active_ gates process, and latency_cell_, reported_latency_ and restart_wanted_ carry a
 * latency change from a block to a restart request on the main thread. The parameter and state
 * callbacks convert through the table and tell the editor and the host about changed values.
 */
#include "platform/host_adapter/clap/plugin_instance.hpp"

#include "platform/host_adapter/clap/host_streams.hpp"
#include "platform/host_adapter/logger.hpp"
#include "platform/host_adapter/state/state_stream.hpp"

#include <cfloat>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace platform::host::clap {

namespace {

constexpr std::string_view kLogTarget = "platform::host::clap";
// The rate everything runs at when a host names none that can be used.
constexpr float kFallbackSampleRate = 44100.0f;

// NaN, zero, negative rates and rates too large for a float all fall back to 44100.
float usable_sample_rate(double rate) {
    if (!std::isfinite(rate) || rate <= 0.0 || rate > FLT_MAX) {
        return kFallbackSampleRate;
    }
    return static_cast<float>(rate);
}

// The throw leaves the constructor, and so create, since nothing there catches it.
std::unique_ptr<PluginInterface> make_plugin(const PluginRecipe& recipe) {
    std::unique_ptr<PluginInterface> plugin = recipe.create ? recipe.create() : nullptr;
    if (!plugin) {
        throw std::runtime_error("the recipe built no plug-in object");
    }
    return plugin;
}

std::shared_ptr<params::ParameterSet> parameters_of(PluginInterface& plugin) {
    std::shared_ptr<params::ParameterSet> set = plugin.parameter_set();
    if (!set) {
        throw std::runtime_error("the plug-in has no parameter set");
    }
    return set;
}

// The host's pointer is cast unchecked to the type the caller names; a host without get_extension
// yields null.
template <typename Extension>
const Extension* host_extension(const abi::Host* host, const char* id) {
    if (host == nullptr || host->get_extension == nullptr) {
        return nullptr;
    }
    return static_cast<const Extension*>(host->get_extension(host, id));
}

// The callbacks of the host-facing record: find the instance, forward.
bool plugin_init(const abi::Plugin* plugin) {
    PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr && instance->init();
}

void plugin_destroy(const abi::Plugin* plugin) {
    // A record not made here gives null, and deleting null does nothing.
    delete PluginInstance::from(plugin);
}

bool plugin_activate(const abi::Plugin* plugin, double sample_rate, std::uint32_t /*min_frames*/,
                     std::uint32_t /*max_frames*/) {
    PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr && instance->activate(sample_rate);
}

void plugin_deactivate(const abi::Plugin* plugin) {
    if (PluginInstance* instance = PluginInstance::from(plugin)) {
        instance->deactivate();
    }
}

bool plugin_start_processing(const abi::Plugin* plugin) {
    PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr && instance->start_processing();
}

void plugin_stop_processing(const abi::Plugin* plugin) {
    if (PluginInstance* instance = PluginInstance::from(plugin)) {
        instance->stop_processing();
    }
}

void plugin_reset(const abi::Plugin* plugin) {
    if (PluginInstance* instance = PluginInstance::from(plugin)) {
        instance->reset();
    }
}

std::int32_t plugin_process(const abi::Plugin* plugin, const abi::Process* process) {
    PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr ? instance->process(process) : abi::kProcessError;
}

const void* plugin_get_extension(const abi::Plugin* plugin, const char* id) {
    return PluginInstance::from(plugin) != nullptr ? find_extension(id) : nullptr;
}

void plugin_on_main_thread(const abi::Plugin* plugin) {
    if (PluginInstance* instance = PluginInstance::from(plugin)) {
        instance->on_main_thread();
    }
}

} // namespace

const abi::Plugin* PluginInstance::create(const abi::Host* host, const PluginRecipe& recipe) {
    auto instance = std::make_unique<PluginInstance>(host, recipe);
    // The host holds only the record's address; the instance stays alive until the host's destroy
    // call reaches plugin_destroy.
    return &instance.release()->record_;
}

PluginInstance* PluginInstance::from(const abi::Plugin* plugin) {
    // Only records whose init is this file's callback are taken as instances, so another plug-in's
    // plugin_data is never cast.
    if (plugin == nullptr || plugin->plugin_data == nullptr || plugin->init != &plugin_init) {
        return nullptr;
    }
    return static_cast<PluginInstance*>(plugin->plugin_data);
}

// Each initializer uses one before it (the set comes from plugin_, the table from the set, the
// editor context from the table), and members are initialized in declaration order, so that order
// must match.
PluginInstance::PluginInstance(const abi::Host* host, const PluginRecipe& recipe)
    : host_(host), descriptor_(recipe.identity), version_(recipe.identity.version),
      plugin_(make_plugin(recipe)), parameter_set_(parameters_of(*plugin_)),
      table_(parameter_set_->entries()), editor_(plugin_->editor()),
      editor_context_(table_, gestures_,
                      [this] {
                          if (host_params_ != nullptr && host_params_->request_flush != nullptr) {
                              host_params_->request_flush(host_);
                          }
                      }),
      points_(EventDecoder::kCapacity) {
    record_.desc = descriptor_.get();
    record_.plugin_data = this;
    record_.init = &plugin_init;
    record_.destroy = &plugin_destroy;
    record_.activate = &plugin_activate;
    record_.deactivate = &plugin_deactivate;
    record_.start_processing = &plugin_start_processing;
    record_.stop_processing = &plugin_stop_processing;
    record_.reset = &plugin_reset;
    record_.process = &plugin_process;
    record_.get_extension = &plugin_get_extension;
    record_.on_main_thread = &plugin_on_main_thread;
}

PluginInstance::~PluginInstance() {
    // The editor's window and its run-loop calls go before the run loop and
    // the gesture context they use.
    if (editor_) {
        editor_->use_run_loop(nullptr);
    }
}

bool PluginInstance::init() {
    host_latency_ = host_extension<abi::HostLatency>(host_, abi::kExtLatency);
    host_params_ = host_extension<abi::HostParams>(host_, abi::kExtParams);
    // The run loop is connected before the editor is handed it.
    run_loop_.connect(host_);
    if (editor_) {
        editor_->use_run_loop(&run_loop_);
    }
    return true;
}

bool PluginInstance::activate(double sample_rate) {
    const float rate = plugin_->held_sample_rate(usable_sample_rate(sample_rate));
    // The plug-in builds its engine for the rate here; nothing it throws may
    // reach the host, which learns of a failure from the result.
    try {
        // Smoothers get the rate before the plug-in's initialize runs.
        params::reset_smoothers(table_.entries(), rate);
        if (!plugin_->initialize(rate)) {
            log(LogLevel::Error, kLogTarget, "the plug-in refused the sample rate");
            return false;
        }
    } catch (const std::exception& error) {
        log(LogLevel::Error, kLogTarget, std::string("activation failed: ") + error.what());
        return false;
    }
    // The release pairs with the acquire in process, so a block that sees the instance active also
    // sees what initialize did.
    active_.store(true, std::memory_order_release);
    // Any restart asked for earlier is settled here, since the latency is reported below.
    restart_wanted_.store(false, std::memory_order_relaxed);
    // The one moment CLAP lets us tell the host that the latency changed.
    const std::uint32_t latency_now = latency_cell_.load(std::memory_order_relaxed);
    // The exchange records the latency as reported even when the host has no latency extension, so
    // check_latency stops asking.
    if (latency_now != reported_latency_.exchange(latency_now, std::memory_order_relaxed) &&
        host_latency_ != nullptr && host_latency_->changed != nullptr) {
        host_latency_->changed(host_);
    }
    return true;
}

void PluginInstance::deactivate() {
    // From here on process answers with an error.
    active_.store(false, std::memory_order_release);
}

bool PluginInstance::start_processing() {
    plugin_->reset();
    return true;
}

void PluginInstance::stop_processing() {}

void PluginInstance::reset() {
    plugin_->reset();
}

std::int32_t PluginInstance::process(const abi::Process* process) {
    // A host may only process an active instance; the plug-in was never made
    // ready for one that is not.
    if (process == nullptr || !active_.load(std::memory_order_acquire)) {
        return abi::kProcessError;
    }
    const std::uint32_t frames = process->frames_count;
    decoder_.decode(process->in_events, frames);

    // Only the first output bus is written; without one, the block still runs over its frame count
    // with no channels.
    abi::AudioBuffer* bus = process->audio_outputs != nullptr && process->audio_outputs_count > 0
                                ? &process->audio_outputs[0]
                                : nullptr;
    const BlockOutput output = bus != nullptr
                                   ? block_output(bus->data32, bus->channel_count, frames)
                                   : BlockOutput{{}, 0, frames};

    std::optional<double> tempo;
    const abi::EventTransport* transport = process->transport;
    if (transport != nullptr && (transport->flags & abi::kTransportHasTempo) != 0) {
        tempo = transport->tempo;
    }
    // The block may store a new latency in latency_cell_, which check_latency reads right after.
    run_block(*plugin_, decoder_.host_events(), parameter_points(), table_.entries(), output, tempo,
              &latency_cell_);
    if (bus != nullptr) {
        // Silent channels are constant ones; the host may skip them downstream.
        bus->constant_mask = silent_channels(output);
    }
    hand_over_gestures(gestures_, table_, process->out_events);
    ask_to_move_gestures();
    check_latency();
    return abi::kProcessContinue;
}

void PluginInstance::ask_to_move_gestures() {
    if (editor_context_.has_waiting() && host_->request_callback != nullptr) {
        host_->request_callback(host_);
    }
}

// Points follow the decoded events in order; once points_ is full, later parameter events are
// dropped. A value 3 on a 4-step parameter becomes 0.75, a modulation amount 2 an offset of 0.5.
std::span<const ParameterPoint> PluginInstance::parameter_points() {
    std::size_t count = 0;
    for (const DecodedEvent& event : decoder_.events()) {
        const bool is_value = event.kind == DecodedEvent::Kind::ParamValue;
        const bool is_modulation = event.kind == DecodedEvent::Kind::ParamMod;
        if ((!is_value && !is_modulation) || count == points_.size()) {
            continue;
        }
        const std::optional<std::uint32_t> index = table_.index_of(event.param_id);
        // The host was told which parameters are read-only; a value it sends them anyway
        // is not applied.
        if (!index || !table_.host_can_set(*index)) {
            continue;
        }
        const std::optional<double> normalized =
            is_value ? table_.to_normalized(*index, event.param_value)
                     : table_.to_normalized_offset(*index, event.param_value);
        if (normalized) {
            points_[count++] = ParameterPoint{event.time, *index, *normalized, is_modulation};
        }
    }
    return {points_.data(), count};
}

void PluginInstance::check_latency() {
    const std::uint32_t latency_now = latency_cell_.load(std::memory_order_relaxed);
    if (latency_now == reported_latency_.load(std::memory_order_relaxed)) {
        return;
    }
    // The exchange lets only the first block that sees a change ask for a main-thread callback;
    // later blocks find the flag already set until on_main_thread or activate clears it.
    if (!restart_wanted_.exchange(true, std::memory_order_relaxed) &&
        host_->request_callback != nullptr) {
        host_->request_callback(host_);
    }
}

void PluginInstance::on_main_thread() {
    if (editor_context_.has_waiting()) {
        editor_context_.move_waiting();
        if (host_params_ != nullptr && host_params_->request_flush != nullptr) {
            host_params_->request_flush(host_);
        }
    }
    // While inactive, the flag stays set; the next activate clears it and reports the latency
    // itself.
    if (!active_.load(std::memory_order_acquire) ||
        !restart_wanted_.load(std::memory_order_relaxed)) {
        return;
    }
    // A latency that went back to what the host knows needs no restart; the
    // next block that changes it asks again.
    if (latency_cell_.load(std::memory_order_relaxed) ==
        reported_latency_.load(std::memory_order_relaxed)) {
        restart_wanted_.store(false, std::memory_order_relaxed);
        return;
    }
    // The flag stays set after asking, so blocks ask no more until activate reports the new
    // latency.
    if (host_->request_restart != nullptr) {
        host_->request_restart(host_);
    }
}

bool PluginInstance::param_value(abi::Id number, double* out) const {
    // The value read back is the base value, without modulation.
    const std::optional<std::uint32_t> index = table_.index_of(number);
    if (!index || out == nullptr) {
        return false;
    }
    *out = table_.host_value(*index);
    return true;
}

bool PluginInstance::param_value_to_text(abi::Id number, double value, char* buffer,
                                         std::uint32_t capacity) const {
    const std::optional<std::uint32_t> index = table_.index_of(number);
    if (!index || buffer == nullptr || capacity == 0) {
        return false;
    }
    // The host value is first turned back into a normalized one, so text formats what the host
    // would set.
    const std::optional<double> normalized = table_.to_normalized(*index, value);
    if (!normalized) {
        return false;
    }
    try {
        // A throw while formatting is answered as a failure instead of reaching the host.
        copy_text(table_.parameter(*index).normalized_to_text(*normalized, true), buffer, capacity);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool PluginInstance::param_text_to_value(abi::Id number, const char* text, double* out) const {
    const std::optional<std::uint32_t> index = table_.index_of(number);
    if (!index || text == nullptr || out == nullptr) {
        return false;
    }
    try {
        const std::optional<double> normalized = table_.parameter(*index).text_to_normalized(text);
        // A parsed value that is not finite is refused before it is scaled.
        if (!normalized || !std::isfinite(*normalized)) {
            return false;
        }
        *out = table_.to_host_value(*index, *normalized);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void PluginInstance::params_flush(const abi::InputEvents* in, const abi::OutputEvents* out) {
    // A flush has no block, so events are decoded with zero frames and their points applied at
    // once instead of through run_block.
    decoder_.decode(in, 0);
    const std::span<const ParameterPoint> points = parameter_points();
    apply_parameter_points(points, table_.entries());
    hand_over_gestures(gestures_, table_, out);
    ask_to_move_gestures();
    // The editor hears of a flush only when at least one point was applied.
    if (editor_ && !points.empty()) {
        editor_->notify_parameters_changed();
    }
}

bool PluginInstance::save_state(const abi::OutputStream* stream) const {
    try {
        HostStreamSink sink(stream);
        // A throw while writing is logged and answered as a failure.
        return save_clap_state(*parameter_set_, version_, sink);
    } catch (const std::exception& error) {
        log(LogLevel::Error, kLogTarget, std::string("saving the state failed: ") + error.what());
        return false;
    }
}

bool PluginInstance::load_state(const abi::InputStream* stream) {
    bool loaded = false;
    try {
        HostStreamSource source(stream);
        loaded = load_clap_state(*parameter_set_, source);
    } catch (const std::exception& error) {
        log(LogLevel::Error, kLogTarget, std::string("loading the state failed: ") + error.what());
        // This return comes before the editor is told, so a throw leaves the editor alone.
        return false;
    }
    // The editor is told even after a load that returned false.
    if (editor_) {
        editor_->notify_parameters_changed();
    }
    // The values changed without the host's knowledge: it reads them again
    // (a failed load changes nothing). Both calls are main-thread calls.
    if (loaded && host_params_ != nullptr && host_params_->rescan != nullptr) {
        host_params_->rescan(host_, abi::kParamRescanValues);
    }
    return loaded;
}

} // namespace platform::host::clap
