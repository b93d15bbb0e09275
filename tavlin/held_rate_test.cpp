// The rate the organ runs at, as the two host adapters activate it: a host's
// rate beyond the organ's range is held at its end, and every part that
// depends on the rate (the engine, the rack, the parameter smoothers) gets the
// one held rate.

#include "platform/host_adapter/clap/plugin_instance.hpp"
#include "platform/host_adapter/testing/glide_samples.hpp"
#include "platform/host_adapter/testing/vst3/host_side/host_application.hpp"
#include "platform/host_adapter/vst3/component.hpp"
#include "platform/host_adapter/vst3/ref_ptr.hpp"
#include "tavlin/organ_plugin.hpp"
#include "tavlin/testing/organ_recipe.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace tavlin {
namespace {

namespace clap = platform::host::clap;
namespace vst3 = platform::host::vst3;

using tavlin::testing::last_built_organ;
using tavlin::testing::organ_recipe;

// A rate a host asks for, and the rate the organ must end up running at.
struct Case {
    double host_rate;
    float held_rate;
};

// The plug-in, its effect chain and the gain smoother must all agree on the held rate. The
// smoother's glide is 0.05 s, so at 44100 it lasts lround(2205) = 2205 samples, and at 768000 it
// lasts 38400.
void expect_one_held_rate(OrganPlugin& organ, const Case& c) {
    EXPECT_EQ(organ.sample_rate, c.held_rate);
    EXPECT_EQ(organ.chain->sample_rate, c.held_rate);
    EXPECT_EQ(platform::host::testing::glide_samples(organ.params->gain),
              std::lround(0.05f * c.held_rate));
}

TEST(HeldRate, UnderClapTheEngineAndTheSmoothersRunAtTheOneHeldRate) {
    // Rates above 768000, however large, are held at 768000, and a rate of 1 is raised to 8000.
    for (const Case c : {Case{44100.0, 44100.0f}, Case{96000.0, 96000.0f},
                         Case{768000.0, 768000.0f}, Case{768001.0, 768000.0f}, Case{1e9, 768000.0f},
                         Case{3.0e38, 768000.0f}, Case{1.0, 8000.0f}}) {
        SCOPED_TRACE(c.host_rate);
        // A minimal host record with no callbacks, which is enough for init and activate.
        clap::abi::Host host{
            clap::abi::kVersion, nullptr, "test", "", "", "", nullptr, nullptr, nullptr, nullptr};
        clap::PluginInstance instance(&host, organ_recipe());
        // The recipe builds the organ inside the instance, and last_built_organ gives access to it
        // for the checks.
        OrganPlugin& organ = *last_built_organ();
        // init must succeed before activate hands over the rate.
        ASSERT_TRUE(instance.init());
        ASSERT_TRUE(instance.activate(c.host_rate));
        expect_one_held_rate(organ, c);
    }
}

TEST(HeldRate, UnderVst3TheEngineAndTheSmoothersRunAtTheOneHeldRate) {
    for (const Case c : {Case{44100.0, 44100.0f}, Case{768000.0, 768000.0f},
                         Case{768001.0, 768000.0f}, Case{1e7, 768000.0f}, Case{1.0, 8000.0f}}) {
        SCOPED_TRACE(c.host_rate);
        // The reference is taken before ownership moves into the component, so the test can still
        // inspect the organ afterwards.
        auto plugin = std::make_unique<OrganPlugin>();
        OrganPlugin& organ = *plugin;
        auto component = vst3::RefPtr<vst3::abi::IComponent>::adopt(
            vst3::create_component(std::move(plugin), "0.1.0"));
        auto processor = vst3::RefPtr<vst3::abi::IAudioProcessor>::query(component.get());
        auto host = vst3::RefPtr<vst3::host_side::HostApplication>::adopt(
            new vst3::host_side::HostApplication(false));
        ASSERT_EQ(component->initialize(host->context()), vst3::abi::kResultOk);
        // The rate is passed in the process setup, and the checks run only after setActive(1).
        vst3::abi::ProcessSetup setup{vst3::abi::kRealtime, vst3::abi::kSample32, 256, c.host_rate};
        ASSERT_EQ(processor->setupProcessing(&setup), vst3::abi::kResultOk);
        ASSERT_EQ(component->setActive(1), vst3::abi::kResultOk);
        expect_one_held_rate(organ, c);
        // The component is deactivated and terminated before the next case builds a new one.
        ASSERT_EQ(component->setActive(0), vst3::abi::kResultOk);
        ASSERT_EQ(component->terminate(), vst3::abi::kResultOk);
    }
}

} // namespace
} // namespace tavlin
