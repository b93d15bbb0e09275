/*
 * Implements the CLAP entry calls and a factory that offers exactly one plug-in. entry_get_factory
 * returns the table inside a static Factory, and recipe_of recovers the recipe that follows it
 * from the host's factory pointer. The factory reports one plug-in and returns the shared
 * descriptor for index 0. It builds an instance only for the recipe's own id, and it logs and
 * returns null if construction throws.
 */
#include "platform/host_adapter/clap/entry.hpp"

#include "platform/host_adapter/clap/plugin_instance.hpp"
#include "platform/host_adapter/logger.hpp"

#include <cstring>
#include <exception>
#include <type_traits>

namespace platform::host::clap {

namespace {

constexpr std::string_view kLogTarget = "platform::host::clap";

// The factory record the host sees, followed by the recipe it creates from.
struct Factory {
    abi::PluginFactory table;
    const PluginRecipe* recipe;
};
// recipe_of casts the host's table pointer back to Factory, which relies on table being the first
// member of this standard-layout struct.
static_assert(std::is_standard_layout_v<Factory>, "the host's pointer is the first member");

const PluginRecipe* recipe_of(const abi::PluginFactory* factory) {
    return factory != nullptr ? reinterpret_cast<const Factory*>(factory)->recipe : nullptr;
}

const DescriptorRecord& shared_descriptor(const PluginRecipe& recipe) {
    // Built from the recipe of the first call; later calls get this same record whatever recipe
    // they pass.
    static const DescriptorRecord record(recipe.identity);
    return record;
}

std::uint32_t plugin_count(const abi::PluginFactory* factory) {
    return recipe_of(factory) != nullptr ? 1 : 0;
}

const abi::PluginDescriptor* plugin_descriptor(const abi::PluginFactory* factory,
                                               std::uint32_t index) {
    const PluginRecipe* recipe = recipe_of(factory);
    if (recipe == nullptr || index != 0) {
        return nullptr;
    }
    return shared_descriptor(*recipe).get();
}

const abi::Plugin* create_plugin(const abi::PluginFactory* factory, const abi::Host* host,
                                 const char* plugin_id) {
    const PluginRecipe* recipe = recipe_of(factory);
    if (recipe == nullptr || host == nullptr || plugin_id == nullptr ||
        recipe->identity.id != plugin_id) {
        return nullptr;
    }
    try {
        return PluginInstance::create(host, *recipe);
    } catch (const std::exception& error) {
        // The host sees a plain null, the same as for a refused id; only the log tells the two
        // apart.
        log(LogLevel::Error, kLogTarget, std::string("plug-in creation failed: ") + error.what());
        return nullptr;
    }
}

} // namespace

bool entry_init(const char* /*plugin_path*/) {
    install_logger();
    return true;
}

void entry_deinit() {}

const void* entry_get_factory(const PluginRecipe& recipe, const char* factory_id) {
    if (factory_id == nullptr || std::strcmp(factory_id, abi::kPluginFactoryId) != 0) {
        return nullptr;
    }
    // Like the descriptor, built once from the recipe of the first matching call and kept for the
    // process.
    static const Factory factory{{&plugin_count, &plugin_descriptor, &create_plugin}, &recipe};
    return &factory.table;
}

} // namespace platform::host::clap
