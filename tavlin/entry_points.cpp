// The plug-in module's exported entry points, and nothing else: the CLAP
// entry record, the VST3 factory function and the Linux VST3 module hooks.
// Everything else in the library keeps hidden visibility.

#include "platform/host_adapter/clap/entry.hpp"
#include "platform/host_adapter/vst3/module_hooks.hpp"
#include "platform/host_adapter/vst3/plugin_factory.hpp"
#include "tavlin/identity.hpp"
#include "tavlin/organ_plugin.hpp"

#include <memory>
#include <string>
#include <vector>

namespace {

// Both standards build the plug-in through this one function, and each call makes a new instance.
std::unique_ptr<platform::host::PluginInterface> create_organ() {
    return std::make_unique<tavlin::OrganPlugin>();
}

const platform::host::clap::PluginRecipe& clap_recipe() {
    // Built on the first call and kept for the life of the module, so the CLAP factory is always
    // handed the same recipe.
    static const platform::host::clap::PluginRecipe recipe{
        {std::string(tavlin::kClapId), std::string(tavlin::kName), std::string(tavlin::kVendor),
         std::string(tavlin::kUrl), std::string(tavlin::kClapManualUrl),
         std::string(tavlin::kVersion), std::string(tavlin::kClapDescription),
         std::vector<std::string>(tavlin::kClapFeatures.begin(), tavlin::kClapFeatures.end())},
        &create_organ};
    return recipe;
}

bool clap_init(const char* plugin_path) {
    return platform::host::clap::entry_init(plugin_path);
}

void clap_deinit() {
    platform::host::clap::entry_deinit();
}

// Hands the factory lookup for `factory_id` to the shared CLAP entry code, along with this
// plug-in's recipe.
const void* clap_get_factory(const char* factory_id) {
    return platform::host::clap::entry_get_factory(clap_recipe(), factory_id);
}

// Copies the VST3 class identity fields from identity.hpp; a fresh identity is made for each
// GetPluginFactory call.
platform::host::vst3::ClassIdentity vst3_identity() {
    platform::host::vst3::ClassIdentity identity;
    identity.class_id = tavlin::kVst3ClassId;
    identity.name = tavlin::kName;
    identity.vendor = tavlin::kVendor;
    identity.version = tavlin::kVersion;
    identity.url = tavlin::kUrl;
    identity.email = tavlin::kEmail;
    identity.subcategories.assign(tavlin::kVst3Subcategories.begin(),
                                  tavlin::kVst3Subcategories.end());
    return identity;
}

} // namespace

// The exported constant a CLAP host looks up by name: the ABI version plus the three functions
// above.
extern "C" __attribute__((visibility("default")))
const platform::host::clap::abi::PluginEntry clap_entry = {
    platform::host::clap::abi::kVersion, &clap_init, &clap_deinit, &clap_get_factory};

extern "C" __attribute__((visibility("default"))) platform::host::vst3::abi::IPluginFactory3*
GetPluginFactory() {
    // The VST3 factory is made from this identity and the same creation function the CLAP recipe
    // uses.
    return platform::host::vst3::make_plugin_factory(vst3_identity(), &create_organ);
}

extern "C" __attribute__((visibility("default"))) bool ModuleEntry(void* library_handle) {
    return platform::host::vst3::module_entry(library_handle);
}

extern "C" __attribute__((visibility("default"))) bool ModuleExit() {
    return platform::host::vst3::module_exit();
}
