// The extension records this adapter offers: audio ports (one stereo output,
// no input), note ports (one input, CLAP and MIDI dialects), parameters,
// state, latency, and the editor with the timer and file-descriptor callbacks
// it runs on. Each callback finds its instance and checks every host pointer
// before use.

#include "platform/host_adapter/clap/plugin_instance.hpp"

#include <cstring>

namespace platform::host::clap {

namespace {

// The id of both the single output audio port and the single input note port.
constexpr abi::Id kMainPortId = 0;

std::uint32_t audio_port_count(const abi::Plugin* plugin, bool is_input) {
    // One port, and only in the output direction; a pointer that resolves to no instance reports
    // none.
    return PluginInstance::from(plugin) != nullptr && !is_input ? 1 : 0;
}

bool audio_port_get(const abi::Plugin* plugin, std::uint32_t index, bool is_input,
                    abi::AudioPortInfo* info) {
    // Only index 0 in the output direction exists; anything else is refused before info is
    // written.
    if (PluginInstance::from(plugin) == nullptr || is_input || index != 0 || info == nullptr) {
        return false;
    }
    *info = abi::AudioPortInfo{};
    // Fields not set below keep the zeros of the reset above.
    info->id = kMainPortId;
    copy_text("Output", info->name, sizeof(info->name));
    info->flags = abi::kAudioPortIsMain;
    info->channel_count = 2;
    info->port_type = abi::kPortStereo;
    // kInvalidId: there is no input port to pair with for in-place processing.
    info->in_place_pair = abi::kInvalidId;
    return true;
}

std::uint32_t note_port_count(const abi::Plugin* plugin, bool is_input) {
    // The mirror of the audio ports: one note port, in the input direction only.
    return PluginInstance::from(plugin) != nullptr && is_input ? 1 : 0;
}

bool note_port_get(const abi::Plugin* plugin, std::uint32_t index, bool is_input,
                   abi::NotePortInfo* info) {
    if (PluginInstance::from(plugin) == nullptr || !is_input || index != 0 || info == nullptr) {
        return false;
    }
    *info = abi::NotePortInfo{};
    info->id = kMainPortId;
    // Note events in the CLAP form and raw MIDI are both accepted, matching the two forms
    // EventDecoder reads; the CLAP form is preferred.
    info->supported_dialects = abi::kNoteDialectClap | abi::kNoteDialectMidi;
    info->preferred_dialect = abi::kNoteDialectClap;
    copy_text("Notes", info->name, sizeof(info->name));
    return true;
}

std::uint32_t params_count(const abi::Plugin* plugin) {
    // The params callbacks return 0 or false when the plugin pointer resolves to no instance; the
    // other pointers go on to the instance without a check here.
    const PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr ? instance->params().count() : 0;
}

bool params_get_info(const abi::Plugin* plugin, std::uint32_t index, abi::ParamInfo* info) {
    const PluginInstance* instance = PluginInstance::from(plugin);
    // info is checked here because fill_info takes a reference.
    return instance != nullptr && info != nullptr && instance->params().fill_info(index, *info);
}

bool params_get_value(const abi::Plugin* plugin, abi::Id id, double* value) {
    const PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr && instance->param_value(id, value);
}

bool params_value_to_text(const abi::Plugin* plugin, abi::Id id, double value, char* buffer,
                          std::uint32_t capacity) {
    const PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr && instance->param_value_to_text(id, value, buffer, capacity);
}

bool params_text_to_value(const abi::Plugin* plugin, abi::Id id, const char* text, double* value) {
    const PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr && instance->param_text_to_value(id, text, value);
}

void params_flush(const abi::Plugin* plugin, const abi::InputEvents* in,
                  const abi::OutputEvents* out) {
    // flush has nothing to report, so an unknown plugin is simply ignored.
    if (PluginInstance* instance = PluginInstance::from(plugin)) {
        instance->params_flush(in, out);
    }
}

bool state_save(const abi::Plugin* plugin, const abi::OutputStream* stream) {
    const PluginInstance* instance = PluginInstance::from(plugin);
    // A failed save or load, or an unknown plugin, is reported to the host as false.
    return instance != nullptr && instance->save_state(stream);
}

bool state_load(const abi::Plugin* plugin, const abi::InputStream* stream) {
    PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr && instance->load_state(stream);
}

std::uint32_t latency_get(const abi::Plugin* plugin) {
    const PluginInstance* instance = PluginInstance::from(plugin);
    // Reports 0 samples of latency for an unknown plugin.
    return instance != nullptr ? instance->latency() : 0;
}

bool gui_is_api_supported(const abi::Plugin* plugin, const char* api, bool is_floating) {
    const PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr && instance->gui_is_api_supported(api, is_floating);
}

bool gui_get_preferred_api(const abi::Plugin* plugin, const char** api, bool* is_floating) {
    const PluginInstance* instance = PluginInstance::from(plugin);
    // Only embedded X11 is ever preferred, and only if the instance supports it; otherwise the
    // call fails and leaves api and is_floating unwritten.
    if (instance == nullptr || api == nullptr || is_floating == nullptr ||
        !instance->gui_is_api_supported(abi::kWindowApiX11, false)) {
        return false;
    }
    *api = abi::kWindowApiX11;
    *is_floating = false;
    return true;
}

bool gui_create(const abi::Plugin* plugin, const char* api, bool is_floating) {
    PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr && instance->gui_create(api, is_floating);
}

void gui_destroy(const abi::Plugin* plugin) {
    if (PluginInstance* instance = PluginInstance::from(plugin)) {
        instance->gui_destroy();
    }
}

bool gui_set_scale(const abi::Plugin* plugin, double scale) {
    PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr && instance->gui_set_scale(scale);
}

bool gui_get_size(const abi::Plugin* plugin, std::uint32_t* width, std::uint32_t* height) {
    const PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr && instance->gui_get_size(width, height);
}

bool gui_can_resize(const abi::Plugin* plugin) {
    const PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr && instance->gui_can_resize();
}

bool gui_get_resize_hints(const abi::Plugin* plugin, abi::GuiResizeHints* hints) {
    const PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr && instance->gui_get_resize_hints(hints);
}

bool gui_adjust_size(const abi::Plugin* plugin, std::uint32_t* width, std::uint32_t* height) {
    const PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr && instance->gui_adjust_size(width, height);
}

bool gui_set_size(const abi::Plugin* plugin, std::uint32_t width, std::uint32_t height) {
    PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr && instance->gui_set_size(width, height);
}

bool gui_set_parent(const abi::Plugin* plugin, const abi::Window* window) {
    PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr && instance->gui_set_parent(window);
}

bool gui_set_transient(const abi::Plugin*, const abi::Window*) {
    return false; // embedded only: there is no window of our own to keep above another
}

// The title is ignored; like set_transient, this assumes an embedded editor without a window of
// its own.
void gui_suggest_title(const abi::Plugin*, const char*) {}

bool gui_show(const abi::Plugin* plugin) {
    PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr && instance->gui_show();
}

bool gui_hide(const abi::Plugin* plugin) {
    PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr && instance->gui_hide();
}

// The timer id goes on unchanged; the instance decides whether it is one of its own.
void timer_fired(const abi::Plugin* plugin, abi::Id timer_id) {
    if (PluginInstance* instance = PluginInstance::from(plugin)) {
        instance->on_timer(timer_id);
    }
}

// Called for a watched descriptor; flags carry the host's readiness bits as given.
void fd_ready(const abi::Plugin* plugin, int fd, std::uint32_t flags) {
    if (PluginInstance* instance = PluginInstance::from(plugin)) {
        instance->on_fd(fd, flags);
    }
}

// Each table lists its functions in the field order of its abi record. Two swapped slots with the
// same signature would still compile and misroute calls.
constexpr abi::PluginAudioPorts kAudioPorts{&audio_port_count, &audio_port_get};
constexpr abi::PluginNotePorts kNotePorts{&note_port_count, &note_port_get};
constexpr abi::PluginParams kParams{&params_count,         &params_get_info,      &params_get_value,
                                    &params_value_to_text, &params_text_to_value, &params_flush};
constexpr abi::PluginState kState{&state_save, &state_load};
constexpr abi::PluginLatency kLatency{&latency_get};
// Fifteen entries, in the field order of abi::PluginGui.
constexpr abi::PluginGui kGui{&gui_is_api_supported,
                              &gui_get_preferred_api,
                              &gui_create,
                              &gui_destroy,
                              &gui_set_scale,
                              &gui_get_size,
                              &gui_can_resize,
                              &gui_get_resize_hints,
                              &gui_adjust_size,
                              &gui_set_size,
                              &gui_set_parent,
                              &gui_set_transient,
                              &gui_suggest_title,
                              &gui_show,
                              &gui_hide};
// These two records are how the host delivers the timer and descriptor events registered through
// ClapRunLoop.
constexpr abi::PluginTimerSupport kTimerSupport{&timer_fired};
constexpr abi::PluginPosixFdSupport kPosixFdSupport{&fd_ready};

} // namespace

// Matches the id as an exact string and returns a pointer to a record with static storage that
// stays valid for the whole program. A null id gets null.
const void* find_extension(const char* id) {
    if (id == nullptr) {
        return nullptr;
    }
    if (std::strcmp(id, abi::kExtAudioPorts) == 0) {
        return &kAudioPorts;
    }
    if (std::strcmp(id, abi::kExtNotePorts) == 0) {
        return &kNotePorts;
    }
    if (std::strcmp(id, abi::kExtParams) == 0) {
        return &kParams;
    }
    if (std::strcmp(id, abi::kExtState) == 0) {
        return &kState;
    }
    if (std::strcmp(id, abi::kExtLatency) == 0) {
        return &kLatency;
    }
    if (std::strcmp(id, abi::kExtGui) == 0) {
        return &kGui;
    }
    if (std::strcmp(id, abi::kExtTimerSupport) == 0) {
        return &kTimerSupport;
    }
    if (std::strcmp(id, abi::kExtPosixFdSupport) == 0) {
        return &kPosixFdSupport;
    }
    // Any unknown id gets null, which tells the host the extension isn't offered.
    return nullptr;
}

} // namespace platform::host::clap
