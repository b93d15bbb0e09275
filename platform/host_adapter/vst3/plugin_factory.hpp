#pragma once

// The VST3 class factory that the module's GetPluginFactory hands out: one
// audio-module class, created through the plug-in's PluginInterface.

#include "platform/host_adapter/plugin_interface.hpp"
#include "platform/host_adapter/vst3/abi_factory.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::host::vst3 {

// What the host sees of the one class.
struct ClassIdentity {
    std::array<std::uint8_t, 16> class_id{};
    std::string name;
    std::string vendor;
    std::string version;
    std::string url;
    std::string email;
    // Joined with "|" each time a factory is built ("Instrument|Synth").
    std::vector<std::string> subcategories;
};

// Builds a new plug-in instance with its defaults; may throw when memory runs out.
using PluginCreator = std::unique_ptr<PluginInterface> (*)();

// A new factory object on every call, with one reference owned by the caller.
abi::IPluginFactory3* make_plugin_factory(const ClassIdentity& identity, PluginCreator create);

// The SDK version our declarations follow, as the class info reports it.
inline constexpr char kSdkVersion[] = "VST 3.7.9";

} // namespace platform::host::vst3
