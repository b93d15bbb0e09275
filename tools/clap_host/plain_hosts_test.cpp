// The built plug-in in hosts that offer less than the full set: a host that
// answers no extension at all, as some hosts scan plug-ins with, and a host
// without timer support. Both are told of the editor; only creating it needs
// the host's timers, and a refused create leaves the instance as it was.

#include "tools/clap_host/testing_block.hpp"

#include <gtest/gtest.h>
#include <string>

namespace tools::clap_host {
namespace {

TEST(PlainHosts, AHostWithoutExtensionsIsToldOfAnEmbeddedX11Editor) {
    TestHost host;
    host.offers_extensions = false;
    HostedPlugin plugin(built_plugin(), host);
    const abi::PluginGui* gui = plugin.gui();
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(gui->is_api_supported(plugin.raw(), abi::kWindowApiX11, false));
    EXPECT_FALSE(gui->is_api_supported(plugin.raw(), abi::kWindowApiX11, true)) << "embedded only";
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE(gui->get_preferred_api(plugin.raw(), &api, &floating));
    EXPECT_STREQ(api, abi::kWindowApiX11);
    EXPECT_FALSE(floating);
    EXPECT_EQ(host.thread_violations.load(), 0) << host.last_violation.load();
}

TEST(PlainHosts, CreatingTheEditorWithoutTheHostsTimersFailsAndBreaksNothing) {
    struct Variant {
        const char* name;
        bool offers_extensions;
        bool offers_timers;
        bool offers_run_loop;
    };
    for (const Variant variant :
         {Variant{"no extensions", false, true, true}, Variant{"all but timers", true, false, true},
          Variant{"neither timers nor fds", true, true, false}}) {
        SCOPED_TRACE(variant.name);
        TestHost host;
        host.offers_extensions = variant.offers_extensions;
        host.offers_timers = variant.offers_timers;
        host.offers_run_loop = variant.offers_run_loop;
        HostedPlugin plugin(built_plugin(), host);
        const abi::PluginGui* gui = plugin.gui();
        ASSERT_NE(gui, nullptr);
        ASSERT_TRUE(gui->is_api_supported(plugin.raw(), abi::kWindowApiX11, false));
        EXPECT_FALSE(gui->create(plugin.raw(), abi::kWindowApiX11, false));

        // Nothing was made: what follows a create is refused, and asking again fails again.
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        EXPECT_FALSE(gui->get_size(plugin.raw(), &width, &height));
        const abi::Window window{abi::kWindowApiX11, {.x11 = 0x4200007}};
        EXPECT_FALSE(gui->set_parent(plugin.raw(), &window));
        EXPECT_FALSE(gui->show(plugin.raw()));
        gui->destroy(plugin.raw());
        EXPECT_FALSE(gui->create(plugin.raw(), abi::kWindowApiX11, false));

        // The instance plays on.
        ASSERT_TRUE(plugin.activate(48000.0, 256));
        ASSERT_TRUE(plugin.start_processing());
        TestBlock block(256);
        block.in.add(note_event(abi::kEventNoteOn, 0, 60, 0.8));
        EXPECT_EQ(plugin.process(block.process), abi::kProcessContinue);
        EXPECT_TRUE(block.all_finite());
        EXPECT_EQ(host.thread_violations.load(), 0) << host.last_violation.load();
    }
}

TEST(PlainHosts, AStateLoadsWithoutAHostToAskForARescan) {
    // A state with the first drawbar moved to an end away from its default.
    TestHost full;
    HostedPlugin source(built_plugin(), full);
    const ParamDescription drawbar = source.describe_parameters().at(1);
    ASSERT_EQ(drawbar.module, "Upper drawbars 1");
    const double moved =
        drawbar.default_value == drawbar.max_value ? drawbar.min_value : drawbar.max_value;
    TestBlock block(64);
    block.in.add(param_value_event(0, drawbar.id, moved));
    ASSERT_TRUE(source.activate(48000.0, 64));
    ASSERT_EQ(source.process(block.process), abi::kProcessContinue);
    const std::string saved = source.save_state().value_or("");
    ASSERT_FALSE(saved.empty());

    TestHost plain;
    plain.offers_extensions = false;
    HostedPlugin plugin(built_plugin(), plain);
    ASSERT_TRUE(plugin.load_state(saved));
    EXPECT_EQ(plugin.param_value(drawbar.id), moved);
    EXPECT_EQ(plain.rescans.load(), 0);
}

} // namespace
} // namespace tools::clap_host
