#pragma once

// What the plug-in module's CLAP entry record calls. The module owns the
// exported record itself and hands the adapter its recipe: the identity and
// the function that builds a plug-in object.

#include "platform/host_adapter/clap/abi_core.hpp"
#include "platform/host_adapter/clap/descriptor.hpp"
#include "platform/host_adapter/plugin_interface.hpp"

#include <memory>

namespace platform::host::clap {

struct PluginRecipe {
    PluginIdentity identity;
    std::unique_ptr<PluginInterface> (*create)() = nullptr;
};

// Entry init: installs the process-wide logger (only the first time in the
// process) and reports success.
bool entry_init(const char* plugin_path);
// Entry deinit: nothing to undo; the logger stays for the life of the process.
void entry_deinit();
// The plug-in factory for exactly "clap.plugin-factory", null for any other id.
// The factory and its descriptor are built on first use and live as long as
// the process.
const void* entry_get_factory(const PluginRecipe& recipe, const char* factory_id);

} // namespace platform::host::clap
