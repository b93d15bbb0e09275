// The extension records this adapter offers: audio ports (one stereo output,
// no input), note ports (one input, CLAP and MIDI dialects), parameters,
// state and latency. Each callback finds its instance and checks every host
// pointer before use.

#include "platform/host_adapter/clap/plugin_instance.hpp"

#include <cstring>

namespace platform::host::clap {

namespace {

constexpr abi::Id kMainPortId = 0;

std::uint32_t audio_port_count(const abi::Plugin* plugin, bool is_input) {
    return PluginInstance::from(plugin) != nullptr && !is_input ? 1 : 0;
}

bool audio_port_get(const abi::Plugin* plugin, std::uint32_t index, bool is_input,
                    abi::AudioPortInfo* info) {
    if (PluginInstance::from(plugin) == nullptr || is_input || index != 0 || info == nullptr) {
        return false;
    }
    *info = abi::AudioPortInfo{};
    info->id = kMainPortId;
    copy_text("Output", info->name, sizeof(info->name));
    info->flags = abi::kAudioPortIsMain;
    info->channel_count = 2;
    info->port_type = abi::kPortStereo;
    info->in_place_pair = abi::kInvalidId;
    return true;
}

std::uint32_t note_port_count(const abi::Plugin* plugin, bool is_input) {
    return PluginInstance::from(plugin) != nullptr && is_input ? 1 : 0;
}

bool note_port_get(const abi::Plugin* plugin, std::uint32_t index, bool is_input,
                   abi::NotePortInfo* info) {
    if (PluginInstance::from(plugin) == nullptr || !is_input || index != 0 || info == nullptr) {
        return false;
    }
    *info = abi::NotePortInfo{};
    info->id = kMainPortId;
    info->supported_dialects = abi::kNoteDialectClap | abi::kNoteDialectMidi;
    info->preferred_dialect = abi::kNoteDialectClap;
    copy_text("Notes", info->name, sizeof(info->name));
    return true;
}

std::uint32_t params_count(const abi::Plugin* plugin) {
    const PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr ? instance->params().count() : 0;
}

bool params_get_info(const abi::Plugin* plugin, std::uint32_t index, abi::ParamInfo* info) {
    const PluginInstance* instance = PluginInstance::from(plugin);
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
    if (PluginInstance* instance = PluginInstance::from(plugin)) {
        instance->params_flush(in, out);
    }
}

bool state_save(const abi::Plugin* plugin, const abi::OutputStream* stream) {
    const PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr && instance->save_state(stream);
}

bool state_load(const abi::Plugin* plugin, const abi::InputStream* stream) {
    PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr && instance->load_state(stream);
}

std::uint32_t latency_get(const abi::Plugin* plugin) {
    const PluginInstance* instance = PluginInstance::from(plugin);
    return instance != nullptr ? instance->latency() : 0;
}

constexpr abi::PluginAudioPorts kAudioPorts{&audio_port_count, &audio_port_get};
constexpr abi::PluginNotePorts kNotePorts{&note_port_count, &note_port_get};
constexpr abi::PluginParams kParams{&params_count,         &params_get_info,      &params_get_value,
                                    &params_value_to_text, &params_text_to_value, &params_flush};
constexpr abi::PluginState kState{&state_save, &state_load};
constexpr abi::PluginLatency kLatency{&latency_get};

} // namespace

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
    return nullptr;
}

} // namespace platform::host::clap
