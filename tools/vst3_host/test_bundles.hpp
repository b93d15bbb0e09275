#pragma once

// The bundles the host's checks run against: the stand-in instrument always,
// the organ when it has been built. A check that needs a bundle which is not
// there is skipped.

#include "tools/vst3_host/plugin_instance.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tools::vst3_host::testing {

inline const char* const kBundles[] = {VST3_STANDIN_BUNDLE, TAVLIN_VST3_BUNDLE};

inline bool is_organ(const char* bundle) {
    return std::string(bundle) == TAVLIN_VST3_BUNDLE;
}

inline std::string bundle_name(const ::testing::TestParamInfo<const char*>& info) {
    return std::filesystem::path(info.param).stem().string();
}

// Loads the bundle of the test's parameter and makes one instance of its class.
class BundleTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(library_in_bundle(GetParam()))) {
            GTEST_SKIP() << GetParam() << " is not built";
        }
        module = std::make_unique<Vst3Module>(GetParam());
        instance = std::make_unique<PluginInstance>(*module);
    }

    void TearDown() override {
        if (instance) {
            EXPECT_EQ(instance->close(), 0u) << "references left on the instance";
        }
        instance.reset();
        module.reset();
    }

    std::unique_ptr<Vst3Module> module;
    std::unique_ptr<PluginInstance> instance;
};

} // namespace tools::vst3_host::testing
