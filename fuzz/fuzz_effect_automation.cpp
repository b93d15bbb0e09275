// Feeds untrusted bytes to the plug-in's CLAP process call as host
// automation of the effect rack: parameter values and modulation amounts of
// every effect parameter and modulation slot (any double, NaN and infinities
// included), notes, and the rack's switches, in blocks of up to 64 samples.
// Whatever arrives, every sample the plug-in hands back is finite, and it
// stays finite once every value is set back to its default.
//
// Input: one byte of slot switches (bit k switches slot k on), then records
// of eleven bytes: a selector, an action, a time and a double (little-endian).
#include "platform/host_adapter/clap/abi_extensions.hpp"
#include "platform/host_adapter/clap/entry.hpp"
#include "platform/host_adapter/host_number.hpp"
#include "tavlin/identity.hpp"
#include "tavlin/organ_plugin.hpp"
#include "tools/clap_host/event_lists.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace abi = platform::host::clap::abi;
using tools::clap_host::InputEventList;
using tools::clap_host::OutputEventList;

constexpr std::uint32_t kMaxFrames = 64;
constexpr std::size_t kRecordBytes = 11;

void check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

std::unique_ptr<platform::host::PluginInterface> create_organ() {
    return std::make_unique<tavlin::OrganPlugin>();
}

const platform::host::clap::PluginRecipe& recipe() {
    static const platform::host::clap::PluginRecipe organ{
        {std::string(tavlin::kClapId), std::string(tavlin::kName), std::string(tavlin::kVendor),
         std::string(tavlin::kUrl), std::string(tavlin::kClapManualUrl),
         std::string(tavlin::kVersion), std::string(tavlin::kClapDescription),
         std::vector<std::string>(tavlin::kClapFeatures.begin(), tavlin::kClapFeatures.end())},
        &create_organ};
    return organ;
}

// A host that offers no extension and ignores every request.
const void* no_extension(const abi::Host*, const char*) {
    return nullptr;
}
void ignore_request(const abi::Host*) {}

const abi::Host* host() {
    static const abi::Host record{
        abi::kVersion, nullptr,       "fuzz",          "tavlin",        "",
        "1",           &no_extension, &ignore_request, &ignore_request, &ignore_request};
    return &record;
}

struct EffectParam {
    abi::Id id;
    double default_value;
};

// The parameters of the effect rack and of the modulation slots.
std::vector<EffectParam> effect_params(const abi::Plugin* plugin) {
    const auto* params =
        static_cast<const abi::PluginParams*>(plugin->get_extension(plugin, abi::kExtParams));
    check(params != nullptr);
    std::vector<EffectParam> list;
    for (std::uint32_t i = 0; i < params->count(plugin); ++i) {
        abi::ParamInfo info{};
        check(params->get_info(plugin, i, &info));
        const std::string_view module(info.module, strnlen(info.module, sizeof(info.module)));
        if (module.substr(0, 7) == "Effects" || module.substr(0, 10) == "Mod matrix") {
            list.push_back({info.id, info.default_value});
        }
    }
    check(!list.empty());
    return list;
}

constexpr std::string_view kSlotSwitches[] = {"fx_filter_on",  "fx_dist_on",  "fx_chorus_on",
                                              "fx_flanger_on", "fx_delay_on", "fx_reverb_on",
                                              "fx_eq_on",      "fx_rotary_on"};

struct Block {
    float left[kMaxFrames];
    float right[kMaxFrames];
    float* channels[2] = {left, right};
    abi::AudioBuffer buffer{channels, nullptr, 2, 0, 0};
    abi::EventTransport transport{};
    InputEventList in;
    OutputEventList out;
    abi::Process process{};

    Block() {
        transport.header = {sizeof(transport), 0, abi::kCoreEventSpace, abi::kEventTransport, 0};
        transport.flags = abi::kTransportHasTempo | abi::kTransportIsPlaying;
        transport.tempo = 120.0;
        process.transport = &transport;
        process.audio_outputs = &buffer;
        process.audio_outputs_count = 1;
        process.in_events = in.list();
        process.out_events = out.list();
    }

    // Runs `frames` samples with the events added since the last run.
    void run(const abi::Plugin* plugin, std::uint32_t frames) {
        for (std::uint32_t i = 0; i < kMaxFrames; ++i) {
            left[i] = std::nanf("");
            right[i] = std::nanf("");
        }
        process.frames_count = frames;
        check(plugin->process(plugin, &process) == abi::kProcessContinue);
        for (std::uint32_t i = 0; i < frames; ++i) {
            check(std::isfinite(left[i]) && std::isfinite(right[i]));
        }
        in.clear();
        out.clear();
    }
};

struct Instance {
    const abi::Plugin* plugin = nullptr;
    std::vector<EffectParam> params;
};

Instance start_instance() {
    const auto* factory = static_cast<const abi::PluginFactory*>(
        platform::host::clap::entry_get_factory(recipe(), abi::kPluginFactoryId));
    Instance instance;
    instance.plugin = factory->create_plugin(factory, host(), std::string(tavlin::kClapId).c_str());
    const abi::Plugin* plugin = instance.plugin;
    check(plugin != nullptr && plugin->init(plugin));
    check(plugin->activate(plugin, 48000.0, 1, kMaxFrames));
    check(plugin->start_processing(plugin));
    instance.params = effect_params(plugin);
    return instance;
}

// Every effect parameter at its default and unmodulated.
void add_defaults(Block& block, const std::vector<EffectParam>& params) {
    for (const EffectParam& p : params) {
        block.in.add(tools::clap_host::param_value_event(0, p.id, p.default_value));
        block.in.add(tools::clap_host::param_mod_event(0, p.id, 0.0));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    // One instance for the whole run, as building one per input (every line
    // and buffer of the rack allocated and cleared) would leave little time
    // for fuzzing. Each input starts from a reset with every effect value at
    // its default, so what an input does hardly depends on the ones before.
    static const Instance instance = start_instance();
    const abi::Plugin* plugin = instance.plugin;
    const std::vector<EffectParam>& params = instance.params;
    plugin->reset(plugin);

    Block block;
    add_defaults(block, params);
    for (int k = 0; k < 8; ++k) {
        block.in.add(tools::clap_host::param_value_event(
            0, platform::host::host_number(kSlotSwitches[k]), (data[0] >> k & 1) != 0 ? 1.0 : 0.0));
    }
    block.in.add(tools::clap_host::param_value_event(0, platform::host::host_number("pos_3"), 8.0));
    block.in.add(tools::clap_host::note_event(abi::kEventNoteOn, 0, 60, 1.0, 0));
    ++data;
    --size;

    std::uint32_t last_time = 0;
    for (; size >= kRecordBytes; data += kRecordBytes, size -= kRecordBytes) {
        const std::uint8_t selector = data[0];
        const std::uint8_t action = data[1];
        const std::uint32_t time = std::max<std::uint32_t>(last_time, data[2] % kMaxFrames);
        double value = 0.0;
        std::memcpy(&value, data + 3, sizeof(value));
        const abi::Id id = params[selector % params.size()].id;
        switch (action % 5) {
        case 0:
        case 1:
            block.in.add(tools::clap_host::param_value_event(time, id, value));
            last_time = time;
            break;
        case 2:
            block.in.add(tools::clap_host::param_mod_event(time, id, value));
            last_time = time;
            break;
        case 3:
            block.in.add(tools::clap_host::note_event(
                (action & 0x80) != 0 ? abi::kEventNoteOff : abi::kEventNoteOn, time,
                24 + selector % 72, 0.8, (action >> 3) % 3));
            last_time = time;
            break;
        default:
            // The block ends here; the next one is as long as the time says.
            block.transport.tempo = value;
            block.run(plugin, 1 + data[2] % kMaxFrames);
            last_time = 0;
            break;
        }
    }
    block.run(plugin, kMaxFrames);

    // Every value sane again: the sound stays finite.
    add_defaults(block, params);
    block.in.add(tools::clap_host::note_event(abi::kEventNoteOff, 0, -1, 0.0, -1));
    block.transport.tempo = 120.0;
    for (int i = 0; i < 2; ++i) {
        block.run(plugin, kMaxFrames);
    }
    return 0;
}
