#pragma once

// A CLAP recipe that builds the organ, for tests that load it through the
// adapter and then look at the organ behind the instance: `last_built_organ`
// is the one the recipe built most recently.

#include "platform/host_adapter/clap/plugin_instance.hpp"
#include "tavlin/organ_plugin.hpp"

#include <memory>

namespace tavlin::testing {

inline OrganPlugin*& last_built_organ() {
    static OrganPlugin* organ = nullptr;
    return organ;
}

inline const platform::host::clap::PluginRecipe& organ_recipe() {
    static const platform::host::clap::PluginRecipe recipe{
        {"com.example.organ",
         "Organ",
         "Maker",
         "",
         "",
         "0.1.0",
         "An organ under test",
         {"instrument"}},
        []() -> std::unique_ptr<platform::host::PluginInterface> {
            auto organ = std::make_unique<OrganPlugin>();
            last_built_organ() = organ.get();
            return organ;
        }};
    return recipe;
}

} // namespace tavlin::testing
